// Top-level windows through the Win32 calls: found by class, "accepts dropped files" is the
// extended style, commands are WM_COMMAND, and our own registered windows answer them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/system_services.h"
#include "platform/window_bus.h"
#include "platform/windows/windows_window_system.h"
#include "windows_test_support.h"

namespace tessora {
namespace {

// Registers windows of this process, then finds them and sends them commands by class name through
// the same window system. A registration object owns its window: its setter changes the style that
// a lookup reports, and destroying it makes the class unfindable. The last test watches a window
// of another process instead, which has to be polled because it appears, changes and goes in its
// own time.
TEST(WindowsWindowSystemTest, ARegisteredWindowIsFoundAndTakesCommands) {
    CWin32WindowSystem windows;
    // Atomic so that the handler may run on a different thread from the checks below.
    std::atomic<int> last{0};
    std::atomic<int> count{0};
    auto registration = windows.RegisterWindow("Dravena", false, [&](int command) {
        last = command;
        ++count;
    });
    ASSERT_NE(registration, nullptr);
    WindowInfo info;
    ASSERT_TRUE(windows.FindWindow("Dravena", &info));
    EXPECT_FALSE(info.acceptsFiles);
    // A null info asks only whether the window exists.
    EXPECT_TRUE(windows.FindWindow("DRAVENA", nullptr)) << "window classes ignore letter case";
    registration->SetAcceptsFiles(true);
    ASSERT_TRUE(windows.FindWindow("Dravena", &info));
    EXPECT_TRUE(info.acceptsFiles);

    EXPECT_TRUE(windows.SendCommand("Dravena", 40017, 2000));
    EXPECT_EQ(last.load(), 40017) << "the call returns once the command was handled";
    EXPECT_EQ(count.load(), 1);

    // Destroying the registration must take the window away before reset() returns, since the
    // lookup follows without a wait.
    registration.reset();
    EXPECT_FALSE(windows.FindWindow("Dravena", nullptr)) << "gone with its registration";
    EXPECT_FALSE(windows.SendCommand("Dravena", 40017, 500));
}

TEST(WindowsWindowSystemTest, ClassesWithoutAWindowOrASpellingAreNeverFound) {
    CWin32WindowSystem windows;
    EXPECT_FALSE(windows.FindWindow("PGPtray_Hidden_Window", nullptr));
    EXPECT_FALSE(windows.FindWindow("", nullptr));
    // A lead byte without its trail byte has no UTF-16 form, so there is no class name to look up
    // or register. Lookups answer false and registration gives null.
    EXPECT_FALSE(windows.FindWindow("bad\x82", nullptr));
    EXPECT_EQ(windows.RegisterWindow("", true, nullptr), nullptr);
    EXPECT_EQ(windows.RegisterWindow("bad\x82", true, nullptr), nullptr);
}

TEST(WindowsWindowSystemTest, ACommandThatThrowsDoesNotTakeTheWindowDown) {
    auto windows = CreateWindowSystem();
    auto registration =
        windows->RegisterWindow("TessoraThrows", true, [](int) { throw std::runtime_error("no"); });
    ASSERT_NE(registration, nullptr);
    // The answer to the throwing command is left unchecked. What counts is that the exception does
    // not escape, that the window is still there and that it accepts a second command.
    windows->SendCommand("TessoraThrows", 1, 2000);
    EXPECT_TRUE(windows->FindWindow("TessoraThrows", nullptr));
    EXPECT_TRUE(windows->SendCommand("TessoraThrows", 2, 2000));
}

TEST(WindowsWindowSystemTest, AnotherProgramsWindowIsFoundWithItsStyle) {
    test::CScratchFolder scratch;
    // These must be set before the launch, because a process receives its environment when it is
    // created. Each object puts the old value back at the end of the test.
    test::CScopedEnv record(L"TESSORA_FAKE_RECORD", scratch.Path().wstring());
    test::CScopedEnv mode(L"TESSORA_FAKE_ALMAIL", L"16");
    test::CScopedEnv accept(L"TESSORA_FAKE_ACCEPT_AFTER_MS", L"400");
    test::CScopedEnv stay(L"TESSORA_FAKE_STAY_MS", L"3000");
    auto launcher = CreateProcessLauncher();
    CWin32WindowSystem windows;
    // A window of this class left by another program would make the later waits pass or fail for
    // the wrong reason.
    ASSERT_FALSE(windows.FindWindow("almail", nullptr));
    SystemError error;
    const ProcessId almail = launcher->Start({test::HelperPath(L"AlMail.exe")}, &error);
    ASSERT_NE(almail, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return windows.FindWindow("almail", nullptr); }));
    WindowInfo info;
    // A separate wait, because the window can be found before it has the style. Each poll fills
    // info again, so the flag is that of the latest lookup.
    EXPECT_TRUE(test::WaitUntil([&] {
        return windows.FindWindow("almail", &info) && info.acceptsFiles;
    })) << "Al-Mail turns WS_EX_ACCEPTFILES on once it is up";
    // The wait's default bound is 10 seconds, and it ends as soon as a lookup fails.
    EXPECT_TRUE(test::WaitUntil([&] { return !windows.FindWindow("almail", nullptr); }))
        << "its window goes when it ends";
}

}  // namespace
}  // namespace tessora
