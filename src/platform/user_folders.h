#pragma once
/// The user's own folders, as the system names them.

#include <string>
#include <string_view>

namespace tessora {

/// The user's home folder in the system's spelling: $HOME when set and not empty, else the
/// account's home folder from the user database. Empty when neither gives one.
std::string UserHomeFolder();

/// The editor's state folder (recovery journals) in the system's spelling:
/// $XDG_STATE_HOME/tessora when XDG_STATE_HOME is an absolute path, else
/// ~/.local/state/tessora. Empty when there is no home folder. Not created here.
std::string UserStateFolder();

/// Creates `folder` (the system's spelling) and every missing folder above it; the new ones are
/// readable by the user alone (0700). TRUE when it exists as a folder afterwards; otherwise
/// FALSE with the system's reason (its encoding) in `osReason`.
bool CreateUserFolder(const std::string& folder, std::string* osReason);

/// The system's folder for temporary files, in the system's spelling, without a trailing
/// separator: $TMPDIR when set and not empty, else "/tmp" on Linux; GetTempPathW on Windows.
std::string SystemTempFolder();

/// TRUE when `path` (the system's spelling, or Shift_JIS: only ASCII is looked at) names a
/// place without a current folder: "/..." on Linux; "C:\...", "C:/..." or "\\server\..."
/// on Windows.
bool IsAbsoluteSystemPath(std::string_view path);

}  // namespace tessora
