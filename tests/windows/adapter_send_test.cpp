// The Al-Mail hand-overs against the real Win32 calls: the adapters start the fake AlMail.exe
// and AlSend.exe with their command lines, wait for the window classes, and keep or remove
// the message file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/mailers/mailer.h"
#include "core/mailers/mailer_factory.h"
#include "core/mailers/mailer_services.h"
#include "fakes/fake_mailer_ui.h"
#include "fakes/shortcut_clock.h"
#include "fakes/system_error_print.h"
#include "platform/file_names.h"
#include "platform/process.h"
#include "platform/system_services.h"
#include "platform/window_bus.h"
#include "windows_test_support.h"

namespace tessora {
namespace {

// Sends message files through mailers from the factory, with only the clock and the user interface
// replaced by test versions. Environment variables set in each test steer the fake programs, which
// leave records in the scratch folder. The tests then look at those records, the mailer's last
// error and whether the message file is still there. Kind 2 hands the file to AlMail.exe itself;
// kind 1 starts AlMail.exe if it is not running and passes the file to AlSend.exe.
class WindowsAdapterSendTest : public ::testing::Test {
  protected:
    // The fakes write into the records folder but do not create it, so it has to exist before one
    // starts.
    void SetUp() override {
        std::filesystem::create_directories(m_scratch.File(L"records"));
        // No fake of an earlier test may still be up.
        ASSERT_TRUE(test::WaitUntil([&] {
            return !m_windows->FindWindow("ALMail32Class", nullptr) &&
                   !m_windows->FindWindow("almail", nullptr);
        }));
    }

    // The services carry plain pointers to the fixture's members, so a mailer must not outlive the
    // fixture; the tests keep it in a local.
    std::unique_ptr<CMailer> Make(DWORD kind) {
        MailerServices services;
        services.launcher = m_launcher.get();
        services.windows = m_windows.get();
        services.clock = &m_clock;
        services.files = m_files.get();
        services.ui = &m_ui;
        return CreateMailer(kind, services);
    }

    /// A message file in the scratch folder; its Shift_JIS path.
    std::string Message(const std::wstring& name) {
        test::WriteAll(m_scratch.File(name), "Subject: hi\r\n\r\nbody\r\n");
        return m_scratch.Sjis(name);
    }
    bool Exists(const std::wstring& name) const {
        return std::filesystem::exists(m_scratch.File(name));
    }
    std::string Record(const std::wstring& name) const {
        return test::ReadAll(m_scratch.File(L"records\\" + name));
    }
    /// The pieces one after another (written out so that GCC 12 does not warn falsely about
    /// chains of + on strings).
    static std::string Cat(std::initializer_list<std::string> pieces) {
        std::string out;
        for (const std::string& piece : pieces) {
            out += piece;
        }
        return out;
    }
    /// The path as the fake reads it back (UTF-8).
    static std::string Utf8(const std::string& sjis) {
        std::string utf8;
        EXPECT_TRUE(SjisToSystemName(sjis, &utf8));
        return utf8;
    }

    test::CScratchFolder m_scratch;
    test::CScopedEnv m_record{L"TESSORA_FAKE_RECORD", m_scratch.File(L"records").wstring()};
    test::CShortcutClock m_clock;
    testing::FakeMailerUi m_ui;
    std::unique_ptr<IProcessLauncher> m_launcher = CreateProcessLauncher();
    std::unique_ptr<IWindowSystem> m_windows = CreateWindowSystem();
    std::unique_ptr<IFileSystem> m_files = CreateFileSystem();
};

TEST_F(WindowsAdapterSendTest, AlMail32GetsFileInQuotesAndTheFileGoesWhenItHasEnded) {
    // The fake opens its window after 300 ms and closes it 1500 ms later. The first span makes
    // Send wait; the second keeps the program alive while the test checks that the file still
    // exists.
    test::CScopedEnv stay(L"TESSORA_FAKE_STAY_MS", L"1500");
    test::CScopedEnv delay(L"TESSORA_FAKE_DELAY_MS", L"300");
    const std::string file = Message(L"tsr1A2B.TMP");
    auto mailer = Make(2);
    mailer->m_strMailerPath = test::HelperPath(L"AlMail.exe");
    ASSERT_TRUE(mailer->Send(file)) << mailer->GetLastError();

    // The quotes enclose the path and not the option, yet CommandLineToArgvW reads both as one
    // argument, which is where the fake finds the name.
    EXPECT_EQ(Record(L"almail32.cmdline"),
              Cat({"\"", Utf8(mailer->m_strMailerPath), "\" /file:\"", Utf8(file), "\""}))
        << "the command line \"%s\" /file:\"%s\"";
    EXPECT_EQ(Record(L"almail32.file"), "Subject: hi\r\n\r\nbody\r\n");
    EXPECT_EQ(Record(L"almail32.window"), "registered\n") << "Send waited for the window";
    EXPECT_EQ(m_clock.Sleeps().back(), 1000);
    EXPECT_TRUE(Exists(L"tsr1A2B.TMP")) << "Al-Mail32 still runs and may still read the file";
    // The file goes after Send has returned, so the test has to poll for it.
    EXPECT_TRUE(test::WaitUntil([&] { return !Exists(L"tsr1A2B.TMP"); }))
        << "removed once the mailer has ended";
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);
}

TEST_F(WindowsAdapterSendTest, AlMail32WithoutItsWindowKeepsTheFileAfterTheBoundedWait) {
    // The fake sleeps 1000 ms and exits without creating a window, so the class never turns up.
    test::CScopedEnv noWindow(L"TESSORA_FAKE_NO_WINDOW", L"1");
    test::CScopedEnv stay(L"TESSORA_FAKE_STAY_MS", L"1000");
    m_clock.SkipAll();
    const std::string file = Message(L"tsr2.TMP");
    auto mailer = Make(2);
    mailer->m_strMailerPath = test::HelperPath(L"AlMail.exe");
    const std::int64_t start = m_clock.NowMs();
    EXPECT_FALSE(mailer->Send(file));
    const std::int64_t waited = m_clock.NowMs() - start;
    // Both times come from the clock the mailer was given, so the 30 to 40 seconds are measured on
    // that clock.
    EXPECT_GE(waited, 30000);
    EXPECT_LT(waited, 40000);
    EXPECT_NE(mailer->GetLastError().m_strText.find("ALMail32Class"), std::string::npos);
    EXPECT_TRUE(Exists(L"tsr2.TMP")) << "the message is kept";

    // A new mailer, so that the error checked below cannot be left over from the timeout above.
    auto missing = Make(2);
    missing->m_strMailerPath = m_scratch.Sjis(L"no AlMail.exe");
    EXPECT_FALSE(missing->Send(file));
    EXPECT_FALSE(missing->GetLastError().m_strOsReason.empty()) << "the system's reason";
    EXPECT_TRUE(Exists(L"tsr2.TMP"));
}

TEST_F(WindowsAdapterSendTest, AlMail16IsStartedThenAlSendGetsTheFileAfterH) {
    test::CScopedEnv mode(L"TESSORA_FAKE_ALMAIL", L"16");
    // The window appears without WS_EX_ACCEPTFILES and gains it after 500 ms. It closes 2500 ms
    // after opening, which leaves about two seconds for both hand-overs, as the second one needs
    // it still up.
    test::CScopedEnv accept(L"TESSORA_FAKE_ACCEPT_AFTER_MS", L"500");
    test::CScopedEnv stay(L"TESSORA_FAKE_STAY_MS", L"2500");
    const std::string file = Message(L"tsr3C.TMP");
    auto mailer = Make(1);
    mailer->m_strMailerPath = test::HelperPath(L"AlSend.exe");
    mailer->m_strExecPath = test::HelperPath(L"AlMail.exe");
    ASSERT_TRUE(mailer->Send(file)) << mailer->GetLastError();

    EXPECT_EQ(Record(L"log"), "almail16\nalsend\n");
    EXPECT_EQ(Record(L"almail16.cmdline"), Cat({"\"", Utf8(mailer->m_strExecPath), "\""}));
    EXPECT_EQ(Record(L"alsend.cmdline"),
              Cat({"\"", Utf8(mailer->m_strMailerPath), "\" /H=", Utf8(file)}))
        << "the command line \"%s\" /H=%s";
    EXPECT_EQ(Record(L"alsend.file"), "Subject: hi\r\n\r\nbody\r\n");
    EXPECT_FALSE(Exists(L"tsr3C.TMP")) << "AlSend has ended: removed after the second";

    // Al-Mail is running now: only AlSend.exe is started.
    std::filesystem::remove(m_scratch.File(L"records\\log"));
    const std::string second = Message(L"tsr4D.TMP");
    ASSERT_TRUE(mailer->Send(second)) << mailer->GetLastError();
    EXPECT_EQ(Record(L"log"), "alsend\n");
}

TEST_F(WindowsAdapterSendTest, AlMail16WhoseWindowNeverAcceptsFilesKeepsTheFile) {
    test::CScopedEnv mode(L"TESSORA_FAKE_ALMAIL", L"16");
    // With -1 the fake sets no accept timer: its window exists but never gets the flag, so finding
    // the window must not be enough for Send to go on.
    test::CScopedEnv accept(L"TESSORA_FAKE_ACCEPT_AFTER_MS", L"-1");
    test::CScopedEnv stay(L"TESSORA_FAKE_STAY_MS", L"1500");
    m_clock.SkipAll();
    const std::string file = Message(L"tsr5.TMP");
    auto mailer = Make(1);
    mailer->m_strMailerPath = test::HelperPath(L"AlSend.exe");
    mailer->m_strExecPath = test::HelperPath(L"AlMail.exe");
    EXPECT_FALSE(mailer->Send(file));
    EXPECT_EQ(Record(L"log"), "almail16\n") << "AlSend.exe is never started";
    EXPECT_TRUE(Exists(L"tsr5.TMP"));
    EXPECT_FALSE(mailer->GetLastError().m_strText.empty());
}

}  // namespace
}  // namespace tessora
