// Al-Mail16's hand-over through the real launcher and the session bus: AlMail.exe is started
// only when no "almail" window exists, Send waits until that window accepts dropped files, then
// AlSend.exe gets "/H=" and the file.

#include <gtest/gtest.h>

#include "platform/adapter_send_support.h"

namespace tessora::test {
namespace {

using Argv = std::vector<std::string>;

class AlMail16SendTest : public AdapterSendFixture {
  protected:
    // GTEST_SKIP in the base SetUp leaves just that function, so IsSkipped has to be asked here.
    // Without the check NoWindowLeft would use m_windows while it is still null.
    void SetUp() override {
        AdapterSendFixture::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(NoWindowLeft("almail"));
        }
    }

    // The mailer path is the sender that gets the file, and the exec path is the program whose
    // window is awaited. The mailer holds raw pointers to the fixture's services and must not
    // outlive the fixture.
    std::unique_ptr<CMailer> Mailer() {
        auto mailer = Make(1);
        mailer->m_strMailerPath = HelperPath("fake_alsend");
        mailer->m_strExecPath = HelperPath("fake_almail16");
        return mailer;
    }
};

TEST_F(AlMail16SendTest, AlMailRunningAlreadyOnlyAlSendIsStarted) {
    ProcessId running = 0;
    {
        CScopedEnv name("TESSORA_FAKE_NAME", "running");
        CScopedEnv delay("TESSORA_FAKE_DELAY_MS", "0");
        CScopedEnv stay("TESSORA_FAKE_STAY_MS", "1000");
        running = m_launcher->Start({HelperPath("fake_almail16")}, nullptr);
        ASSERT_NE(running, 0);
        // Send must find the window in place, or it would start a second Al-Mail and the log would
        // show "almail16". The block ends before Send, so these settings are meant for this one
        // process and not for AlSend.
        ASSERT_TRUE(WaitUntil([&] { return Exists(Record("running.window")); }));
    }
    const std::string file = Message("my message.txt");
    auto mailer = Mailer();
    ASSERT_TRUE(mailer->Send(file)) << mailer->GetLastError();
    EXPECT_EQ(StartLog(), "running\nalsend\n");
    // The blank in "my message.txt" must not split the argument. The extra parentheses keep the
    // commas inside the braces from separating macro arguments.
    EXPECT_EQ(ReadArgv(Record("alsend.argv")), (Argv{mailer->m_strMailerPath, "/H=" + file}));
    EXPECT_EQ(ReadAll(Record("alsend.file")), "Subject: hi\r\n\r\nbody\r\n");
    EXPECT_TRUE(WaitUntil([&] { return !Exists(file); }, 5000)) << "AlSend has ended";
    EXPECT_TRUE(NoWindowLeft("almail"));
}

TEST_F(AlMail16SendTest, AlMailIsStartedAndWaitedForUntilItAcceptsFiles) {
    CScopedEnv delay("TESSORA_FAKE_DELAY_MS", "400");
    const std::string file = Message("tsr10.TMP");
    auto mailer = Mailer();
    ASSERT_TRUE(mailer->Send(file)) << mailer->GetLastError();
    EXPECT_EQ(StartLog(), "almail16\nalsend\n");
    // Al-Mail itself is started without arguments; the file name goes to AlSend alone.
    EXPECT_EQ(ReadArgv(Record("almail16.argv")), Argv{mailer->m_strExecPath});
    EXPECT_EQ(ReadArgv(Record("alsend.argv")), (Argv{mailer->m_strMailerPath, "/H=" + file}));
    EXPECT_EQ(m_clock.Sleeps().back(), 1000);
    EXPECT_TRUE(WaitUntil([&] { return !Exists(file); }, 5000));
}

TEST_F(AlMail16SendTest, FailuresBeforeTheHandOverKeepTheFileAndStartNoAlSend) {
    const struct {
        const char* name;
        const char* accepts;  // TESSORA_FAKE_ACCEPTS
        const char* stayMs;   // TESSORA_FAKE_STAY_MS
        bool missingAlMail;
    } cases[] = {
        {"the window closes while it is waited for", "0", "300", false},
        {"AlMail.exe cannot be started", "1", "0", true},
        {"the window never accepts files (the 30 s bound)", "0", "3000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Records of an earlier case would make the check for "alsend.argv" meaningless, and SetUp
        // makes the folder just once.
        std::filesystem::remove_all(Records());
        std::filesystem::create_directories(Records());
        CScopedEnv accepts("TESSORA_FAKE_ACCEPTS", c.accepts);
        CScopedEnv stay("TESSORA_FAKE_STAY_MS", c.stayMs);
        CScopedEnv delay("TESSORA_FAKE_DELAY_MS", "0");
        // The clock is shared by the cases and nothing here turns SkipAll off again, so this case
        // stands last. The first case needs real time, in which the fake's 300 ms can run out.
        if (std::string(c.stayMs) == "3000") {
            m_clock.SkipAll();  // the 30 s bound runs out at once
        }
        const std::string file = Message("tsr11.TMP");
        auto mailer = Mailer();
        if (c.missingAlMail) {
            mailer->m_strExecPath = m_scratch.File("no AlMail.exe");
        }
        EXPECT_FALSE(mailer->Send(file));
        EXPECT_FALSE(Exists(Record("alsend.argv")));
        EXPECT_TRUE(Exists(file));
        EXPECT_FALSE(mailer->GetLastError().Empty());
        // The fake Al-Mail must be gone before the next case looks for its window.
        EXPECT_TRUE(NoWindowLeft("almail"));
    }
}

TEST_F(AlMail16SendTest, AlSendThatCannotRunKeepsTheFile) {
    CScopedEnv delay("TESSORA_FAKE_DELAY_MS", "0");
    const std::string file = Message("tsr12.TMP");
    auto mailer = Mailer();
    mailer->m_strMailerPath = m_scratch.File("no AlSend.exe");
    EXPECT_FALSE(mailer->Send(file));
    // Al-Mail was started and waited for before the missing AlSend was found out, so the log holds
    // one entry.
    EXPECT_EQ(StartLog(), "almail16\n");
    EXPECT_TRUE(Exists(file));
    EXPECT_NE(mailer->GetLastError().m_strText.find("no AlSend.exe"), std::string::npos);
}

}  // namespace
}  // namespace tessora::test
