#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/file_system_texts.h"
#include "platform/file_names.h"
#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_own_files.h"

namespace tessora {
namespace {

using namespace file_texts;

constexpr int kMaxSymlinks = 40;

// The errno comes in as an argument because building the message allocates and could change the
// global one.
void Fail(SystemError* error, const std::string& sjisName, const char* what, int err) {
    if (error != nullptr) {
        *error = ErrnoError(sjisName + what, err);
    }
}

/// The system's name for `path`; FALSE, with the error filled, when it has none.
bool ToSystem(const std::string& path, std::string* native, SystemError* error) {
    if (SjisToSystemName(path, native)) {
        return true;
    }
    if (error != nullptr) {
        error->m_strText = UnspellableNameText(path);
        error->m_strOsReason.clear();
    }
    return false;
}

// Sole owner of a descriptor, -1 meaning none. Copying is barred because two owners would close
// the same number twice.
class Fd {
  public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }
    /// Closes now; the errno of a failed close, 0 when it succeeded.
    int Close() {
        int err = 0;
        if (m_fd >= 0 && ::close(m_fd) != 0) {
            err = errno;
        }
        // Forgotten even after a failed close: Linux has released the number by then, and a second
        // close could hit a file another thread has just opened.
        m_fd = -1;
        return err;
    }

  private:
    int m_fd;
};

/// Writes all of `bytes`; 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A write may take fewer bytes than offered: when 4 of 10 are taken, p moves on by 4 and
        // the next round offers the remaining 6.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can be opened as a
// folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The file a write to `path` reaches: symbolic links followed, also a dangling last one.
/// 0, or ELOOP and the like.
int FollowLinks(std::string path, std::string* target) {
    for (int i = 0; i < kMaxSymlinks; ++i) {
        struct stat st {};
        // A path that lstat cannot reach ends the walk as well, which is how a dangling link
        // yields the name to create.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = std::move(path);
            return 0;
        }
        // readlink adds no terminator, so only the n bytes it reports count. 255 is used where the
        // file system gives no link length.
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) {
            return errno;
        }
        link.resize(static_cast<std::size_t>(n));
        // A relative link counts from the folder of the link itself: "/a/b" pointing to "c"
        // becomes "/a/c".
        path = (!link.empty() && link.front() == '/') ? link : FolderOf(path) + "/" + link;
    }
    return ELOOP;
}

// The temporary must lie in the target's folder, since rename cannot cross file systems. "/etc/x"
// gives "/etc/.x.", eight random characters and ".tmp"; for "/x" the folder is dropped so that the
// name does not start with "//".
std::string TemporaryName(const std::string& target) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += kDigits[random() % 36];
    }
    const std::string folder = FolderOf(target);
    return (folder == "/" ? std::string() : folder) + "/." + BaseOf(target) + "." + suffix + ".tmp";
}

void SyncFolder(const std::string& folder) {
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) {
        // The rename is done; a folder that cannot be synced (some file systems refuse) only
        // makes the rename's durability as good as the file system gives.
        ::fsync(dir.Get());
    }
}

}  // namespace

// stat follows links, so a dangling link does not exist here although its name is taken in the
// folder.
bool CPosixFileSystem::Exists(const std::string& path) {
    std::string native;
    struct stat st {};
    return SjisToSystemName(path, &native) && ::stat(native.c_str(), &st) == 0;
}

bool CPosixFileSystem::IsDirectory(const std::string& path) {
    std::string native;
    struct stat st {};
    return SjisToSystemName(path, &native) && ::stat(native.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

// Subfolders and hidden files are listed too, in whatever order readdir yields them. After a
// failure the list is empty, never partial.
bool CPosixFileSystem::ListFolder(const std::string& folder, std::vector<std::string>* names,
                                  SystemError* error) {
    names->clear();
    std::string native;
    if (!ToSystem(folder, &native, error)) {
        return false;
    }
    DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
    if (dir == nullptr) {
        Fail(error, folder, kCannotRead, errno);
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on an error; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names->push_back(SystemNameToSjis(name));
        }
    }
    // Taken before closedir, which may set errno itself.
    const int err = errno;
    ::closedir(dir);
    if (err != 0) {
        names->clear();
        Fail(error, folder, kCannotRead, err);
        return false;
    }
    return true;
}

bool CPosixFileSystem::ReadFile(const std::string& path, std::string* content, SystemError* error) {
    content->clear();
    std::string native;
    if (!ToSystem(path, &native, error)) {
        return false;
    }
    const Fd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        Fail(error, path, kCannotRead, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        Fail(error, path, kCannotRead, errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        Fail(error, path, kCannotRead, EISDIR);
        return false;
    }
    return ReadOpened(fd.Get(), st, path, content, error);
}

bool CPosixFileSystem::ReadOwnFile(const std::string& path, std::string* content,
                                   SystemError* error) {
    content->clear();
    std::string native;
    if (!ToSystem(path, &native, error)) {
        return false;
    }
    struct stat st {};
    const Fd fd(OpenOwnFile(native, path, O_RDONLY, m_nOwner, kCannotRead, kSoNotRead, &st, error));
    if (fd.Get() < 0) {
        return false;
    }
    // Read blocking again: the open only must not wait.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    return ReadOpened(fd.Get(), st, path, content, error);
}

bool CPosixFileSystem::ReadOpened(int fd, const struct stat& st, const std::string& path,
                                  std::string* content, SystemError* error) {
    // The size is a hint: a file that grows or shrinks while it is read is read to its end.
    std::size_t capacity = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
    std::size_t used = 0;
    content->resize(capacity);
    for (;;) {
        if (used == content->size()) {
            content->resize(content->size() * 2);
        }
        const ssize_t n = ::read(fd, content->data() + used, content->size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            content->clear();
            Fail(error, path, kCannotRead, err);
            return false;
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    content->resize(used);
    return true;
}

namespace {

// Creates a new temporary file beside `target` (a fresh name until one is free, never through
// a link) with `mode`; FALSE with errno set when none can be made.
bool OpenTemporary(const std::string& target, mode_t mode, Fd* fd, std::string* temporary) {
    for (int attempt = 0; attempt < 100 && fd->Get() < 0; ++attempt) {
        *temporary = TemporaryName(target);
        fd->Reset(::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         mode));
        if (fd->Get() < 0 && errno != EEXIST) {
            break;
        }
    }
    return fd->Get() >= 0;
}

// Writes `bytes` through `fd`, the temporary file `temporary` (unless `err`, the errno of what
// was done to it before, says that failed), syncs and closes it and renames it over `target`.
// On failure the temporary file is removed and the write of `path` is told.
bool FinishReplacing(Fd& fd, int err, std::string_view bytes, const std::string& temporary,
                     const std::string& target, const std::string& path, SystemError* error) {
    if (err == 0) {
        err = WriteAll(fd.Get(), bytes);
    }
    if (err == 0 && ::fsync(fd.Get()) != 0 && errno != EINVAL) {
        err = errno;  // EINVAL: a file that cannot be synced at all, not a failed write
    }
    if (const int closeErr = fd.Close(); err == 0) {
        err = closeErr;
    }
    if (err == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temporary.c_str());
        Fail(error, path, kCannotWrite, err);
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

}  // namespace

bool CPosixFileSystem::WriteFileReplacing(const std::string& path, std::string_view bytes,
                                          SystemError* error) {
    std::string native;
    if (!ToSystem(path, &native, error)) {
        return false;
    }
    std::string target;
    if (const int err = FollowLinks(native, &target); err != 0) {
        Fail(error, path, kCannotWrite, err);
        return false;
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        Fail(error, path, kCannotWrite, EISDIR);
        return false;
    }
    std::string temporary;
    // A new file gets what any new file gets (0666 less the umask); an existing one its own
    // mode, set below, which the umask does not touch.
    Fd fd;
    if (!OpenTemporary(target, exists ? 0600 : 0666, &fd, &temporary)) {
        Fail(error, path, kCannotWrite, errno);
        return false;
    }
    int err = 0;
    if (exists && ::fchmod(fd.Get(), old.st_mode & 07777) != 0) {
        err = errno;
    }
    if (err == 0 && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keeps the owner where we may (as root); otherwise the file becomes ours, as the
        // saved file of any editor does.
        [[maybe_unused]] const int kept = ::fchown(fd.Get(), old.st_uid, old.st_gid);
    }
    return FinishReplacing(fd, err, bytes, temporary, target, path, error);
}

bool CPosixFileSystem::WriteOwnFileReplacing(const std::string& path, std::string_view bytes,
                                             SystemError* error) {
    std::string native;
    if (!ToSystem(path, &native, error)) {
        return false;
    }
    // The name itself is replaced: no link at it is followed.
    struct stat old {};
    if (::lstat(native.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) {
        Fail(error, path, kCannotWrite, EISDIR);
        return false;
    }
    std::string temporary;
    Fd fd;
    if (!OpenTemporary(native, 0600, &fd, &temporary)) {
        Fail(error, path, kCannotWrite, errno);
        return false;
    }
    // Exactly 0600, whatever the umask left of it.
    const int err = ::fchmod(fd.Get(), 0600) != 0 ? errno : 0;
    return FinishReplacing(fd, err, bytes, temporary, native, path, error);
}

// Writes straight to the final name, unlike WriteFileReplacing, since O_EXCL rules out old content
// to protect. A symbolic link at the name, even a dangling one, counts as taken.
NewFileResult CPosixFileSystem::CreateNewFile(const std::string& path, std::string_view bytes,
                                              SystemError* error) {
    std::string native;
    if (!ToSystem(path, &native, error)) {
        return NewFileResult::Failed;
    }
    Fd fd(::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
        // Kept because it is needed again after Fail, whose work may change errno.
        const int err = errno;
        Fail(error, path, kCannotCreate, err);
        return err == EEXIST ? NewFileResult::NameTaken : NewFileResult::Failed;
    }
    int err = WriteAll(fd.Get(), bytes);
    if (err == 0 && ::fsync(fd.Get()) != 0 && errno != EINVAL) {
        err = errno;  // EINVAL: a file that cannot be synced at all, not a failed write
    }
    if (const int closeErr = fd.Close(); err == 0) {
        err = closeErr;
    }
    if (err != 0) {
        ::unlink(native.c_str());
        Fail(error, path, kCannotWrite, err);
        return NewFileResult::Failed;
    }
    return NewFileResult::Created;
}

// unlink takes away a symbolic link itself, not its target. A missing file counts as a failure.
bool CPosixFileSystem::Remove(const std::string& path, SystemError* error) {
    std::string native;
    if (!ToSystem(path, &native, error)) {
        return false;
    }
    if (::unlink(native.c_str()) != 0) {
        Fail(error, path, kCannotRemove, errno);
        return false;
    }
    return true;
}

// Device and inode together identify a file, so two hard links, or a link and its target, are the
// same. Two missing paths are not, even when spelled alike.
bool CPosixFileSystem::SameFile(const std::string& a, const std::string& b) {
    std::string nativeA;
    std::string nativeB;
    struct stat stA {};
    struct stat stB {};
    return SjisToSystemName(a, &nativeA) && SjisToSystemName(b, &nativeB) &&
           ::stat(nativeA.c_str(), &stA) == 0 && ::stat(nativeB.c_str(), &stB) == 0 &&
           stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

}  // namespace tessora
