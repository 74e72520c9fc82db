#pragma once
/// The mail mode chosen on the command line: what the next successful open prepares.

namespace tessora {

/// No preparation (also after every open).
inline constexpr int MAIL_MODE_NONE = 0;
/// Flag "re": the next open turns the message into a reply.
inline constexpr int MAIL_MODE_REPLY = 1;
/// Flag "fw": remembered, but an open prepares nothing for it.
inline constexpr int MAIL_MODE_FORWARD = 2;

}  // namespace tessora
