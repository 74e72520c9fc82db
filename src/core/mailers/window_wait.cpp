#include "core/mailers/window_wait.h"

#include <cstdint>

namespace tessora {

WindowWaitResult WaitForMailerWindow(const MailerServices& services, std::string_view windowClass,
                                     bool needAcceptsFiles, int timeoutMs, int pollMs) {
    if (services.windows == nullptr) {
        return WindowWaitResult::TimedOut;
    }
    const std::int64_t start = services.clock != nullptr ? services.clock->NowMs() : 0;
    bool seen = false;
    for (;;) {
        WindowInfo info;
        if (services.windows->FindWindow(windowClass, &info)) {
            if (!needAcceptsFiles || info.acceptsFiles) {
                return WindowWaitResult::Ready;
            }
            seen = true;
        } else if (seen) {
            return WindowWaitResult::Vanished;
        }
        if (services.clock == nullptr || services.clock->NowMs() - start >= timeoutMs) {
            return WindowWaitResult::TimedOut;
        }
        services.clock->Sleep(pollMs);
    }
}

}  // namespace tessora
