#pragma once
/// IFileSystem on the POSIX calls, names converted at platform/file_names.h.
///
/// Failures name the file in the headline (Shift_JIS: "<name> を読めません", "<name>
/// に書き込めません",
/// "<name> を作成できません", "<name> を削除できません") and carry strerror's text as the system's
/// reason. A name the system cannot spell fails before any call with "<name>
/// はこのｼｽﾃﾑのﾌｧｲﾙ名にできません" and no system reason; Exists, IsDirectory and SameFile answer
/// FALSE for it.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "core/system/file_system.h"

namespace tessora {

class CPosixFileSystem : public IFileSystem {
  public:
    /// `owner`: the user whose files ReadOwnFile accepts (this process's effective user;
    /// tests give another to see a file refused as someone else's).
    explicit CPosixFileSystem(uid_t owner = ::geteuid()) : m_nOwner(owner) {}

    bool Exists(const std::string& path) override;
    bool IsDirectory(const std::string& path) override;
    bool ListFolder(const std::string& folder, std::vector<std::string>* names,
                    SystemError* error) override;
    /// A folder fails with the reason "Is a directory".
    bool ReadFile(const std::string& path, std::string* content, SystemError* error) override;
    /// lstat refuses a link, a pipe, a device or a folder before anything is opened
    /// ("<name> はシンボリックリンクのため読みません", "... は通常のファイルではないため読みません");
    /// then open(O_NOFOLLOW | O_NONBLOCK) and fstat decide: a regular file whose owner is
    /// `owner`, else refused ("... は別のユーザーのファイルのため読みません"). No system reason
    /// for a refusal.
    bool ReadOwnFile(const std::string& path, std::string* content, SystemError* error) override;
    /// The new content goes to ".<name>.<random>.tmp" beside the file (created with 0666 less
    /// the umask for a new file, with the old file's mode bits for an existing one), which is
    /// written, fsync'ed, closed and renamed over the file; the folder is fsync'ed after the
    /// rename. A symbolic link is followed (up to 40 links; a dangling one gets its target
    /// created). A folder at the name fails with "Is a directory". A folder that refuses new
    /// files fails even when the file itself is writable: the old file is never cut.
    bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                            SystemError* error) override;
    /// ".<name>.<random>.tmp" beside the name, open(O_CREAT | O_EXCL | O_NOFOLLOW), fchmod
    /// 0600, written, fsync'ed and renamed over the name (a link there is replaced); the
    /// folder is fsync'ed.
    bool WriteOwnFileReplacing(const std::string& path, std::string_view bytes,
                               SystemError* error) override;
    /// open(O_CREAT | O_EXCL | O_NOFOLLOW, 0600); EEXIST is NameTaken. A failed write removes
    /// the new file again.
    NewFileResult CreateNewFile(const std::string& path, std::string_view bytes,
                                SystemError* error) override;
    bool Remove(const std::string& path, SystemError* error) override;
    bool SameFile(const std::string& a, const std::string& b) override;

  private:
    static bool ReadOpened(int fd, const struct stat& st, const std::string& path,
                           std::string* content, SystemError* error);

    uid_t m_nOwner;
};

}  // namespace tessora
