// Al-Mail32's hand-over through the real launcher and the session bus: AlMail.exe gets
// "/file:" and the file, Send waits for the ALMail32Class window, and the file goes only once
// the mailer no longer needs it.

#include <gtest/gtest.h>

#include "platform/adapter_send_support.h"

namespace tessora::test {
namespace {

using Argv = std::vector<std::string>;

// Drives the Al-Mail32 adapter, kind 2, against one fake program that is both the mailer and the
// owner of the awaited window. Send starts it with the file, waits for the window and returns
// while the program may still run; removal follows in the background, so the tests poll for it.
// The failing cases check that the message survives and how long Send waited.
class AlMail32SendTest : public AdapterSendFixture {
  protected:
    void SetUp() override {
        AdapterSendFixture::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(NoWindowLeft("ALMail32Class"));
        }
    }
};

TEST_F(AlMail32SendTest, HandsTheFileOverAndRemovesItWhenAlMailHasEnded) {
    // The fake has to outlast Send, because the test first checks that the file is still there and
    // then that it goes.
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "1500");
    const std::string file = Message("tsr1A2B.TMP");
    auto mailer = Make(2);
    mailer->m_strMailerPath = HelperPath("fake_almail32");
    ASSERT_TRUE(mailer->Send(file)) << mailer->GetLastError();

    EXPECT_EQ(ReadArgv(Record("almail32.argv")), (Argv{mailer->m_strMailerPath, "/file:" + file}));
    EXPECT_EQ(ReadAll(Record("almail32.file")), "Subject: hi\r\n\r\nbody\r\n");
    // Read without polling: the record must be complete by the time Send returns.
    EXPECT_EQ(ReadAll(Record("almail32.window")), "registered\n") << "Send waited for the window";
    EXPECT_EQ(m_clock.Sleeps().back(), 1000);
    EXPECT_TRUE(Exists(file)) << "Al-Mail32 still runs and may still read the file";
    EXPECT_TRUE(WaitUntil([&] { return !Exists(file); }, 10000))
        << "removed once the mailer has ended";
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);
}

TEST_F(AlMail32SendTest, AFileThatIsToStayStays) {
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "500");
    const std::string file = Message("reply.txt");
    auto mailer = Make(2);
    mailer->m_strMailerPath = HelperPath("fake_almail32");
    // The flag holds for one Send. It is false for this call and true again afterwards, as the
    // last check shows, so a caller has to clear it before each file that is to stay.
    mailer->m_bRemoveAfterSend = false;
    ASSERT_TRUE(mailer->Send(file)) << mailer->GetLastError();
    EXPECT_EQ(ReadArgv(Record("almail32.argv")), (Argv{mailer->m_strMailerPath, "/file:" + file}));
    EXPECT_TRUE(NoWindowLeft("ALMail32Class"));  // Al-Mail32 has ended: nothing removed it
    EXPECT_TRUE(Exists(file));
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);
}

TEST_F(AlMail32SendTest, AWindowThatNeverComesUpEndsTheWaitAfterThirtySeconds) {
    CScopedEnv noWindow("TESSORA_FAKE_NO_WINDOW", "1");
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "2000");
    m_clock.SkipAll();
    const std::string file = Message("tsr2.TMP");
    auto mailer = Make(2);
    mailer->m_strMailerPath = HelperPath("fake_almail32");
    // Taken after SkipAll and right before Send, so that the difference covers this one wait.
    const std::int64_t start = m_clock.NowMs();
    EXPECT_FALSE(mailer->Send(file));
    const std::int64_t waited = m_clock.NowMs() - start;  // skipped and real time together
    EXPECT_GE(waited, 30000);
    // The upper limit leaves less than 2 s beyond the bound of 30 s for starting the program and
    // for the real time of the wait.
    EXPECT_LT(waited, 32000);
    EXPECT_TRUE(Exists(Record("almail32.argv"))) << "the program was started";
    EXPECT_NE(mailer->GetLastError().m_strText.find("ALMail32Class"), std::string::npos);
    // Removal runs in the background, so a wrong one could come after Send has returned. This real
    // pause gives it time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Exists(file)) << "the message is kept";
}

TEST_F(AlMail32SendTest, NoProgramOrOneThatCannotRunKeepsTheFileAtOnce) {
    // Written as an ordinary file without execute permission, so the path exists but the system
    // refuses to run it.
    const std::string notExecutable = Message("AlMail.exe", "MZ not a program here");
    for (const std::string& program :
         {std::string(), m_scratch.File("no such AlMail.exe"), notExecutable}) {
        SCOPED_TRACE(program);
        const std::string file = Message("tsr3.TMP");
        auto mailer = Make(2);
        mailer->m_strMailerPath = program;
        // Measures real time, which a shortened wait would hardly show. The empty sleep list after
        // the loop is the stricter proof that none of the three programs led to a wait.
        const long long ms = TimeMs([&] { EXPECT_FALSE(mailer->Send(file)); });
        EXPECT_LT(ms, 5000) << "no wait for a window";
        EXPECT_TRUE(Exists(file));
        EXPECT_FALSE(mailer->GetLastError().Empty());
    }
    EXPECT_TRUE(m_clock.Sleeps().empty());
    EXPECT_EQ(StartLog(), "");
}

}  // namespace
}  // namespace tessora::test
