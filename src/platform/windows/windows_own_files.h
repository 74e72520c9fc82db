#pragma once
/// What the Windows services that keep files in folders other users may write to (the file
/// system's own-file reads, the lock files) check on a file they opened by its name itself
/// (FILE_FLAG_OPEN_REPARSE_POINT).

#include "platform/file_system_texts.h"

#include "platform/windows/win32.h"

namespace tessora {

/// Why the opened `file`, described by `info`, is refused: a link or junction
/// (file_texts::kIsLink), or a folder or anything but a disk file (file_texts::kNotRegular);
/// nullptr when it is a plain file to use.
inline const char* OwnFileRefusal(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info) {
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return file_texts::kIsLink;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        ::GetFileType(file) != FILE_TYPE_DISK) {
        return file_texts::kNotRegular;
    }
    return nullptr;
}

}  // namespace tessora
