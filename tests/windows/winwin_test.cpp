// tessora-winwin.exe, the helper Tessora on Linux runs inside a Wine prefix: it starts a
// program with the exact command line it is given and reports on a status file, and it answers
// window lookups line by line.
#include <gtest/gtest.h>

#include <string>

#include "platform/command_line.h"
#include "platform/system_services.h"
#include "platform/window_bus.h"
#include "windows_test_support.h"

namespace tessora {
namespace {

// Runs the helper program in its two modes and checks its answers from outside. With --windows,
// CHelper keeps one helper alive on a pair of pipes and Ask() exchanges one line for one line,
// with class names sent as hexadecimal text. With --run, the helper gets a status file and a
// complete command line as single arguments, and the test then reads its exit code, the status
// file and what the started program recorded. The tests need the helper and argv_echo.exe in the
// folder of the test program.
std::wstring Winwin() {
    return RunningProgramFolder() + L"tessora-winwin.exe";
}

/// A started helper with pipes on its standard input and output.
class CHelper {
  public:
    // Both pipes are created inheritable, then the parent's ends are taken out of inheritance. If
    // the child also held the write end of its own input, closing m_toChild would never give it an
    // end of input. The child's ends are closed here once it has its copies, so a read fails
    // instead of hanging when the helper dies.
    CHelper() {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE childIn = nullptr;
        HANDLE childOut = nullptr;
        ::CreatePipe(&childIn, &m_toChild, &inherit, 0);
        ::CreatePipe(&m_fromChild, &childOut, &inherit, 0);
        ::SetHandleInformation(m_toChild, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(m_fromChild, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = childOut;
        // A writable string, because CreateProcessW may modify the command line buffer it is
        // given. The quotes keep a folder name with spaces in one argument.
        std::wstring line = L"\"" + Winwin() + L"\" --windows";
        m_bStarted = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &m_info);
        ::CloseHandle(childIn);
        ::CloseHandle(childOut);
    }
    // The order matters: closing the input comes first, since waiting before it would only use up
    // the 5 seconds. The wait is bounded so that a stuck helper cannot hang the tests.
    ~CHelper() {
        ::CloseHandle(m_toChild);  // the helper ends with its input
        if (m_bStarted) {
            ::WaitForSingleObject(m_info.hProcess, 5000);
            ::CloseHandle(m_info.hProcess);
            ::CloseHandle(m_info.hThread);
        }
        ::CloseHandle(m_fromChild);
    }
    CHelper(const CHelper&) = delete;
    CHelper& operator=(const CHelper&) = delete;

    bool Started() const { return m_bStarted; }
    // Sends one line and blocks until a whole line or the end of the pipe arrives. Calls must
    // therefore alternate strictly, one answer for each request.
    std::string Ask(const std::string& request) {
        const std::string line = request + "\n";
        ::DWORD written = 0;
        ::WriteFile(m_toChild, line.data(), static_cast<::DWORD>(line.size()), &written, nullptr);
        std::string answer;
        char c = 0;
        ::DWORD got = 0;
        // Reading byte by byte stops exactly at the line end, so nothing of a later answer is
        // swallowed. "1 0\r\n" becomes "1 0", and a closed pipe gives what had arrived so far.
        while (::ReadFile(m_fromChild, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
            if (c != '\r') {
                answer += c;
            }
        }
        return answer;
    }

  private:
    HANDLE m_toChild = nullptr;
    HANDLE m_fromChild = nullptr;
    PROCESS_INFORMATION m_info{};
    bool m_bStarted = false;
};

// Two upper-case digits for each byte, so "Te" becomes "5465". The cast to unsigned char keeps
// bytes from 0x80 up from turning into negative indexes.
std::string Hex(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (char c : text) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return hex;
}

TEST(WinwinTest, WindowLookupsAreAnsweredLineByLine) {
    auto windows = CreateWindowSystem();
    int received = 0;
    auto registration = windows->RegisterWindow("TessoraWinwinTest", false,
                                                [&](int command) { received = command; });
    ASSERT_NE(registration, nullptr);
    CHelper helper;
    ASSERT_TRUE(helper.Started());
    // The first figure says that the window was found, the second whether it accepts dropped
    // files. The second changes to 1 below, once the style is set.
    EXPECT_EQ(helper.Ask("find " + Hex("TessoraWinwinTest")), "1 0");
    registration->SetAcceptsFiles(true);
    EXPECT_EQ(helper.Ask("find " + Hex("TessoraWinwinTest")), "1 1");
    EXPECT_EQ(helper.Ask("command " + Hex("TessoraWinwinTest") + " 40018 2000"), "1");
    // Checked right after the answer, so the helper may reply only when the handler has run.
    EXPECT_EQ(received, 40018);
    EXPECT_EQ(helper.Ask("find " + Hex("NoSuchClassHere")), "0");
    EXPECT_EQ(helper.Ask("command " + Hex("NoSuchClassHere") + " 1 500"), "0");
    // Bad requests get the same "0" as a failed lookup, so the exchange stays in step after them.
    EXPECT_EQ(helper.Ask("find zz"), "0") << "not hexadecimal";
    EXPECT_EQ(helper.Ask("bogus"), "0");
}

TEST(WinwinTest, RunStartsTheExactCommandLineAndReportsOnTheStatusFile) {
    test::CScratchFolder scratch;
    test::CScopedEnv record(L"TESSORA_FAKE_RECORD", scratch.Path().wstring());
    // Set in this process and passed down by inheritance, through the helper to the program it
    // starts.
    test::CScopedEnv status(L"TESSORA_FAKE_EXIT", L"7");
    const std::string echo = WideToUtf8(RunningProgramFolder() + L"argv_echo.exe");
    // The adapter's own form, which "wine PROGRAM ARGS" would quote anew.
    const std::string line = "\"" + echo + "\" /file:\"C:\\My Mail\\tsr1.TMP\"";
    const std::wstring statusFile = scratch.File(L"run.status").wstring();
    std::string helperLine;
    // The whole inner command line, with its own quotes and spaces, becomes one argument of the
    // helper. BuildWindowsCommandLine has to quote it so that the helper gets back exactly the
    // text in line.
    ASSERT_TRUE(BuildWindowsCommandLine(
        {WideToUtf8(Winwin()), "--run", WideToUtf8(statusFile), line}, &helperLine));
    long exitCode = 0;
    std::wstring wide;
    ASSERT_TRUE(Utf8ToWide(helperLine, &wide));
    test::RunForOutput(wide, &exitCode);
    EXPECT_EQ(exitCode, 7) << "the helper ends with the program's exit code";
    const std::string echoed = test::ReadAll(scratch.File(L"argv_echo.txt"));
    // The first line of the record is compared whole, so a moved or added quote anywhere would
    // fail.
    EXPECT_EQ(echoed.substr(0, echoed.find('\n')), line);
    // "started\n" is 8 characters. Only the beginning is compared, so later text in the file does
    // not matter.
    EXPECT_EQ(test::ReadAll(statusFile).substr(0, 8), "started\n");

    // A program that cannot start: "failed" with the system's reason, and no program ran.
    const std::wstring failedFile = scratch.File(L"failed.status").wstring();
    ASSERT_TRUE(BuildWindowsCommandLine({WideToUtf8(Winwin()), "--run", WideToUtf8(failedFile),
                                         "\"C:\\no such\\AlMail.exe\" /file:\"x\""},
                                        &helperLine));
    ASSERT_TRUE(Utf8ToWide(helperLine, &wide));
    test::RunForOutput(wide, &exitCode);
    // The helper itself did start, as RunForOutput would otherwise give -1. This code stands for
    // its failure to start the program.
    EXPECT_EQ(exitCode, 126);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The reason after it depends on the system.
    EXPECT_EQ(test::ReadAll(failedFile).rfind("failed ", 0), 0u) << test::ReadAll(failedFile);
}

}  // namespace
}  // namespace tessora
