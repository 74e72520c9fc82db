/*
 * Starts small helper programs through the process launcher and checks what the children got and
 * how they ended. The fixture points TESSORA_FAKE_RECORD at a scratch folder; the helper mailer
 * leaves its arguments and other findings in files there, and further TESSORA_FAKE_ variables make
 * it stay or stop. A child takes its environment at the start, so those variables have to be set
 * before Start is called. A record is read once the child has ended, as it may be incomplete
 * earlier. The clock that CreateSystemClock makes is tested at the end.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fakes/system_error_print.h"
#include "platform/file_names.h"
#include "platform/posix/posix_process_launcher.h"
#include "platform/system_services.h"
#include "platform/test_support.h"

namespace tessora {
namespace {

using test::CScopedEnv;
using test::CScopedLocale;
using test::CScratchFolder;
using test::ReadAll;
using test::WaitUntil;

using Strings = std::vector<std::string>;

class ProcessLauncherTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_folder.Path().empty()); }

    // Puts the helper's path in front as argv[0]. The list is taken by value, so the caller's
    // stays as it is. Returns 0 when the start failed.
    ProcessId StartMailer(Strings args, SystemError* error = nullptr) {
        args.insert(args.begin(), test::HelperPath("fake_mailer"));
        return m_launcher->Start(args, error);
    }

    bool WaitEnded(ProcessId pid, int limitMs = 10000) {
        return WaitUntil([&] { return !m_launcher->IsRunning(pid); }, limitMs);
    }

    // Must come before m_record, whose initialiser reads the folder's path.
    CScratchFolder m_folder;
    CScopedEnv m_record{"TESSORA_FAKE_RECORD", m_folder.Path().c_str()};
    std::unique_ptr<IProcessLauncher> m_launcher = CreateProcessLauncher();
};

TEST_F(ProcessLauncherTest, AProgramThatCannotRunFailsToStart) {
    const std::string plain = m_folder.File("not-executable");
    test::WriteAll(plain, "#!/bin/sh\nexit 0\n");
    // Gets the execute bit but no header the system knows. execvp would hand such a file to
    // /bin/sh; the launcher must report a failure.
    const std::string garbage = m_folder.File("no-format");
    test::WriteAll(garbage, "\x7f\x01\x02 not a program");
    ::chmod(garbage.c_str(), 0755);

    // Each case must give 0 and fill the error, also where the fault shows itself only when the
    // child tries to execute the program.
    const struct {
        const char* what;
        Strings argv;
    } cases[] = {
        {"missing", {m_folder.File("no-such-program")}},
        {"not executable", {plain}},
        {"no known format", {garbage}},
        {"a folder", {m_folder.Path()}},
        {"not on PATH", {"tessora-no-such-program-here"}},
        {"empty name", {""}},
        {"no argv", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SystemError error;
        EXPECT_EQ(m_launcher->Start(c.argv, &error), 0);
        EXPECT_FALSE(error.Empty());
    }
    EXPECT_EQ(m_launcher->Start({m_folder.File("no-such-program")}, nullptr), 0);
}

TEST_F(ProcessLauncherTest, ArgvReachesTheChildExactly) {
    // The launcher takes Shift_JIS and hands the system's spelling (here UTF-8) to the child.
    CScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.Ok());
    // Blanks, quotes, an empty argument, a line break and shell characters would be split, dropped
    // or expanded if the arguments were ever joined into a command line.
    const struct {
        std::string sjis;
        std::string system;
    } args[] = {
        {"with blank", "with blank"},
        {"\"double quoted\"", "\"double quoted\""},
        {"'single'", "'single'"},
        {"", ""},
        // "漢字表": the last character ends in a backslash byte
        {"\x8a\xbf\x8e\x9a\x95\x5c", "\xe6\xbc\xa2\xe5\xad\x97\xe8\xa1\xa8"},
        {SystemNameToSjis("\xff\xfe raw bytes"), "\xff\xfe raw bytes"},
        {"C:\\Program Files\\Al-Mail\\AlMail.exe", "C:\\Program Files\\Al-Mail\\AlMail.exe"},
        {"$HOME `id` $(id) *", "$HOME `id` $(id) *"},
        {"line\nbreak", "line\nbreak"},
        {"/file:\"C:\\tmp\\tsr1A.TMP\"", "/file:\"C:\\tmp\\tsr1A.TMP\""},
        {"-", "-"},
    };
    Strings sjis;
    Strings expected = {test::HelperPath("fake_mailer")};
    for (const auto& arg : args) {
        sjis.push_back(arg.sjis);
        expected.push_back(arg.system);
    }
    const ProcessId pid = StartMailer(sjis);
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(WaitEnded(pid));
    EXPECT_EQ(test::ReadArgv(m_folder.File("mailer.argv")), expected);
}

TEST_F(ProcessLauncherTest, FindsAProgramOnPath) {
    const std::string folder = std::filesystem::path(test::HelperPath("fake_mailer")).parent_path();
    // The first entry does not exist, so the search has to go on to the next. argv[0] stays the
    // bare name that was passed, not the path that was found.
    CScopedEnv path("PATH", ("/nonexistent:" + folder).c_str());
    const ProcessId pid = m_launcher->Start({"fake_mailer", "x"}, nullptr);
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(WaitEnded(pid));
    EXPECT_EQ(test::ReadArgv(m_folder.File("mailer.argv")), (Strings{"fake_mailer", "x"}));
}

TEST_F(ProcessLauncherTest, OnlyStandardStreamsAreInherited) {
    const int leaked = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
    // Below 3 the descriptor would itself be a standard stream, and its presence in the child
    // would prove nothing.
    ASSERT_GE(leaked, 3);
    CScopedEnv fds("TESSORA_FAKE_FDS", "1");
    const ProcessId pid = StartMailer({});
    ::close(leaked);
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(WaitEnded(pid));
    EXPECT_EQ(ReadAll(m_folder.File("mailer.fds")), "0\n1\n2\n");
}

TEST_F(ProcessLauncherTest, TheChildGetsDefaultSignalHandlingAndNoBlockedSignals) {
    // Ours ignores SIGTERM and blocks SIGUSR1 in the starting thread; the mailer must end on
    // either all the same, as any program started from a shell would.
    struct sigaction ignore {};
    // An ignored signal stays ignored across fork and exec, and the signal mask is inherited as
    // well, so the launcher has to undo both for the child.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGTERM, &ignore, &previous), 0);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigset_t oldMask;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &usr1, &oldMask), 0);
    // Longer than the ten seconds WaitEnded allows, so a mailer that ends in time was ended by its
    // signal.
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "20000");
    const ProcessId ignoring = StartMailer({});
    const ProcessId blocking = StartMailer({});
    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGTERM, &previous, nullptr);
    // Checked after our own signal state is restored, since a failed ASSERT leaves the function at
    // once.
    ASSERT_NE(ignoring, 0);
    ASSERT_NE(blocking, 0);
    ::kill(static_cast<pid_t>(ignoring), SIGTERM);
    ::kill(static_cast<pid_t>(blocking), SIGUSR1);
    EXPECT_TRUE(WaitEnded(ignoring)) << "SIGTERM stayed ignored in the child";
    EXPECT_TRUE(WaitEnded(blocking)) << "SIGUSR1 stayed blocked in the child";
    for (const ProcessId pid : {ignoring, blocking}) {
        if (m_launcher->IsRunning(pid)) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
}

TEST_F(ProcessLauncherTest, EndedProcessesAreReaped) {
    const ProcessId pid = StartMailer({});
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(WaitEnded(pid));
    // Reaped: no /proc entry is left (a zombie would keep one).
    EXPECT_TRUE(
        WaitUntil([&] { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }, 5000));
    EXPECT_FALSE(m_launcher->IsRunning(pid));
}

TEST_F(ProcessLauncherTest, ReadyForInputAfterSettlingWhileRunning) {
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "3000");
    const ProcessId pid = StartMailer({});
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(m_launcher->IsRunning(pid));
    // The limit is far beyond the mailer's three seconds, so a true result has to come from
    // settling. The check below allows 50 ms for coarse timing.
    const long long ms =
        test::TimeMs([&] { EXPECT_TRUE(m_launcher->WaitForInputIdle(pid, 100000)); });
    EXPECT_GE(ms, kInputIdleSettleMs - 50);
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE(WaitEnded(pid));
}

TEST_F(ProcessLauncherTest, TheWaitEndsWhenTheProcessEndsOrTheLimitRunsOut) {
    {
        SCOPED_TRACE("ends at once");
        const ProcessId pid = StartMailer({});
        ASSERT_NE(pid, 0);
        EXPECT_FALSE(m_launcher->WaitForInputIdle(pid, 100000));
        // No polling here: once the wait has seen the end, IsRunning must already agree.
        EXPECT_FALSE(m_launcher->IsRunning(pid));
    }
    {
        SCOPED_TRACE("stopped: never ready, the limit holds");
        CScopedEnv stop("TESSORA_FAKE_STOP", "1");
        const ProcessId pid = StartMailer({});
        ASSERT_NE(pid, 0);
        const long long ms =
            test::TimeMs([&] { EXPECT_FALSE(m_launcher->WaitForInputIdle(pid, 600)); });
        EXPECT_GE(ms, 550);
        EXPECT_LT(ms, 5000);
        // A stopped process still counts as running. It is ended with SIGKILL, because SIGTERM
        // would stay pending until it was continued.
        EXPECT_TRUE(m_launcher->IsRunning(pid));
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        EXPECT_TRUE(WaitEnded(pid));
    }
    {
        SCOPED_TRACE("a limit shorter than the settle time");
        CScopedEnv stay("TESSORA_FAKE_STAY_MS", "2000");
        const ProcessId pid = StartMailer({});
        ASSERT_NE(pid, 0);
        // With a limit of 0 there is no time to settle, so the answer is false although the mailer
        // runs.
        EXPECT_FALSE(m_launcher->WaitForInputIdle(pid, 0));
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        EXPECT_TRUE(WaitEnded(pid));
    }
    EXPECT_FALSE(m_launcher->WaitForInputIdle(0, 100));
    // Our own pid is alive but was not started by this launcher, so it must not be waited for or
    // reported as running.
    EXPECT_FALSE(m_launcher->WaitForInputIdle(::getpid(), 100));  // not started here
    EXPECT_FALSE(m_launcher->IsRunning(::getpid()));
}

TEST_F(ProcessLauncherTest, AProgramLeftRunningDoesNotHoldUpOrCrashTheExit) {
    // The editor ends right after the hand-over while the mailer runs on and the reaping
    // threads still wait; some of them wake during the exit. Several rounds for the timing.
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "30000");
    CPosixProcessLauncher launcher;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const std::string pidFile = m_folder.File("mailer" + std::to_string(round) + ".pid");
        const ProcessId helper = launcher.Start(
            {test::HelperPath("launcher_exit"), pidFile, test::HelperPath("fake_mailer")}, nullptr);
        ASSERT_NE(helper, 0);
        ASSERT_TRUE(WaitUntil([&] { return !launcher.IsRunning(helper); }, 10000))
            << "the exit hangs";
        const int status = launcher.ExitStatus(helper);
        // WIFEXITED is false for an end by signal, so a crash during the exit fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        // The leading 0 keeps std::stol from throwing on an empty file: "" becomes 0 and fails the
        // next check, while "4711" becomes "04711", still read as decimal 4711.
        const pid_t mailer = static_cast<pid_t>(std::stol("0" + ReadAll(pidFile)));
        ASSERT_GT(mailer, 0);
        // Signal 0 sends nothing and just tells whether the process exists.
        EXPECT_EQ(::kill(mailer, 0), 0) << "the mailer did not outlive the exit";
        ::kill(mailer, SIGKILL);
    }
}

TEST_F(ProcessLauncherTest, RemovesTheFileOnlyAfterTheProcessEnded) {
    // A name a shell would misread in every way; the watcher must take it as one path.
    const std::string file =
        m_folder.File("-rf tsr'\"$(touch pwned) `touch pwned2`\n;touch pwned3 .TMP");
    test::WriteAll(file, "message");
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "1500");
    const ProcessId pid = StartMailer({file});
    ASSERT_NE(pid, 0);
    SystemError error;
    ASSERT_TRUE(m_launcher->RemoveFileWhenEnded(pid, file, &error)) << error;
    // The editor exits right after the hand-over: the watcher must not depend on us.
    m_launcher.reset();
    // 500 ms lies inside the mailer's 1500 ms, so the file has to be there still.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(std::filesystem::exists(file)) << "removed while the mailer still ran";
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(file); }, 15000));
    EXPECT_EQ(ReadAll(m_folder.File("mailer.file")), "message");
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("pwned")));
    // A shell's touch would write to the current folder, so that is searched as well as the
    // scratch folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
    EXPECT_FALSE(std::filesystem::exists("pwned3"));
}

TEST_F(ProcessLauncherTest, RemovalAfterTheEndAndItsErrors) {
    const std::string file = m_folder.File("tsrAB.TMP");
    test::WriteAll(file, "message");
    const ProcessId pid = StartMailer({});
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(WaitEnded(pid));
    SystemError error;
    EXPECT_TRUE(m_launcher->RemoveFileWhenEnded(pid, file, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(file));  // ended already: removed at once
    EXPECT_TRUE(m_launcher->RemoveFileWhenEnded(pid, file, &error)) << "already gone is fine";

    test::WriteAll(file, "message");
    error.Clear();
    // A refused pid must leave the file alone, as nothing tells when that process is done with it.
    EXPECT_FALSE(m_launcher->RemoveFileWhenEnded(::getpid(), file, &error));
    EXPECT_FALSE(error.Empty());
    EXPECT_FALSE(m_launcher->RemoveFileWhenEnded(0, file, nullptr));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(m_launcher->RemoveFileWhenEnded(pid, "", nullptr));
}

TEST(SystemClockTest, IsMonotonicAndSleeps) {
    auto clock = CreateSystemClock();
    const auto before = clock->NowMs();
    clock->Sleep(0);
    clock->Sleep(20);
    // No upper bound, since a loaded system may sleep longer than asked.
    EXPECT_GE(clock->NowMs() - before, 20);
}

}  // namespace
}  // namespace tessora
