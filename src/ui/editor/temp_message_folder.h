#pragma once
/// Where Send puts a temporary message file (core/app/temp_message_file.h makes the file).

#include <string>

namespace tessora {

/// The folder for temporary message files, in Shift_JIS: `TempPath` when `ReserveTempPath` is
/// nonzero (a Windows-style "\" counts as a separator; a relative or empty folder is taken
/// from the current folder), else the system's temporary folder (platform/user_folders.h:
/// TMPDIR, else /tmp on Linux).
std::string TempMessageFolder();

}  // namespace tessora
