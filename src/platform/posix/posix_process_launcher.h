#pragma once
/// IProcessLauncher on fork/exec (see platform/process.h for what the waits mean here).

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "core/system/process_launcher.h"

namespace tessora {

class CPosixProcessLauncher : public IProcessLauncher {
  public:
    CPosixProcessLauncher() = default;
    CPosixProcessLauncher(const CPosixProcessLauncher&) = delete;
    CPosixProcessLauncher& operator=(const CPosixProcessLauncher&) = delete;
    /// Running children are left running; they are still reaped when they end.
    ~CPosixProcessLauncher() override = default;

    /// An empty argv, an empty program name, an element the system cannot spell (refused with
    /// "<element> はこのｼｽﾃﾑのﾌｧｲﾙ名にできません" and no system reason), a program not found on
    /// PATH (for a name without "/"; the reason is ENOENT's text), or one that cannot be
    /// executed (the headline names the program, the reason is exec's errno text) fail;
    /// nothing is left running then.
    ProcessId Start(const std::vector<std::string>& argv, SystemError* error) override;
    bool WaitForInputIdle(ProcessId process, int timeoutMs) override;
    bool IsRunning(ProcessId process) override;
    /// A process that has already ended has its file removed at once (a file that is already
    /// gone counts as removed). Fails for a process this launcher did not start, and when the
    /// watcher cannot be started.
    bool RemoveFileWhenEnded(ProcessId process, const std::string& path,
                             SystemError* error) override;

    /// The exit status (as waitpid gives it) of an ended process; -1 while it runs or when
    /// the process is unknown.
    int ExitStatus(ProcessId process);

    /// Shared with the thread that reaps the child.
    struct Child {
        pid_t m_pid = 0;
        std::int64_t m_startMs = 0;
        std::mutex m_mutex;
        std::condition_variable m_ended;
        bool m_bEnded = false;
        int m_nStatus = 0;
    };

  private:
    std::shared_ptr<Child> Find(ProcessId process);

    std::mutex m_mutex;
    std::map<ProcessId, std::shared_ptr<Child>> m_children;
};

}  // namespace tessora
