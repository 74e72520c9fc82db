#pragma once
/// Windows programs under Wine on Linux (see platform/program_places.h): the launcher and the
/// window lookups of one Wine prefix, and the place table that picks them.

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/system/program_places.h"
#include "platform/posix/posix_process_launcher.h"

namespace tessora {

/// TRUE when `program` names a Windows program: it ends in ".exe", letter case ignored.
bool IsWindowsProgram(std::string_view program);

/// The Windows form of an absolute Linux path as Wine maps "/" to drive Z: ("/tmp/m.txt" is
/// "Z:\tmp\m.txt"). Other text comes back unchanged.
std::string WineWindowsPath(std::string_view systemPath);

/// One argument with its file path in the Windows form: an absolute path, or a switch whose
/// value is one ("/file:/tmp/m" or "/H=/tmp/m": "/" + ASCII letters + ":" or "=" + "/...";
/// such a switch is never read as a path itself). Anything else comes back unchanged.
std::string WineArgument(std::string_view systemArgument);

/// The tessora-winwin.exe to run under Wine (system spelling): TESSORA_WINWIN, else beside the
/// running program, else in ../lib/tessora from it. Empty when there is none.
std::string FindWinwinHelper();

/// Starts Windows programs in one prefix through "tessora-winwin.exe --run". The process the
/// launcher knows is Wine's process of the helper, which lives exactly as long as the mailer.
class CWineLauncher : public IProcessLauncher {
  public:
    /// `prefix` (system spelling) empty: the environment's WINEPREFIX or Wine's default.
    explicit CWineLauncher(std::string prefix);
    ~CWineLauncher() override;
    CWineLauncher(const CWineLauncher&) = delete;
    CWineLauncher& operator=(const CWineLauncher&) = delete;

    /// Fails, naming the program, when it does not exist at its Linux path, when the helper
    /// is missing, or when Windows (Wine) cannot start it (the reason is Wine's text). Waits
    /// until the program runs (at most kWineStartLimitMs, for a prefix Wine first sets up).
    ProcessId Start(const std::vector<std::string>& argv, SystemError* error) override;
    /// Windows' own WaitForInputIdle on the program, reported by the helper; a program without
    /// a message queue (a console program) counts as ready after kInputIdleSettleMs, as here.
    bool WaitForInputIdle(ProcessId process, int timeoutMs) override;
    bool IsRunning(ProcessId process) override;
    bool RemoveFileWhenEnded(ProcessId process, const std::string& path,
                             SystemError* error) override;

    /// The command line the program got (Windows form, UTF-8) at the last successful Start.
    const std::string& LastCommandLine() const { return m_strLastCommandLine; }

  private:
    std::string StatusOf(ProcessId process);

    std::string m_strPrefix;
    std::string m_strFolder;  // private folder for the helpers' status files
    CPosixProcessLauncher m_inner;
    std::mutex m_mutex;
    std::map<ProcessId, std::string> m_statusFiles;
    std::string m_strLastCommandLine;
    int m_nRuns = 0;
};

/// Window lookups in one prefix, through one long-lived "tessora-winwin.exe --windows".
class CWineWindowSystem : public IWindowSystem {
  public:
    explicit CWineWindowSystem(std::string prefix);
    ~CWineWindowSystem() override;
    CWineWindowSystem(const CWineWindowSystem&) = delete;
    CWineWindowSystem& operator=(const CWineWindowSystem&) = delete;

    bool FindWindow(std::string_view windowClass, WindowInfo* info) override;
    bool SendCommand(std::string_view windowClass, int command, int timeoutMs) override;
    /// Tessora's own windows live on the session bus, never in a Wine prefix: always null.
    std::unique_ptr<IWindowRegistration> RegisterWindow(
        std::string_view windowClass, bool acceptsFiles,
        std::function<void(int)> onCommand) override;

  private:
    /// Sends one request and reads its answer line; FALSE when the helper is not there or
    /// did not answer in time (it is stopped then, and started again next time).
    bool Ask(const std::string& request, int timeoutMs, std::string* answer);
    bool StartHelper();
    void StopHelper();

    std::string m_strPrefix;
    std::mutex m_mutex;
    pid_t m_pid = 0;
    int m_toHelper = -1;
    int m_fromHelper = -1;
    bool m_bAnswered = false;  // the helper has answered once (Wine is up)
    std::string m_strBuffer;
};

/// One launcher and one window system per prefix, made on first use.
class CWinePlaces : public IProgramPlaces {
  public:
    bool PlaceFor(std::string_view program, std::string_view winePrefix,
                  ProgramPlace* place) override;

  private:
    struct Place {
        std::unique_ptr<CWineLauncher> launcher;
        std::unique_ptr<CWineWindowSystem> windows;
    };
    std::mutex m_mutex;
    std::map<std::string, Place> m_places;
};

/// How long Start waits for Wine to run the program (a new prefix is set up first).
inline constexpr int kWineStartLimitMs = 60000;

}  // namespace tessora
