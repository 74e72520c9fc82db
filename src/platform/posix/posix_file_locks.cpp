#include "platform/posix/posix_file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_names.h"
#include "platform/file_system_texts.h"
#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_own_files.h"

namespace tessora {
namespace {

using namespace file_texts;

// A holder that removes the file between our open and our lock makes us start again; more
// than a few rounds means something keeps replacing the file.
constexpr int kAttempts = 20;

void Fail(SystemError* error, const std::string& sjisName, int err) {
    if (error != nullptr) {
        *error = ErrnoError(sjisName + kCannotLock, err);
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// 0 when the lock is ours; EWOULDBLOCK when someone holds it; another errno on failure.
int LockNow(int fd) {
#if defined(F_OFD_SETLK)
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;  // the whole file
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0) {
        return 0;
    }
    return (errno == EAGAIN || errno == EACCES) ? EWOULDBLOCK : errno;
#else
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return 0;
    }
    return errno;
#endif
}

class CPosixHeldLock : public IHeldLock {
  public:
    CPosixHeldLock(int fd, std::string native, std::string sjis)
        : m_fd(fd), m_strNative(std::move(native)), m_strSjis(std::move(sjis)) {}
    ~CPosixHeldLock() override { ::close(m_fd); }  // the lock goes with the descriptor
    CPosixHeldLock(const CPosixHeldLock&) = delete;
    CPosixHeldLock& operator=(const CPosixHeldLock&) = delete;

    bool RemoveFile(SystemError* error) override {
        // Only the file we hold: a name that is something else by now is left alone.
        struct stat mine {};
        struct stat named {};
        if (::fstat(m_fd, &mine) != 0 || ::lstat(m_strNative.c_str(), &named) != 0 ||
            !SameFile(mine, named)) {
            return true;
        }
        if (::unlink(m_strNative.c_str()) != 0) {
            if (error != nullptr) {
                *error = ErrnoError(m_strSjis + kCannotRemove, errno);
            }
            return false;
        }
        return true;
    }

  private:
    int m_fd;
    std::string m_strNative;
    std::string m_strSjis;
};

}  // namespace

LockResult CPosixFileLocks::Take(const std::string& path, std::unique_ptr<IHeldLock>* lock,
                                 SystemError* error) {
    lock->reset();
    std::string native;
    if (!SjisToSystemName(path, &native)) {
        if (error != nullptr) {
            error->m_strText = UnspellableNameText(path);
            error->m_strOsReason.clear();
        }
        return LockResult::Failed;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        struct stat opened {};
        const int fd =
            OpenOwnFile(native, path, O_RDWR | O_CREAT, m_nOwner, kCannotLock, kSoNotLocked,
                        &opened, error);
        if (fd < 0) {
            return LockResult::Failed;
        }
        const int err = LockNow(fd);
        if (err == EWOULDBLOCK) {
            ::close(fd);
            return LockResult::HeldElsewhere;
        }
        if (err != 0) {
            ::close(fd);
            Fail(error, path, err);
            return LockResult::Failed;
        }
        // The holder before us may have removed the file after our open: a lock on a file
        // that has no name any more says nothing to the next one who looks.
        struct stat named {};
        if (::lstat(native.c_str(), &named) == 0 && SameFile(named, opened)) {
            *lock = std::make_unique<CPosixHeldLock>(fd, std::move(native), path);
            return LockResult::Taken;
        }
        ::close(fd);
    }
    Fail(error, path, EAGAIN);
    return LockResult::Failed;
}

}  // namespace tessora
