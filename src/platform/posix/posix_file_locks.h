#pragma once
/// IFileLocks on open file description locks: fcntl(F_OFD_SETLK) with a write lock on the
/// whole file where the system has it (Linux), flock(LOCK_EX | LOCK_NB) elsewhere. Both belong
/// to the open file, not to the process, so a second open of the same file in this process is
/// refused like another process, and both go when the last descriptor closes or the process
/// ends. The descriptor is close-on-exec, so programs this one starts never hold it.
///
/// Take refuses a symbolic link, anything but a regular file and a file of another user
/// ("<name> はシンボリックリンクのためロックに使いません" and the like, no system reason); other
/// failures are "<name> をロックできません" with strerror's text. After locking it checks that
/// the name still is the locked file (a holder may have removed it meanwhile) and starts again
/// when it is not.

#include <sys/types.h>
#include <unistd.h>

#include "core/system/file_locks.h"

namespace tessora {

class CPosixFileLocks : public IFileLocks {
  public:
    /// `owner`: the user whose lock files are taken (this process's effective user).
    explicit CPosixFileLocks(uid_t owner = ::geteuid()) : m_nOwner(owner) {}
    LockResult Take(const std::string& path, std::unique_ptr<IHeldLock>* lock,
                    SystemError* error) override;

  private:
    uid_t m_nOwner;
};

}  // namespace tessora
