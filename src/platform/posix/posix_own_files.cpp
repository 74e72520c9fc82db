/*
 * Checks the file twice, by name before the open and through the descriptor after it; ownership is
 * tested only the second time, on the file really opened.
 */
#include "platform/posix/posix_own_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system_texts.h"
#include "platform/posix/posix_errors.h"

namespace tessora {

using namespace file_texts;

namespace {

// `err` is a copy taken before the message is built, since allocating the string may change errno.
void Fail(SystemError* error, const std::string& sjisName, const char* headline, int err) {
    if (error != nullptr) {
        *error = ErrnoError(sjisName + headline, err);
    }
}

}  // namespace

int OpenOwnFile(const std::string& native, const std::string& sjisName, int flags, uid_t owner,
                const char* headline, const char* what, struct stat* opened, SystemError* error) {
    struct stat named {};
    if (::lstat(native.c_str(), &named) == 0) {
        if (S_ISLNK(named.st_mode)) {
            Refuse(error, sjisName, kIsLink, what);
            return -1;
        }
        if (!S_ISREG(named.st_mode)) {
            Refuse(error, sjisName, kNotRegular, what);
            return -1;
        }
    } else if ((flags & O_CREAT) == 0) {
        // With O_CREAT, any lstat failure goes on to the open, which then reports its own reason.
        Fail(error, sjisName, headline, errno);
        return -1;
    }
    // O_NONBLOCK keeps the open from hanging if a pipe has taken the name since lstat.
    const int fd = ::open(native.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ELOOP) {
            Refuse(error, sjisName, kIsLink, what);
        } else {
            Fail(error, sjisName, headline, errno);
        }
        return -1;
    }
    if (::fstat(fd, opened) != 0) {
        // Saved first because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        Fail(error, sjisName, headline, err);
        return -1;
    }
    if (!S_ISREG(opened->st_mode) || opened->st_uid != owner) {
        ::close(fd);
        // Type outranks owner: another user's pipe is reported as kNotRegular, not kOtherUsers.
        Refuse(error, sjisName, S_ISREG(opened->st_mode) ? kOtherUsers : kNotRegular, what);
        return -1;
    }
    // The caller must close it.
    return fd;
}

}  // namespace tessora
