#pragma once
/// IFileSystem on the Win32 file calls (the wide forms), names converted at
/// platform/file_names.h. Both "/" and "\" separate folders.
///
/// Failures name the file in the headline, as on other systems ("<name> を読めません", "<name>
/// に書き込めません", "<name> を作成できません", "<name> を削除できません"), with the system's
/// text for GetLastError() as the reason. A name the system cannot spell fails before any call.

#include "core/system/file_system.h"

namespace tessora {

class CWindowsFileSystem : public IFileSystem {
  public:
    bool Exists(const std::string& path) override;
    bool IsDirectory(const std::string& path) override;
    bool ListFolder(const std::string& folder, std::vector<std::string>* names,
                    SystemError* error) override;
    bool ReadFile(const std::string& path, std::string* content, SystemError* error) override;
    /// The name is opened with FILE_FLAG_OPEN_REPARSE_POINT: a symbolic link or junction is
    /// refused ("<name> はシンボリックリンクのため読みません"), and so are a folder and anything
    /// that is no disk file ("... は通常のファイルではないため読みません"). The owner is not
    /// compared: the folders a journal goes to are the user's by their inherited access rights.
    bool ReadOwnFile(const std::string& path, std::string* content, SystemError* error) override;
    /// The new content goes to "<name>.<random>.tmp" beside the file (hidden), is written and
    /// flushed (FlushFileBuffers), then moved over the file with MoveFileExW
    /// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). An existing file's attributes are
    /// kept. Symbolic links are not followed (Windows mailers do not use them).
    bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                            SystemError* error) override;
    /// As WriteFileReplacing, but the new file keeps nothing of the old one's attributes (a
    /// plain file, the folder's inherited access rights) and a link at the name is replaced.
    bool WriteOwnFileReplacing(const std::string& path, std::string_view bytes,
                               SystemError* error) override;
    /// CreateFileW with CREATE_NEW; ERROR_FILE_EXISTS is NameTaken.
    NewFileResult CreateNewFile(const std::string& path, std::string_view bytes,
                                SystemError* error) override;
    bool Remove(const std::string& path, SystemError* error) override;
    /// Same volume serial number and file index.
    bool SameFile(const std::string& a, const std::string& b) override;
};

}  // namespace tessora
