#pragma once
/// The bounded waits of the Al-Mail hand-overs: polling for a top-level window of a class until
/// it is there (and, where asked, accepts dropped files).

#include <string>
#include <string_view>

#include "core/mailers/mailer_services.h"

namespace tessora {

/// How long the Al-Mail hand-overs wait for the mailer's window before they give up.
inline constexpr int kMailerWindowTimeoutMs = 30000;

enum class WindowWaitResult {
    Ready,     ///< the window exists (and accepts files, when that was asked for)
    TimedOut,  ///< the limit ran out first (also: no window system)
    Vanished,  ///< the window was there and went away before it was ready
};

/// Looks for a window of `windowClass` every `pollMs` milliseconds (the services' clock) until
/// it is ready, at most `timeoutMs`. With `needAcceptsFiles` the window must also accept dropped
/// files. Without a clock the window is looked for once.
WindowWaitResult WaitForMailerWindow(const MailerServices& services, std::string_view windowClass,
                                     bool needAcceptsFiles, int timeoutMs, int pollMs);

/// The reason given when a hand-over stopped waiting for the mailer's window: `headline`, the
/// program that was started, "ﾒｯｾｰｼﾞは残してあります" (the message is kept) and the message
/// file, one a line.
std::string MailerWindowFailureMessage(std::string_view headline, std::string_view program,
                                       std::string_view fileName);

}  // namespace tessora
