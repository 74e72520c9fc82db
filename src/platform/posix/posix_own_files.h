#pragma once
/// Opening a file that must be the user's own, for the POSIX services that keep files in
/// folders other users may write to (the file system's own-file reads, the lock files).

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "core/system/system_error.h"

namespace tessora {

/// Opens `native` (named `sjisName` in messages) with `flags` plus O_NOFOLLOW, O_NONBLOCK and
/// O_CLOEXEC, a new file 0600 where `flags` has O_CREAT. What is at the name is looked at
/// first (opening a device or a pipe may itself do something): a link or anything but a
/// regular file is refused, and so is a missing name unless the file may be created. What the
/// open reached is looked at again (the name may have been replaced meanwhile): it must be a
/// regular file owned by `owner`; `opened` receives it. Returns the descriptor, or -1 with
/// `error` filled: a refusal ends in `what` (file_texts::kSoNotRead, kSoNotLocked), a failure
/// is `headline`'s with the system's reason. The descriptor stays non-blocking.
int OpenOwnFile(const std::string& native, const std::string& sjisName, int flags, uid_t owner,
                const char* headline, const char* what, struct stat* opened, SystemError* error);

}  // namespace tessora
