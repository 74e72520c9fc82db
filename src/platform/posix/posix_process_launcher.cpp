/*
 * Starts programs with fork and exec, follows them until they end, and can have a file deleted
 * after that. Start learns of a failed exec through a close-on-exec pipe, then gives the process a
 * Child record and a detached thread that waits for it and publishes the end there. The other
 * methods look the record up by process id, so they know only what Start has launched. m_mutex
 * guards the table and each record's own mutex guards its end state; the two are not held
 * together. Deletion is left to a separate shell, which keeps going when this program exits.
 */
#include "platform/posix/posix_process_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/file_names.h"
#include "platform/posix/posix_errors.h"
#include "platform/process.h"

// POSIX leaves this declaration to the program. Handing it to execve gives the children our
// environment.
extern char** environ;

namespace tessora {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Counts on the steady clock, so changes to the system time do not matter; only differences
// between two values mean anything.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

// "ﾌﾟﾛｸﾞﾗﾑが指定されていません"
constexpr const char* kNoProgram =
    "\xcc\xdf\xdb\xb8\xde\xd7\xd1\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82"
    "\xdc\x82\xb9\x82\xf1";
// " が PATH に見つかりません"
constexpr const char* kNotOnPath =
    " \x82\xaa PATH \x82\xc9\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// "ﾌｧｲﾙを削除する監視ﾌﾟﾛｸﾞﾗﾑを起動できません"
constexpr const char* kNoWatcher =
    "\xcc\xa7\xb2\xd9\x82\xf0\x8d\xed\x8f\x9c\x82\xb7\x82\xe9\x8a\xc4\x8e\x8b\xcc\xdf\xdb\xb8"
    "\xde\xd7\xd1\x82\xf0\x8b\x4e\x93\xae\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
// "削除するﾌｧｲﾙが指定されていません"
constexpr const char* kNoFile =
    "\x8d\xed\x8f\x9c\x82\xb7\x82\xe9\xcc\xa7\xb2\xd9\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";

void SetError(SystemError* error, std::string text, std::string osReason = std::string()) {
    if (error != nullptr) {
        error->m_strText = std::move(text);
        error->m_strOsReason = std::move(osReason);
    }
}

void SetErrno(SystemError* error, std::string text, int err) {
    SetError(error, std::move(text), ErrnoText(err));
}

// The regular-file test is needed because folders usually carry execute permission too.
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

/// The file a program name (the system's spelling) stands for: itself when it holds a "/",
/// else the first executable file of that name on PATH (an empty PATH element is the current
/// folder). `sjisName` is the name as the caller gave it, for the message.
bool FindProgram(const std::string& name, const std::string& sjisName, std::string* path,
                 SystemError* error) {
    // Not checked here: a missing or non-executable file shows up as the errno of execve.
    if (name.find('/') != std::string::npos) {
        *path = name;
        return true;
    }
    const char* env = std::getenv("PATH");
    const std::string search = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t pos = 0;
    // The "<=" lets a trailing ":" count as an empty element. With "/bin:" (5 characters) the
    // first round ends at 4 and sets pos to 5; the second takes the empty rest, tries the current
    // folder and sets pos to 6, which ends the loop.
    while (pos <= search.size()) {
        std::size_t end = search.find(':', pos);
        if (end == std::string::npos) {
            end = search.size();
        }
        const std::string folder = search.substr(pos, end - pos);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsExecutableFile(candidate)) {
            *path = candidate;
            return true;
        }
        pos = end + 1;
    }
    SetErrno(error, sjisName + kNotOnPath, ENOENT);
    return false;
}

/// In a child between fork and exec: only async-signal-safe calls from here on.
void PrepareChildForExec() {
    // Ignored signals would stay ignored across exec, so each one is put back to its default.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        ::sigaction(sig, &dfl, nullptr);  // fails harmlessly for SIGKILL, SIGSTOP
    }
    // The mask survives exec as well, and ForkQuietly left every signal blocked; without this the
    // program would start deaf to SIGTERM. It comes after the reset so that a signal let through
    // cannot run one of our handlers.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Nothing of ours beyond stdin/out/err may reach the program. Marking instead of closing
    // keeps the error pipe usable up to the exec.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        // Fallback for a kernel that refuses close_range: marks the descriptors one by one, up to
        // 1023 when the system names no limit.
        const long maxFd = ::sysconf(_SC_OPEN_MAX);
        for (int fd = 3; fd < (maxFd > 0 ? maxFd : 1024); ++fd) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
}

// _exit rather than exit, because the child holds copies of our stdio buffers and exit handlers,
// which must not be flushed or run a second time.
[[noreturn]] void ReportAndExit(int pipeFd, int err) {
    ssize_t ignored = ::write(pipeFd, &err, sizeof err);
    (void)ignored;
    ::_exit(127);
}

/// Reads the errno a child sent before exec, waiting for the pipe to close. 0: exec succeeded.
int ReadChildErrno(int pipeFd) {
    int err = 0;
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&err);
    while (got < sizeof err) {
        const ssize_t n = ::read(pipeFd, bytes + got, sizeof err - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // End of file before a whole int has arrived means that exec closed the pipe without a report.
    return got == sizeof err ? err : 0;
}

// Returns the raw wait status, or -1 when waitpid fails. An exit code of 3 reads as 768 on Linux,
// so take it apart with WIFEXITED and WEXITSTATUS.
int WaitForPid(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

/// TRUE when /proc says the process is stopped (by a signal or a tracer).
bool IsStopped(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream content;
    content << in.rdbuf();
    const std::string stat = content.str();
    // The program name stands in parentheses and may contain ")" itself, so the last one counts.
    // In "12 (a) b) T 1" the state letter is two places after it. Without a readable /proc entry
    // the process passes as not stopped.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) {
        return false;
    }
    const char state = stat[close + 2];
    return state == 'T' || state == 't';
}

/// fork() with every signal blocked, so that a child never runs one of our handlers.
pid_t ForkQuietly() {
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = ::fork();
    // The child keeps everything blocked until PrepareChildForExec; the parent gets its old mask
    // back even when fork failed.
    if (pid != 0) {
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    return pid;
}

// The watcher left behind by RemoveFileWhenEnded. The shell is small next to a copy of the
// editor, which a forked watcher would keep in memory for as long as the mailer runs. A pid
// that is reused after the process ended only delays the removal; it never removes early.
constexpr const char* kWatchScript =
    "n=0\n"
    "while kill -0 \"$1\" 2>/dev/null; do\n"
    "  n=$((n+1)); [ \"$n\" -gt \"$3\" ] && exit 0\n"
    "  sleep 1\n"
    "done\n"
    "rm -f -- \"$2\"\n";

// " を削除できません"
constexpr const char* kCannotRemove =
    " \x82\xf0\x8d\xed\x8f\x9c\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";

// A file that is already gone counts as success, since the wanted state is reached.
bool RemoveNow(const std::string& native, const std::string& sjisPath, SystemError* error) {
    if (::unlink(native.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    SetErrno(error, sjisPath + kCannotRemove, errno);
    return false;
}

}  // namespace

// Returns the pid as the id, or 0 on failure, which no child can have. Success means that exec
// went through, not that the program is ready.
ProcessId CPosixProcessLauncher::Start(const std::vector<std::string>& argv, SystemError* error) {
    if (argv.empty() || argv[0].empty()) {
        SetError(error, kNoProgram);
        return 0;
    }
    std::vector<std::string> native(argv.size());
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (!SjisToSystemName(argv[i], &native[i])) {
            SetError(error, UnspellableNameText(argv[i]));
            return 0;
        }
    }
    std::string program;
    if (!FindProgram(native[0], argv[0], &program, error)) {
        return 0;
    }
    // The pointers lead into the strings of native, which must stay unchanged until exec. All of
    // it is built before the fork because the child may not allocate.
    std::vector<char*> args;
    args.reserve(native.size() + 1);
    for (std::string& arg : native) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);

    // Close-on-exec is what signals success: a working exec closes the child's end without a word,
    // a failed one leaves it open for the errno.
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        SetErrno(error, argv[0], errno);
        return 0;
    }
    const pid_t pid = ForkQuietly();
    if (pid == 0) {
        ::close(errPipe[0]);
        PrepareChildForExec();
        ::execve(program.c_str(), args.data(), environ);
        ReportAndExit(errPipe[1], errno);
    }
    // Saved before close can overwrite it. Our write end must be closed before the read below, or
    // that read would never see the end of the pipe.
    const int forkErrno = errno;
    ::close(errPipe[1]);
    if (pid < 0) {
        ::close(errPipe[0]);
        SetErrno(error, argv[0], forkErrno);
        return 0;
    }
    const int execErrno = ReadChildErrno(errPipe[0]);
    ::close(errPipe[0]);
    if (execErrno != 0) {
        // Collects the child that exited with 127, so it does not stay behind as a zombie.
        WaitForPid(pid);
        // A program found on PATH is reported with its full path, which shows which file refused
        // to start.
        SetErrno(error, program == native[0] ? argv[0] : SystemNameToSjis(program), execErrno);
        return 0;
    }

    // Shared between the table and the waiting thread, so the record lives as long as either needs
    // it. m_pid and m_startMs are set before the thread starts and not changed afterwards, hence
    // read without the lock.
    auto child = std::make_shared<Child>();
    child->m_pid = pid;
    child->m_startMs = NowMs();
    try {
        std::thread([child] {
            // Waits without the lock, or every query would hang until the program ends.
            const int status = WaitForPid(child->m_pid);
            std::lock_guard<std::mutex> lock(child->m_mutex);
            child->m_bEnded = true;
            child->m_nStatus = status;
            child->m_ended.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        ::kill(pid, SIGKILL);
        // No thread is there to collect the process, so it is ended and collected here, before it
        // ever enters the table.
        WaitForPid(pid);
        SetError(error, argv[0], e.what());
        return 0;
    }
    // The program may have ended by now; its record already says so. A pid the system has reused
    // replaces the older entry.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_children[pid] = child;
    return pid;
}

// Hands out a shared pointer, so m_mutex is free again before the caller locks the record.
std::shared_ptr<CPosixProcessLauncher::Child> CPosixProcessLauncher::Find(ProcessId process) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_children.find(process);
    return it != m_children.end() ? it->second : nullptr;
}

// Takes a process for idle once it has lived kInputIdleSettleMs and is not stopped. Returns false
// when it is unknown, ends first or is not ready by the deadline.
bool CPosixProcessLauncher::WaitForInputIdle(ProcessId process, int timeoutMs) {
    const auto child = Find(process);
    if (!child) {
        return false;
    }
    const auto start = SteadyClock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    // Counts from the launch, not from this call: with a settle time of 300 ms, a launch 100 ms
    // ago leaves 200 ms to wait, and one 1000 ms ago gives a moment 700 ms in the past.
    const auto settled =
        start + std::chrono::milliseconds(child->m_startMs + kInputIdleSettleMs - NowMs());
    std::unique_lock<std::mutex> lock(child->m_mutex);
    for (;;) {
        if (child->m_bEnded) {
            return false;
        }
        const auto now = SteadyClock::now();
        if (now >= settled) {
            // Reading /proc must not hold up the thread that reports the end, so the lock is let
            // go; the process may end meanwhile, hence the second check of m_bEnded.
            lock.unlock();
            const bool stopped = IsStopped(child->m_pid);
            lock.lock();
            if (child->m_bEnded) {
                return false;
            }
            if (!stopped) {
                return true;
            }
        }
        // Tested after the look at the process, so a timeout of 0 still succeeds for one that has
        // settled and runs.
        if (now >= deadline) {
            return false;
        }
        // Before the settle time: sleep up to it. Stopped: look again now and then.
        auto wake = now < settled ? settled : now + std::chrono::milliseconds(20);
        if (wake > deadline) {
            wake = deadline;
        }
        // The waiting thread's notify cuts this short. A wake-up without cause does no harm, as
        // the loop checks everything anew.
        child->m_ended.wait_until(lock, wake);
    }
}

// A stopped process still counts as running; an unknown id does not.
bool CPosixProcessLauncher::IsRunning(ProcessId process) {
    const auto child = Find(process);
    if (!child) {
        return false;
    }
    std::lock_guard<std::mutex> lock(child->m_mutex);
    return !child->m_bEnded;
}

// Gives the raw wait status from WaitForPid. -1 stands for an unknown id, a process still running
// or a failed wait.
int CPosixProcessLauncher::ExitStatus(ProcessId process) {
    const auto child = Find(process);
    if (!child) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(child->m_mutex);
    return child->m_bEnded ? child->m_nStatus : -1;
}

// True means that the file is gone or that the watching shell has started; a later failure of the
// removal is not reported.
bool CPosixProcessLauncher::RemoveFileWhenEnded(ProcessId process, const std::string& sjisPath,
                                                SystemError* error) {
    const auto child = Find(process);
    if (!child) {
        SetError(error, "process " + std::to_string(process) + " was not started here");
        return false;
    }
    if (sjisPath.empty()) {
        SetError(error, kNoFile);
        return false;
    }
    std::string path;
    if (!SjisToSystemName(sjisPath, &path)) {
        SetError(error, UnspellableNameText(sjisPath));
        return false;
    }
    {
        // If the process ends just after this check, nothing is lost: the shell's first kill -0
        // fails and it goes straight to rm.
        std::lock_guard<std::mutex> lock(child->m_mutex);
        if (child->m_bEnded) {
            return RemoveNow(path, sjisPath, error);
        }
    }

    const std::string pid = std::to_string(child->m_pid);
    // The script sleeps one second per round, so seconds serve as the round limit. 5000 ms gives
    // "5": after five sleeps the sixth round exits and leaves the file in place.
    const std::string limit = std::to_string(kRemoveWatchLimitMs / 1000);
    const char* shell = "/bin/sh";
    // The second "sh" becomes $0, which makes the pid $1, the path $2 and the limit $3. As an
    // argument the path is not parsed by the shell, so blanks and quotes in it need no escaping.
    // execve does not write to the strings, hence the casts.
    std::vector<char*> args = {const_cast<char*>("sh"),          const_cast<char*>("-c"),
                               const_cast<char*>(kWatchScript),  const_cast<char*>("sh"),
                               const_cast<char*>(pid.c_str()),   const_cast<char*>(path.c_str()),
                               const_cast<char*>(limit.c_str()), nullptr};
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        SetErrno(error, kNoWatcher, errno);
        return false;
    }
    const pid_t middle = ForkQuietly();
    if (middle == 0) {
        // The middle child starts a session of its own, so the watcher gets no signal from
        // our terminal, and exits at once, so the watcher is nobody's child but init's.
        ::close(errPipe[0]);
        ::setsid();
        const pid_t watcher = ::fork();
        if (watcher == 0) {
            // Detaches the shell from our standard streams, or someone reading our output through
            // a pipe would wait for the watcher to end too. Done before PrepareChildForExec, which
            // then marks devNull itself to be closed.
            const int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                ::dup2(devNull, 0);
                ::dup2(devNull, 1);
                ::dup2(devNull, 2);
            }
            PrepareChildForExec();
            ::execve(shell, args.data(), environ);
            ReportAndExit(errPipe[1], errno);
        }
        // The middle child reports a failed second fork through the same pipe, so the parent
        // handles it like a failed exec.
        if (watcher < 0) {
            ReportAndExit(errPipe[1], errno);
        }
        ::_exit(0);
    }
    const int forkErrno = errno;
    ::close(errPipe[1]);
    if (middle < 0) {
        ::close(errPipe[0]);
        SetErrno(error, kNoWatcher, forkErrno);
        return false;
    }
    // Returns soon, as the middle child exits right after its fork; this collects it.
    WaitForPid(middle);
    // Blocks until the watcher has executed the shell or reported an errno, since it holds the
    // last write end.
    const int watchErrno = ReadChildErrno(errPipe[0]);
    ::close(errPipe[0]);
    if (watchErrno != 0) {
        SetErrno(error, kNoWatcher, watchErrno);
        return false;
    }
    return true;
}

}  // namespace tessora
