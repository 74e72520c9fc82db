#pragma once
/// Starting programs. The core asks through this interface; the platform layer implements it
/// (posix_spawn here) and tests pass a fake that records argv.

#include <string>
#include <vector>

#include "core/system/system_error.h"

namespace tessora {

/// A started process; 0 means "none".
using ProcessId = long;

class IProcessLauncher {
  public:
    virtual ~IProcessLauncher() = default;

    /// Starts argv[0] with the arguments argv[1..] as they are (no shell, no re-parsing), with
    /// the caller's environment and current folder. Every element is Shift_JIS (the program's
    /// name and the arguments, file names among them); the platform hands the system's
    /// spelling of each to the program, and refuses to start when an element has none.
    /// Returns the process, or 0 when it could not be started; a program that cannot be
    /// executed is such a failure, never a success. `error` (may be null) receives the reason:
    /// the headline in Shift_JIS, the system's own reason (exec's errno text) beside it.
    virtual ProcessId Start(const std::vector<std::string>& argv, SystemError* error) = 0;

    /// Waits until the started process is ready for input, at most `timeoutMs`. Returns false
    /// when the limit ran out or the process ended first.
    virtual bool WaitForInputIdle(ProcessId process, int timeoutMs) = 0;

    /// TRUE while the process has not ended.
    virtual bool IsRunning(ProcessId process) = 0;

    /// Arranges for `path` (Shift_JIS) to be removed once `process` has ended, without keeping
    /// the caller waiting (the caller may exit first). Returns false, with the reason, when
    /// that cannot be arranged (a name the system cannot spell included).
    virtual bool RemoveFileWhenEnded(ProcessId process, const std::string& path,
                                     SystemError* error) = 0;
};

}  // namespace tessora
