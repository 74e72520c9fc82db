#pragma once
/// IProcessLauncher on CreateProcessW (see platform/process.h).
///
/// argv becomes one command line by the rules of platform/command_line.h, which
/// CommandLineToArgvW reads back as the same argv; the program is found the way CreateProcessW
/// finds the first token (no separate application name: ".exe" added when the name has no
/// extension, then the program's folder, the current folder, the system folders and PATH).
/// The program is shown normally (STARTF_USESHOWWINDOW, SW_SHOW) and inherits none of our
/// handles.
///
/// WaitForInputIdle is the system's own: it returns true when the program waits for input with
/// an empty queue. A program without a message queue (a console program) never becomes "idle"
/// to Windows; for it the rule of other systems holds: running for kInputIdleSettleMs. Either
/// way false at once when the process ends first, and false when `timeoutMs` runs out.
///
/// RemoveFileWhenEnded leaves tessora-winwin.exe (from the folder of the running program)
/// behind to wait for the process and then remove the file, for at most kRemoveWatchLimitMs; it
/// gets the process's handle by inheritance, so a reused process id can never remove early.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/system/process_launcher.h"

namespace tessora {

class CWindowsProcessLauncher : public IProcessLauncher {
  public:
    CWindowsProcessLauncher() = default;
    CWindowsProcessLauncher(const CWindowsProcessLauncher&) = delete;
    CWindowsProcessLauncher& operator=(const CWindowsProcessLauncher&) = delete;
    /// Running processes are left running.
    ~CWindowsProcessLauncher() override;

    /// An empty argv or program name, an element the system cannot spell, a program name with
    /// a double quote, or a program CreateProcessW cannot start (the headline names the
    /// program, the reason is the system's text) fail.
    ProcessId Start(const std::vector<std::string>& argv, SystemError* error) override;
    bool WaitForInputIdle(ProcessId process, int timeoutMs) override;
    bool IsRunning(ProcessId process) override;
    bool RemoveFileWhenEnded(ProcessId process, const std::string& path,
                             SystemError* error) override;

    /// The exit code of an ended process; -1 while it runs or when the process is unknown.
    long ExitCode(ProcessId process);

    /// The command line the last successful Start handed to CreateProcessW (UTF-8).
    std::string LastCommandLine() const;

  private:
    struct Child {
        void* m_hProcess = nullptr;  // the process handle
        std::int64_t m_startMs = 0;
    };
    void* Find(ProcessId process, std::int64_t* startMs = nullptr);

    mutable std::mutex m_mutex;
    std::map<ProcessId, Child> m_children;
    std::string m_strLastCommandLine;
};

/// The folder of the running program, with a trailing backslash.
std::wstring RunningProgramFolder();

}  // namespace tessora
