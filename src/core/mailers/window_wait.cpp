/*
 * Polls for a mailer's window until it is ready, gone or overdue, and builds the message for a
 * wait that failed.
 */
#include "core/mailers/window_wait.h"

#include <cstdint>

namespace tessora {
namespace {

// "ﾒｯｾｰｼﾞは残してあります"
constexpr std::string_view kMessageKept =
    "\xD2\xAF\xBE\xB0\xBC\xDE\x82\xCD\x8E"
    "c\x82\xB5\x82\xC4\x82\xA0\x82\xE8\x82\xDC\x82\xB7";

}  // namespace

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
            // Reached only when the window exists but does not accept files yet, so Vanished can
            // only result with needAcceptsFiles.
            seen = true;
        } else if (seen) {
            return WindowWaitResult::Vanished;
        }
        // Tested after the look, so a limit of 0 still looks once. With a limit of 250 and polls
        // of 100, the last look comes at about 300.
        if (services.clock == nullptr || services.clock->NowMs() - start >= timeoutMs) {
            return WindowWaitResult::TimedOut;
        }
        services.clock->Sleep(pollMs);
    }
}

std::string MailerWindowFailureMessage(std::string_view headline, std::string_view program,
                                       std::string_view fileName) {
    std::string text(headline);
    for (std::string_view line : {program, kMessageKept, fileName}) {
        text += '\n';
        // The break goes before each line, so the text ends without one.
        text += line;
    }
    return text;
}

}  // namespace tessora
