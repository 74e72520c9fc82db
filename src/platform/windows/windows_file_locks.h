#pragma once
/// IFileLocks on LockFileEx: an exclusive lock of the lock file's first byte, taken without
/// waiting (LOCKFILE_FAIL_IMMEDIATELY) through a handle opened for this lock alone. Windows
/// refuses the byte to every other handle, this process's too, and lets it go when the handle
/// closes or the process ends. The handle is not inherited by programs this one starts.
///
/// Take refuses a symbolic link or junction at the name and anything that is no disk file
/// ("<name> はシンボリックリンクのためロックに使いません" and the like); other failures are
/// "<name> をロックできません" with the system's text. After locking it checks that the name
/// still reaches the locked file and starts again when it does not.

#include "core/system/file_locks.h"

namespace tessora {

class CWindowsFileLocks : public IFileLocks {
  public:
    LockResult Take(const std::string& path, std::unique_ptr<IHeldLock>* lock,
                    SystemError* error) override;
};

}  // namespace tessora
