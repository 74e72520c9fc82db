#pragma once
/// The files the core reads and writes, by Shift_JIS names.
///
/// Every name crossing this interface is Shift_JIS (code page 932), with "/" separating
/// folders (mailer_paths.h turns the Windows "\" into "/" first). The platform converts it to
/// the system's name (on Linux the locale's encoding) and back, losslessly: a name listed or
/// given by the system converts to Shift_JIS and back to exactly the system's bytes, also when
/// those bytes are not valid in the locale's encoding (see platform/file_names.h). A Shift_JIS
/// name that has no system spelling is reported as a failure, never guessed.
///
/// Failures carry the core's headline (Shift_JIS) and the system's own reason (its encoding)
/// in a SystemError.

#include <string>
#include <string_view>
#include <vector>

#include "core/system/system_error.h"

namespace tessora {

/// What CreateNewFile did.
enum class NewFileResult {
    Created,    ///< the file is new and holds the bytes
    NameTaken,  ///< something exists under the name (a dangling symbolic link counts): try another
    Failed,     ///< the folder refuses the file, or writing failed (nothing is left behind)
};

class IFileSystem {
  public:
    virtual ~IFileSystem() = default;

    /// TRUE when `path` names an existing file or folder (a symbolic link is followed).
    virtual bool Exists(const std::string& path) = 0;
    /// TRUE when `path` names an existing folder.
    virtual bool IsDirectory(const std::string& path) = 0;

    /// The names (not paths) of the entries of `folder` ("" is the current folder), "." and
    /// ".." left out, in no particular order. FALSE, with the reason, when it cannot be read.
    virtual bool ListFolder(const std::string& folder, std::vector<std::string>* names,
                            SystemError* error) = 0;

    /// Reads the whole file into `content`. A folder is no file: FALSE. FALSE, with the
    /// reason, when it cannot be opened or read.
    virtual bool ReadFile(const std::string& path, std::string* content, SystemError* error) = 0;

    /// ReadFile for a file that sits where other users may write (a shared or temporary
    /// folder): it is read only when the name itself is the user's own regular file. A
    /// symbolic link at the name (never followed), a named pipe, a device, a folder or a file
    /// of another user is refused, with a headline that says which, before anything is read.
    virtual bool ReadOwnFile(const std::string& path, std::string* content,
                             SystemError* error) = 0;

    /// Replaces the file's content with `bytes` so that it is never seen cut: the bytes go to a
    /// new file in the same folder, are flushed to disk, and that file is renamed over `path`.
    /// An existing file keeps its permissions; a symbolic link is followed (its target is
    /// replaced, the link stays). On any failure (a full disk included) the old file is whole,
    /// nothing is left behind, and `error` names the system's reason.
    virtual bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                                    SystemError* error) = 0;

    /// WriteFileReplacing for a file only the user may read, in a folder where other users
    /// may write: the new file is created exclusively beside it (never through a link),
    /// readable and writable by the user alone (0600) whatever was at the name before, and
    /// renamed over the name itself: a symbolic link there is replaced, not followed.
    virtual bool WriteOwnFileReplacing(const std::string& path, std::string_view bytes,
                                       SystemError* error) = 0;

    /// Creates `path` exclusively (readable and writable by the user alone), writes `bytes`
    /// through the descriptor that created it and flushes it to disk. NameTaken when anything
    /// at all is there, a dangling symbolic link included.
    virtual NewFileResult CreateNewFile(const std::string& path, std::string_view bytes,
                                        SystemError* error) = 0;

    /// Removes a file. FALSE, with the reason, when it cannot be removed (a missing file too).
    virtual bool Remove(const std::string& path, SystemError* error) = 0;

    /// TRUE when both names reach the same file (same device and inode); FALSE when either
    /// does not exist.
    virtual bool SameFile(const std::string& a, const std::string& b) = 0;
};

/// TRUE when `name` (no folder) is what the replacing writers name their temporary file for
/// `fileName` in the same folder: ".<fileName>.<8 lowercase letters or digits>.tmp". A writer
/// killed between writing and renaming leaves one behind (the file itself is whole).
bool IsReplacingTemporaryName(std::string_view name, std::string_view fileName);

/// A file system in which nothing exists: every read, list and write fails (with an empty
/// reason), Exists, IsDirectory and SameFile answer FALSE. For callers that were given none.
IFileSystem& NoFileSystem();

}  // namespace tessora
