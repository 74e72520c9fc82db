// The one place that picks this system's implementation of each service.
#include "platform/file_locks.h"
#include "platform/process.h"
#include "platform/system_clock.h"
#include "platform/system_services.h"
#include "platform/window_bus.h"

#if defined(_WIN32)
#include "platform/windows/windows_file_locks.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_process_launcher.h"
#include "platform/windows/windows_window_system.h"
#else
#include "platform/posix/posix_file_locks.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_process_launcher.h"
#include "platform/posix/posix_window_system.h"
#endif

namespace tessora {

#if defined(_WIN32)
using CSystemProcessLauncher = CWindowsProcessLauncher;
using CSystemFileSystem = CWindowsFileSystem;
using CSystemFileLocks = CWindowsFileLocks;
using CSystemWindowSystem = CWin32WindowSystem;
#else
using CSystemProcessLauncher = CPosixProcessLauncher;
using CSystemFileSystem = CPosixFileSystem;
using CSystemFileLocks = CPosixFileLocks;
using CSystemWindowSystem = CSdBusWindowSystem;
#endif

// The alias resolves at compile time, so a launcher that lacks a default constructor or does not
// derive from IProcessLauncher fails to build here.
std::unique_ptr<IProcessLauncher> CreateProcessLauncher() {
    return std::make_unique<CSystemProcessLauncher>();
}

// The clock has no per-system alias: both branches above share this one class.
std::unique_ptr<IClock> CreateSystemClock() {
    return std::make_unique<CSystemClock>();
}

// On POSIX, names are converted in the calling thread's locale at every call, so a locale change
// after creation still takes effect.
std::unique_ptr<IFileSystem> CreateFileSystem() {
    return std::make_unique<CSystemFileSystem>();
}

std::unique_ptr<IFileLocks> CreateFileLocks() {
    // On POSIX the default argument reads the effective user here, once; a later change of user
    // does not alter whose lock files are accepted.
    return std::make_unique<CSystemFileLocks>();
}

// Nothing is cached: a second call builds a separate object, so callers that need to share one
// must pass it on.
std::unique_ptr<IWindowSystem> CreateWindowSystem() {
    return std::make_unique<CSystemWindowSystem>();
}

}  // namespace tessora
