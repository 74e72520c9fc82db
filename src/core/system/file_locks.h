#pragma once
/// Locks that say a running process owns something, kept in lock files.
///
/// A lock is held through an open lock file, and the system lets it go when the holder closes
/// it or ends in any way, a kill or a crash included: a lock file left behind by a process
/// that is gone is no sign of a live owner, it is simply taken again. Locks exclude each other
/// whoever asks, another object of this process too.
///
/// A lock file may sit where other users can write, so it is taken only when it is the user's
/// own regular file, created readable and writable by the user alone and never through a
/// symbolic link. Names are Shift_JIS, as everywhere in the core.

#include <memory>
#include <string>

#include "core/system/system_error.h"

namespace tessora {

/// A lock this process holds; destroying it lets the lock go (the file stays).
class IHeldLock {
  public:
    virtual ~IHeldLock() = default;
    /// Removes the lock file while the lock is still held (the lock goes with the object):
    /// whoever opened the file meanwhile sees that it is gone once they get the lock and takes
    /// a new one. FALSE, with the reason, when it cannot be removed.
    virtual bool RemoveFile(SystemError* error) = 0;
};

/// What IFileLocks::Take found.
enum class LockResult {
    Taken,          ///< the lock is this caller's now
    HeldElsewhere,  ///< a live holder has it (another process, or another lock of this one)
    Failed,         ///< no lock to be had: the file cannot be made or locked, or is refused
};

class IFileLocks {
  public:
    virtual ~IFileLocks() = default;

    /// Takes the lock kept in `path` without waiting, creating the file (0600, empty) when it
    /// is missing. Taken fills `lock`; Failed fills `error` with the file and the reason.
    virtual LockResult Take(const std::string& path, std::unique_ptr<IHeldLock>* lock,
                            SystemError* error) = 0;
};

}  // namespace tessora
