// The process launcher on CreateProcessW: argv reaches the program exactly (the command line
// is read back by CommandLineToArgvW), the waits keep their bounds, and a handed-over file is
// removed only once the program has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fakes/system_error_print.h"
#include "platform/command_line.h"
#include "platform/file_names.h"
#include "platform/process.h"
#include "platform/windows/windows_process_launcher.h"
#include "windows_test_support.h"

namespace tessora {
namespace {

using Strings = std::vector<std::string>;

/// argv as CommandLineToArgvW reads `line` (UTF-8 in, UTF-8 out).
Strings SplitLikeWindows(const std::string& line) {
    std::wstring wide;
    EXPECT_TRUE(Utf8ToWide(line, &wide));
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(wide.c_str(), &argc);
    Strings args;
    for (int i = 0; argv != nullptr && i < argc; ++i) {
        args.push_back(WideToUtf8(argv[i]));
    }
    ::LocalFree(argv);
    return args;
}

TEST(WindowsCommandLineTest, CommandLineToArgvWReadsBackEveryArgument) {
    const std::string program = "C:\\Program Files\\Al-Mail\\AlMail.exe";
    const Strings arguments = {
        "plain",
        "",
        "with blank",
        "tab\there",
        "quote\"inside",
        "\"quoted\"",
        "back\\slash",
        "trailing\\",
        "trailing blank\\",
        "two\\\\\"quote",
        "/file:C:\\Temp\\tsr1A.TMP",
        "/file:C:\\My Mail\\tsr\"1\".TMP",
        "/file:C:\\dir\\",
        "/H=C:\\Temp\\tsr1A.TMP",
        "/H=C:\\With Blank\\tsr1A.TMP",
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \\\"",  // "日本語 \""
    };
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument);
        std::string line;
        ASSERT_TRUE(BuildWindowsCommandLine({program, argument}, &line));
        EXPECT_EQ(SplitLikeWindows(line), (Strings{program, argument})) << line;
    }
}

class WindowsLauncherTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(m_scratch.File(L"records")); }

    std::string Echoed() { return test::ReadAll(m_scratch.File(L"records\\argv_echo.txt")); }
    bool WaitEnded(ProcessId process, int limitMs = 10000) {
        return test::WaitUntil([&] { return !m_launcher.IsRunning(process); }, limitMs);
    }

    test::CScratchFolder m_scratch;
    test::CScopedEnv m_record{L"TESSORA_FAKE_RECORD", m_scratch.File(L"records").wstring()};
    CWindowsProcessLauncher m_launcher;
};

TEST_F(WindowsLauncherTest, TheProgramGetsTheAdaptersCommandLineAndEveryArgumentExactly) {
    // "ﾃｽﾄ" in Shift_JIS, and the same in UTF-8 as the program reads it back.
    const std::string sjisName = "\xc3\xbd\xc4";
    const std::string utf8Name = "\xef\xbe\x83\xef\xbd\xbd\xef\xbe\x84";
    const std::string echo = test::HelperPath(L"argv_echo.exe");
    const struct {
        Strings argv;      // as the core gives it (Shift_JIS)
        std::string line;  // what the program gets after its own name (UTF-8)
        Strings expected;  // as the program's CommandLineToArgvW reads it (UTF-8)
    } cases[] = {
        {{echo, "/file:C:\\Temp\\tsr1A.TMP"},
         " /file:\"C:\\Temp\\tsr1A.TMP\"",
         {"/file:C:\\Temp\\tsr1A.TMP"}},
        {{echo, "/H=C:\\Temp\\tsr1A.TMP"}, " /H=C:\\Temp\\tsr1A.TMP", {"/H=C:\\Temp\\tsr1A.TMP"}},
        {{echo, "C:\\My Mail\\" + sjisName + ".txt"},
         " \"C:\\My Mail\\" + utf8Name + ".txt\"",
         {"C:\\My Mail\\" + utf8Name + ".txt"}},
        {{echo, "a\"b", "c\\", "d \\"}, " \"a\\\"b\" c\\ \"d \\\\\"", {"a\"b", "c\\", "d \\"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::filesystem::remove(m_scratch.File(L"records\\argv_echo.txt"));
        SystemError error;
        const ProcessId process = m_launcher.Start(c.argv, &error);
        ASSERT_NE(process, 0) << error;
        ASSERT_TRUE(WaitEnded(process));
        std::string program;
        ASSERT_TRUE(SjisToSystemName(echo, &program));
        const std::string expectedLine = "\"" + program + "\"" + c.line;
        Strings expectedArgs{program};
        expectedArgs.insert(expectedArgs.end(), c.expected.begin(), c.expected.end());
        std::string echoed;
        for (const std::string& arg : expectedArgs) {
            echoed += arg + "\n";
        }
        EXPECT_EQ(Echoed(), expectedLine + "\n--\n" + echoed);
        EXPECT_EQ(m_launcher.LastCommandLine(), expectedLine);
    }
}

TEST_F(WindowsLauncherTest, AProgramThatCannotStartFailsWithTheSystemsReason) {
    const std::string missing = m_scratch.Sjis(L"no such program.exe");
    const std::string notAProgram = m_scratch.Sjis(L"AlMail.exe");
    test::WriteAll(m_scratch.File(L"AlMail.exe"), "MZ not a program");
    for (const Strings& argv : {Strings{missing}, Strings{notAProgram, "/file:x"}}) {
        SCOPED_TRACE(argv[0]);
        SystemError error;
        EXPECT_EQ(m_launcher.Start(argv, &error), 0);
        EXPECT_EQ(error.m_strText, argv[0]);
        EXPECT_FALSE(error.m_strOsReason.empty());
    }
    SystemError error;
    EXPECT_EQ(m_launcher.Start({}, &error), 0);
    EXPECT_FALSE(error.m_strText.empty());
    EXPECT_EQ(m_launcher.Start({"C:\\a\"b.exe"}, &error), 0) << "no Windows name holds a quote";
    // A lead byte without its trail byte has no spelling at all.
    EXPECT_EQ(m_launcher.Start({test::HelperPath(L"argv_echo.exe"), "x\x82"}, &error), 0);
    EXPECT_NE(error.m_strText.find("x\x82"), std::string::npos);
}

TEST_F(WindowsLauncherTest, WaitForInputIdleKeepsItsBounds) {
    // A window program that waits for input: the system's own idle state.
    test::CScopedEnv stay(L"TESSORA_FAKE_STAY_MS", L"3000");
    SystemError error;
    const ProcessId gui = m_launcher.Start({test::HelperPath(L"AlMail.exe")}, &error);
    ASSERT_NE(gui, 0) << error;
    EXPECT_TRUE(m_launcher.WaitForInputIdle(gui, 10000));
    EXPECT_TRUE(m_launcher.IsRunning(gui));

    // A window program that sleeps before its first window: the limit runs out first.
    test::CScopedEnv delay(L"TESSORA_FAKE_DELAY_MS", L"3000");
    const ProcessId slow = m_launcher.Start({test::HelperPath(L"AlMail.exe")}, &error);
    ASSERT_NE(slow, 0) << error;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_launcher.WaitForInputIdle(slow, 300));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(290));
    EXPECT_LT(waited, std::chrono::milliseconds(2500));

    // A program that ends at once: false as soon as it has ended, not at the limit.
    const ProcessId quick = m_launcher.Start({test::HelperPath(L"argv_echo.exe")}, &error);
    ASSERT_NE(quick, 0) << error;
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_launcher.WaitForInputIdle(quick, 20000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(WaitEnded(quick));
    EXPECT_EQ(m_launcher.ExitCode(quick), 0);
    EXPECT_FALSE(m_launcher.WaitForInputIdle(12345678, 100)) << "not started here";
}

TEST_F(WindowsLauncherTest, TheFileGoesOnlyOnceTheProgramHasEnded) {
    test::CScopedEnv stay(L"TESSORA_FAKE_STAY_MS", L"1500");
    const std::string file = m_scratch.Sjis(L"tsr1A.TMP");
    test::WriteAll(m_scratch.File(L"tsr1A.TMP"), "message");
    SystemError error;
    const ProcessId mailer = m_launcher.Start({test::HelperPath(L"AlMail.exe")}, &error);
    ASSERT_NE(mailer, 0) << error;
    ASSERT_TRUE(m_launcher.RemoveFileWhenEnded(mailer, file, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(m_scratch.File(L"tsr1A.TMP"))) << "the mailer still runs";
    ASSERT_TRUE(WaitEnded(mailer));
    EXPECT_TRUE(test::WaitUntil([&] {
        return !std::filesystem::exists(m_scratch.File(L"tsr1A.TMP"));
    })) << "removed by the watcher once the mailer ended";

    // A process that has ended already: removed at once; a file already gone counts as removed.
    test::WriteAll(m_scratch.File(L"tsr2B.TMP"), "message");
    EXPECT_TRUE(m_launcher.RemoveFileWhenEnded(mailer, m_scratch.Sjis(L"tsr2B.TMP"), &error));
    EXPECT_FALSE(std::filesystem::exists(m_scratch.File(L"tsr2B.TMP")));
    EXPECT_TRUE(m_launcher.RemoveFileWhenEnded(mailer, m_scratch.Sjis(L"tsr2B.TMP"), &error));
    EXPECT_FALSE(m_launcher.RemoveFileWhenEnded(98765432, file, &error)) << "not started here";
    EXPECT_FALSE(m_launcher.RemoveFileWhenEnded(mailer, "", &error));
}

}  // namespace
}  // namespace tessora
