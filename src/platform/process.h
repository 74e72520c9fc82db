#pragma once
/// Starting the mailers' programs: the platform's IProcessLauncher.
///
/// Started programs get argv as it is (no shell), the caller's environment and current folder,
/// standard input, output and error, and no other open file of ours. Every started process is
/// reaped when it ends, whether or not anyone asks about it, so none is left a zombie.
///
/// (On Windows: CreateProcessW and the system's own WaitForInputIdle, see
/// windows/windows_process_launcher.h; what follows is the Linux form.)
///
/// "Ready for input" has no counterpart here. WaitForInputIdle therefore means: the process has
/// been running for kInputIdleSettleMs since it was started and is not stopped (by SIGSTOP or a
/// debugger). It returns true at that moment; false at once when the process ends first, and
/// false when `timeoutMs` runs out first (a stopped process waits out the limit, never longer).
///
/// RemoveFileWhenEnded leaves a detached watcher process behind that outlives the caller (a
/// small /bin/sh loop in a session of its own, its standard streams on /dev/null): it looks
/// once a second whether the process has ended, for at most kRemoveWatchLimitMs, then removes
/// the file. A process still running after that limit keeps the file: a stray temporary file
/// is better than one taken from under a running mailer.

#include <cstdint>
#include <memory>

#include "core/system/process_launcher.h"

namespace tessora {

/// How long a started process must have run before it counts as ready for input.
inline constexpr int kInputIdleSettleMs = 250;

/// How long a watcher of RemoveFileWhenEnded waits for the process to end: one day.
inline constexpr std::int64_t kRemoveWatchLimitMs = 24LL * 60 * 60 * 1000;

/// The launcher for this system. Processes are known only to the launcher that started them:
/// another launcher's (or an unknown) id is "not running", cannot be waited for, and
/// RemoveFileWhenEnded refuses it.
std::unique_ptr<IProcessLauncher> CreateProcessLauncher();

}  // namespace tessora
