/*
 * Starts Windows programs under Wine and reaches their windows, both with the help of
 * tessora-winwin.exe. CWinePlaces keeps one launcher and one window system for each Wine prefix
 * and hands out pointers to them. CWineLauncher runs the helper once per program and follows its
 * progress in a status file, leaving the process itself to m_inner. CWineWindowSystem keeps a
 * single helper running and exchanges one-line requests and answers with it over two pipes.
 * Program names and arguments come in as Shift_JIS and are converted to the system's spelling
 * before they become Windows paths.
 */
#include "platform/posix/posix_wine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/command_line.h"
#include "platform/file_names.h"
#include "platform/posix/posix_errors.h"
#include "platform/process.h"
#include "platform/user_folders.h"
#include "platform/window_bus.h"

extern char** environ;

namespace tessora {
namespace {

using SteadyClock = std::chrono::steady_clock;

// "tessora-winwin.exe が見つかりません"
constexpr const char* kNoHelper =
    "tessora-winwin.exe \x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// "Wine でﾌﾟﾛｸﾞﾗﾑを起動できません"
constexpr const char* kWineCannotStart =
    "Wine \x82\xc5\xcc\xdf\xdb\xb8\xde\xd7\xd1\x82\xf0\x8b\x4e\x93\xae\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1";

// How long the first answer of a new window helper may take (Wine starts up), and the later
// ones.
constexpr int kFirstAnswerMs = 20000;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// The assignments Wine's processes get in front of their command: the prefix where it is not
/// the environment's already, and a quiet Wine where the user asked for nothing else.
std::vector<std::string> WineEnvironment(const std::string& prefix) {
    std::vector<std::string> assignments;
    if (!prefix.empty() && Env("WINEPREFIX").empty()) {
        assignments.push_back("WINEPREFIX=" + prefix);
    }
    if (Env("WINEDEBUG").empty()) {
        assignments.emplace_back("WINEDEBUG=-all");
    }
    return assignments;
}

void SetError(SystemError* error, std::string text, std::string reason = std::string()) {
    if (error != nullptr) {
        error->m_strText = std::move(text);
        error->m_strOsReason = std::move(reason);
    }
}

/// Writes all of `text` to `fd` without dying of SIGPIPE when the reader has gone.
bool WriteQuietly(int fd, const std::string& text) {
    // A write to a pipe without a reader raises SIGPIPE in the writing thread, so blocking it in
    // this thread is enough and leaves the rest of the program as it is.
    sigset_t pipeSignal;
    sigset_t old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    bool ok = true;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The signal is taken off while still blocked; restoring the mask first would deliver it. The
    // zero timeout returns at once if none is pending, as when the program ignores SIGPIPE.
    if (!ok && errno == EPIPE) {
        const timespec none{0, 0};
        ::sigtimedwait(&pipeSignal, nullptr, &none);  // the pending SIGPIPE is ours to drop
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

// Keeps a class name free of spaces and line ends, which separate the parts of a request: the
// bytes 82 20 become 8220. Going through unsigned char keeps the index within the table for bytes
// from 0x80 up.
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

}  // namespace

bool IsWindowsProgram(std::string_view program) {
    if (program.size() < 4) {
        return false;
    }
    // Setting bit 0x20 turns A to Z into lower case, so .EXE matches as well: E is 0x45 and
    // becomes 0x65, which is e.
    const std::string_view tail = program.substr(program.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' &&
           (tail[3] | 0x20) == 'e';
}

std::string WineWindowsPath(std::string_view systemPath) {
    if (systemPath.empty() || systemPath.front() != '/') {
        return std::string(systemPath);
    }
    // Wine maps drive Z: to the root folder by default, so /home/a becomes Z:\home\a. A relative
    // path was returned unchanged above.
    std::string windows = "Z:";
    for (char c : systemPath) {
        windows += c == '/' ? '\\' : c;
    }
    return windows;
}

std::string WineArgument(std::string_view argument) {
    std::size_t i = 1;
    if (argument.size() > 2 && argument[0] == '/') {
        // Walks over the letters after the slash to tell a switch from a path. /out:/tmp/a stops
        // at the colon and becomes /out:Z:\tmp\a, while /tmp/a stops at the second slash and is
        // converted as a whole.
        while (i < argument.size() && IsLetter(argument[i])) {
            ++i;
        }
        if (i > 1 && i < argument.size() && (argument[i] == ':' || argument[i] == '=')) {
            // A switch: only its value can be a path.
            return std::string(argument.substr(0, i + 1)) + WineWindowsPath(argument.substr(i + 1));
        }
    }
    return WineWindowsPath(argument);
}

std::string FindWinwinHelper() {
    // A helper named in the environment is the only one considered: if it is not a file, there is
    // no search elsewhere.
    if (std::string named = Env("TESSORA_WINWIN"); !named.empty()) {
        return IsFile(named) ? named : std::string();
    }
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return std::string();
    }
    std::string folder(self, static_cast<std::size_t>(n));
    folder.erase(folder.rfind('/'));
    for (const std::string& candidate :
         {folder + "/tessora-winwin.exe", folder + "/../lib/tessora/tessora-winwin.exe"}) {
        if (IsFile(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

// ---- CWineLauncher -------------------------------------------------------------------------

CWineLauncher::CWineLauncher(std::string prefix) : m_strPrefix(std::move(prefix)) {
    // mkdtemp replaces the X's in place and makes a folder with a fresh name. If it fails,
    // m_strFolder stays empty, and Start then refuses.
    std::string templ = SystemTempFolder() + "/tessora-wine-XXXXXX";
    if (::mkdtemp(templ.data()) != nullptr) {
        m_strFolder = templ;
    }
}

CWineLauncher::~CWineLauncher() {
    // Status files of programs still running are left to their helpers' end; the folder goes
    // when it is empty.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_statusFiles) {
        ::unlink(entry.second.c_str());
    }
    if (!m_strFolder.empty()) {
        ::rmdir(m_strFolder.c_str());
    }
}

// Runs env, which sets the variables and becomes wine, which runs the helper with --run, a status
// file and the command line. The method returns only after the helper has written its verdict,
// ended or used up the limit; 0 means failure.
ProcessId CWineLauncher::Start(const std::vector<std::string>& argv, SystemError* error) {
    if (argv.empty() || argv[0].empty()) {
        return m_inner.Start(argv, error);  // the launcher's own message for "no program"
    }
    std::vector<std::string> native(argv.size());
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (!SjisToSystemName(argv[i], &native[i])) {
            SetError(error, UnspellableNameText(argv[i]));
            return 0;
        }
    }
    // Checked here because the process that m_inner starts is env, whose own start succeeds even
    // if the program does not exist.
    if (!IsFile(native[0])) {
        SetError(error, argv[0], ErrnoText(ENOENT));
        return 0;
    }
    const std::string helper = FindWinwinHelper();
    if (helper.empty() || m_strFolder.empty()) {
        SetError(error, std::string(kWineCannotStart) + "\n" + kNoHelper);
        return 0;
    }
    std::vector<std::string> windows;
    windows.push_back(WineWindowsPath(native[0]));
    for (std::size_t i = 1; i < native.size(); ++i) {
        windows.push_back(WineArgument(native[i]));
    }
    // A Windows program receives its arguments as one string, so they are joined here and passed
    // on as a single argument.
    std::string line;
    if (!BuildWindowsCommandLine(windows, &line)) {
        SetError(error, argv[0], ErrnoText(EINVAL));
        return 0;
    }
    std::string status;
    {
        // The counter gives each run its own file, run1.status, run2.status and so on. The lock
        // ends with this block, so that the long wait below does not hold up other calls.
        std::lock_guard<std::mutex> lock(m_mutex);
        status = m_strFolder + "/run" + std::to_string(++m_nRuns) + ".status";
    }
    ::unlink(status.c_str());
    std::vector<std::string> command = {"env"};
    for (const std::string& assignment : WineEnvironment(m_strPrefix)) {
        command.push_back(assignment);
    }
    for (const std::string& part :
         {std::string("wine"), helper, std::string("--run"), WineWindowsPath(status), line}) {
        command.push_back(part);
    }
    // m_inner takes Shift_JIS arguments like this method, so the parts are converted back.
    for (std::string& part : command) {
        part = SystemNameToSjis(part);
    }
    const ProcessId process = m_inner.Start(command, error);
    if (process == 0) {
        return 0;
    }
    // The helper says whether Windows started the program; Wine's first start in a prefix
    // may take seconds.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kWineStartLimitMs);
    std::string said;
    for (;;) {
        said = ReadWhole(status);
        if (said.rfind("started", 0) == 0 || said.rfind("failed", 0) == 0) {
            break;
        }
        if (!m_inner.IsRunning(process) || SteadyClock::now() >= deadline) {
            said.clear();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (said.rfind("started", 0) != 0) {
        // The word failed and a space are 7 characters, so "failed no access" gives "no access";
        // without a message from the helper the word Wine stands in for the reason.
        std::string reason = said.rfind("failed ", 0) == 0 ? said.substr(7) : "Wine";
        while (!reason.empty() && reason.back() == '\n') {
            reason.pop_back();
        }
        ::unlink(status.c_str());
        SetError(error, argv[0] + "\n" + kWineCannotStart, reason);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statusFiles[process] = status;
    m_strLastCommandLine = line;
    return process;
}

std::string CWineLauncher::StatusOf(ProcessId process) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_statusFiles.find(process);
    return it != m_statusFiles.end() ? it->second : std::string();
}

bool CWineLauncher::WaitForInputIdle(ProcessId process, int timeoutMs) {
    const std::string status = StatusOf(process);
    if (status.empty()) {
        return false;
    }
    const auto deadline =
        SteadyClock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        const std::string said = ReadWhole(status);
        // The leading line end makes the word count only at the start of a line after the first
        // one, which says started.
        if (said.find("\nidle") != std::string::npos) {
            return true;
        }
        if (said.find("\nconsole") != std::string::npos) {
            // Never idle to Windows: ready once it has run as long as any program here must.
            std::this_thread::sleep_for(std::chrono::milliseconds(kInputIdleSettleMs));
            return m_inner.IsRunning(process);
        }
        if (!m_inner.IsRunning(process) || SteadyClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool CWineLauncher::IsRunning(ProcessId process) {
    return m_inner.IsRunning(process);
}

bool CWineLauncher::RemoveFileWhenEnded(ProcessId process, const std::string& path,
                                        SystemError* error) {
    return m_inner.RemoveFileWhenEnded(process, path, error);
}

// ---- CWineWindowSystem ---------------------------------------------------------------------

CWineWindowSystem::CWineWindowSystem(std::string prefix) : m_strPrefix(std::move(prefix)) {}

CWineWindowSystem::~CWineWindowSystem() {
    std::lock_guard<std::mutex> lock(m_mutex);
    StopHelper();
}

bool CWineWindowSystem::StartHelper() {
    const std::string helper = FindWinwinHelper();
    if (helper.empty()) {
        return false;
    }
    // The pipe in feeds the helper's standard input and out carries its standard output. O_CLOEXEC
    // keeps the ends from other programs started meanwhile: one that held a copy of in[1] would
    // keep the helper from seeing the end of its input. The copies made by dup2 at 0 and 1 do not
    // carry the flag.
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
        return false;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        environment.emplace_back(*e);
    }
    for (const std::string& assignment : WineEnvironment(m_strPrefix)) {
        environment.push_back(assignment);
    }
    std::vector<char*> envp;
    // The pointers are taken only once the vector is complete, since growing it can move the
    // strings.
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string wine = "wine";
    std::string mode = "--windows";
    std::string helperCopy = helper;
    char* args[] = {wine.data(), helperCopy.data(), mode.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int r = ::posix_spawnp(&pid, "wine", &actions, nullptr, args, envp.data());
    // After the start our copies of the helper's ends are closed; while out[1] stayed open here,
    // reading out[0] would never report that the helper has gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (r != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return false;
    }
    m_pid = pid;
    m_toHelper = in[1];
    m_fromHelper = out[0];
    m_bAnswered = false;
    m_strBuffer.clear();
    return true;
}

void CWineWindowSystem::StopHelper() {
    if (m_pid == 0) {
        return;
    }
    ::close(m_toHelper);  // the helper ends when its input ends
    ::close(m_fromHelper);
    // Gives the helper 50 times 10 ms, about half a second, to end by itself before it is killed.
    // A result other than 0 means that it was reaped or is no longer our child, so there is
    // nothing left to wait for.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) != 0) {
            m_pid = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (m_pid != 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = 0;
    m_toHelper = -1;
    m_fromHelper = -1;
}

// Sends one line and waits for one line. Answers carry no number and belong to requests by order
// alone, so after a timeout the helper is stopped: its late answer would otherwise be taken for
// that of the next request. The next call starts a new one.
bool CWineWindowSystem::Ask(const std::string& request, int timeoutMs, std::string* answer) {
    if (m_pid == 0 && !StartHelper()) {
        return false;
    }
    const int limitMs = m_bAnswered ? timeoutMs : kFirstAnswerMs;
    if (!WriteQuietly(m_toHelper, request + "\n")) {
        StopHelper();
        return false;
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        const std::size_t end = m_strBuffer.find('\n');
        if (end != std::string::npos) {
            *answer = m_strBuffer.substr(0, end);
            m_strBuffer.erase(0, end + 1);
            // Windows programs often end lines with CR LF; a CR left in place would break the
            // comparisons with "1" and "1 1".
            if (!answer->empty() && answer->back() == '\r') {
                answer->pop_back();
            }
            m_bAnswered = true;
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        pollfd fd{m_fromHelper, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&fd, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char buffer[256];
        const ssize_t n = ready > 0 ? ::read(m_fromHelper, buffer, sizeof buffer) : 0;
        if (n <= 0) {
            StopHelper();  // no answer in time, or the helper has gone: a new one next time
            return false;
        }
        m_strBuffer.append(buffer, static_cast<std::size_t>(n));
    }
}

bool CWineWindowSystem::FindWindow(std::string_view windowClass, WindowInfo* info) {
    if (windowClass.empty()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string answer;
    if (!Ask("find " + Hex(windowClass), kWindowLookupTimeoutMs, &answer) ||
        answer.rfind("1 ", 0) != 0) {
        return false;
    }
    if (info != nullptr) {
        // The answer "1 1" is a window that accepts files; any other answer that starts with 1 and
        // a space, such as "1 0", is one that does not.
        info->acceptsFiles = answer == "1 1";
    }
    return true;
}

bool CWineWindowSystem::SendCommand(std::string_view windowClass, int command, int timeoutMs) {
    if (windowClass.empty()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The helper gets the limit itself and we wait kWindowLookupTimeoutMs longer, so that it can
    // report a window that did not answer before it is given up and stopped.
    const int limit = timeoutMs > 0 ? timeoutMs : 1;
    std::string answer;
    return Ask("command " + Hex(windowClass) + " " + std::to_string(command) + " " +
                   std::to_string(limit),
               limit + kWindowLookupTimeoutMs, &answer) &&
           answer == "1";
}

std::unique_ptr<IWindowRegistration> CWineWindowSystem::RegisterWindow(std::string_view, bool,
                                                                       std::function<void(int)>) {
    return nullptr;
}

// ---- CWinePlaces ---------------------------------------------------------------------------

bool CWinePlaces::PlaceFor(std::string_view program, std::string_view winePrefix,
                           ProgramPlace* place) {
    if (!IsWindowsProgram(program)) {
        return false;
    }
    // WINEPREFIX from the environment wins over winePrefix. A prefix that cannot be spelled on
    // this system is treated as none, and the empty key stands for that.
    std::string prefix = Env("WINEPREFIX");
    if (prefix.empty() && !winePrefix.empty() && !SjisToSystemName(winePrefix, &prefix)) {
        prefix.clear();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The pair is made on first use and stays in the map, so the pointers handed out remain valid
    // as long as this object. The lock keeps two threads from making a pair for the same prefix.
    Place& entry = m_places[prefix];
    if (!entry.launcher) {
        entry.launcher = std::make_unique<CWineLauncher>(prefix);
        entry.windows = std::make_unique<CWineWindowSystem>(prefix);
    }
    place->launcher = entry.launcher.get();
    place->windows = entry.windows.get();
    return true;
}

std::unique_ptr<IProgramPlaces> CreateProgramPlaces() {
    return std::make_unique<CWinePlaces>();
}

}  // namespace tessora
