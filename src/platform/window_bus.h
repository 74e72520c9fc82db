#pragma once
/// Top-level windows on the D-Bus session bus: the platform's IWindowSystem, and the one
/// mapping from a window class to bus names.
///
/// Mapping. A window of class C is a well-known name
///     "org.tessora.Window." + Element(C) + ".w" + the window's token
/// where the token is 128 random bits in 32 lower-case hex digits, drawn anew for every
/// registration (and again when the name is taken), so that no other program can foresee the
/// name and take it first. Several windows of one class (two editors) live side by side and
/// are found by listing the names under the class prefix
/// "org.tessora.Window." + Element(C) + ".". Element(C) is C with ASCII letters in lower case
/// (window classes ignore letter case), letters and digits kept, and every other byte - and a
/// leading digit, and both bytes of a Shift_JIS double-byte character - written as "_" and two
/// upper-case hex digits: "ALMail32Class" gives "almail32class", "Dravena" "dravena",
/// "My Class-1" "my_20class_2D1". An empty class, or one whose name would pass the bus's 255
/// characters, has no mapping: it is never found and cannot be registered. Where several
/// windows of a class exist, lookups and commands go to the first in name order.
///
/// Each such name owns the object kWindowObjectPath with the interface kWindowInterface:
///   method   Command(i n) -> ()   the window handles command n, then the call returns
///   property AcceptsFiles b       the window accepts dropped files (emits PropertiesChanged)
/// Command calls from a peer running as another user are refused. A command the window could
/// not carry out answers with the error kWindowErrorPrefix + code (WindowCommandError).
///
/// Without a session bus (none running, DBUS_SESSION_BUS_ADDRESS naming nothing) no window
/// exists and none can be registered; that is found out at once. Every call on the bus has a
/// bound: a bus that takes the connection but does not answer within kWindowLookupTimeoutMs
/// counts as none, and a window that does not answer a lookup in that time is passed over.

#include <memory>
#include <string>
#include <string_view>

#include "core/system/window_system.h"

namespace tessora {

inline constexpr const char* kWindowBusPrefix = "org.tessora.Window.";
inline constexpr const char* kWindowObjectPath = "/org/tessora/Window";
inline constexpr const char* kWindowInterface = "org.tessora.Window";
/// A command's failure travels as the bus error kWindowErrorPrefix + its code, with the
/// failure's text as the error's message.
inline constexpr const char* kWindowErrorPrefix = "org.tessora.Window.Error.";

/// Bound on a lookup (listing the names and asking each window for AcceptsFiles), in total.
inline constexpr int kWindowLookupTimeoutMs = 2000;

/// The name prefix of a class, ending in "."; empty when the class has no mapping.
std::string WindowClassBusPrefix(std::string_view windowClass);

/// The bus error name of a failure code; kWindowErrorPrefix + "Failed" for a code that is not
/// ASCII letters and digits starting with a letter.
std::string WindowErrorName(std::string_view code);

/// The well-known name of the window of the class with the token `windowToken` (hex digits;
/// a ":" is left out and a "." written as "_", so a unique connection name ":1.42" gives
/// "w1_42"); empty when the class has no mapping or the result would be too long.
std::string WindowBusName(std::string_view windowClass, std::string_view windowToken);

/// The window system of this platform (the session bus).
std::unique_ptr<IWindowSystem> CreateWindowSystem();

}  // namespace tessora
