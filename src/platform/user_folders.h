#pragma once
/// The user's own folders, as the system names them.

#include <string>
#include <string_view>

namespace tessora {

/// The user's home folder in the system's spelling: $HOME when set and not empty, else the
/// account's home folder from the user database. Empty when neither gives one.
std::string UserHomeFolder();

/// The system's folder for temporary files, in the system's spelling, without a trailing
/// separator: $TMPDIR when set and not empty, else "/tmp" on Linux; GetTempPathW on Windows.
std::string SystemTempFolder();

/// TRUE when `path` (the system's spelling, or Shift_JIS: only ASCII is looked at) names a
/// place without a current folder: "/..." on Linux; "C:\...", "C:/..." or "\\server\..."
/// on Windows.
bool IsAbsoluteSystemPath(std::string_view path);

}  // namespace tessora
