// The one place that picks this system's implementation of each service.
#include "platform/process.h"
#include "platform/system_clock.h"
#include "platform/system_services.h"
#include "platform/window_bus.h"

#if defined(_WIN32)
#error "The Windows implementations of the platform services are not written yet."
#else
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_process_launcher.h"
#include "platform/posix/posix_window_system.h"
#endif

namespace tessora {

std::unique_ptr<IProcessLauncher> CreateProcessLauncher() {
    return std::make_unique<CPosixProcessLauncher>();
}

std::unique_ptr<IClock> CreateSystemClock() {
    return std::make_unique<CSystemClock>();
}

std::unique_ptr<IFileSystem> CreateFileSystem() {
    return std::make_unique<CPosixFileSystem>();
}

std::unique_ptr<IWindowSystem> CreateWindowSystem() {
    return std::make_unique<CSdBusWindowSystem>();
}

}  // namespace tessora
