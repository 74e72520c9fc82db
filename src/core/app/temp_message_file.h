#pragma once
/// Temporary message files for Send: "tsr", one to four upper-case hexadecimal digits, ".TMP",
/// made new (never an existing file) in a chosen folder with the message's bytes in it.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/system/file_system.h"
#include "core/system/system_error.h"

namespace tessora {

/// How many names there are: "tsr1.TMP" to "tsrFFFF.TMP".
inline constexpr std::uint32_t kTempMessageNames = 0xFFFF;

/// Makes "tsr<hex>.TMP" in `folder` (Shift_JIS; "" is the current folder) through
/// IFileSystem::CreateNewFile, holding `bytes`, readable by the user alone. The numbers are
/// tried from a random one upwards, wrapping after FFFF to 1, over all 65535 names; a name
/// that is taken by anything (a file, a folder, a dangling symbolic link) moves on to the next.
/// Returns the file's path (`folder`, "/", the name) in `path`. FALSE, with the reason and
/// nothing left behind, when `folder` is no folder ("<folder>: ﾌｫﾙﾀﾞがありません。"), when the
/// folder refuses the file or the write fails (the file system's reason), or when every name
/// is taken.
bool CreateTempMessageFile(IFileSystem& files, const std::string& folder, std::string_view bytes,
                           std::string* path, SystemError* error);

/// The same, trying the numbers from `first` (1 to FFFF; others are taken modulo the range).
bool CreateTempMessageFile(IFileSystem& files, const std::string& folder, std::string_view bytes,
                           std::uint32_t first, std::string* path, SystemError* error);

}  // namespace tessora
