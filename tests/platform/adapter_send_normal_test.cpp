// The general mailer's and Denshin8's hand-over through the real launcher: the program gets the
// file name as its one argument, the file goes a second later or when the mailer has ended, and
// a program that cannot be started keeps the message.

#include <gtest/gtest.h>

#include "platform/adapter_send_support.h"

namespace tessora::test {
namespace {

using Argv = std::vector<std::string>;

// Drives the general mailer, kind 100, and Denshin8, kind 3, with a fake program that has no
// window to wait for. For the general mailer the outcome depends on whether a program is set,
// whether it starts, and on m_bRemoveAfterSend. The sleep list shows whether Send paused before it
// left the file to background removal.
class NormalSendTest : public AdapterSendFixture {};

TEST_F(NormalSendTest, TheFileNameIsOneArgumentAndTheFileGoesAfterTheMailerHasIt) {
    // Blanks and both kinds of quotes would break the name apart if it went through a shell or a
    // joined command line.
    const std::string file = Message("tsr 'quoted' \"name\".TMP");
    auto mailer = Make(100);
    mailer->m_strMailerPath = HelperPath("fake_mailer");
    ASSERT_TRUE(mailer->Send(file)) << mailer->GetLastError();
    EXPECT_EQ(ReadArgv(Record("mailer.argv")), (Argv{mailer->m_strMailerPath, file}));
    EXPECT_EQ(ReadAll(Record("mailer.file")), "Subject: hi\r\n\r\nbody\r\n");
    // Exactly one sleep of a second, with no polling for a window before it.
    EXPECT_EQ(m_clock.Sleeps(), std::vector<int>{1000});
    EXPECT_TRUE(WaitUntil([&] { return !Exists(file); }, 5000));
}

TEST_F(NormalSendTest, AMailerStillRunningKeepsTheFileUntilItEnds) {
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "1500");
    const std::string file = Message("tsr20.TMP");
    auto mailer = Make(100);
    mailer->m_strMailerPath = HelperPath("fake_mailer");
    ASSERT_TRUE(mailer->Send(file)) << mailer->GetLastError();
    // The second's pause is over when Send returns, yet the file is still there because the mailer
    // runs on.
    EXPECT_TRUE(Exists(file));
    EXPECT_TRUE(WaitUntil([&] { return !Exists(file); }, 10000));
}

TEST_F(NormalSendTest, AFileThatIsToStayStays) {
    const std::string file = Message("from-mailer.eml");
    auto mailer = Make(100);
    mailer->m_strMailerPath = HelperPath("fake_mailer");
    mailer->m_bRemoveAfterSend = false;
    ASSERT_TRUE(mailer->Send(file));
    EXPECT_EQ(ReadArgv(Record("mailer.argv")), (Argv{mailer->m_strMailerPath, file}));
    // With nothing to remove there is no reason to pause, so Send returns without a sleep.
    EXPECT_TRUE(m_clock.Sleeps().empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(Exists(file));
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);
}

TEST_F(NormalSendTest, AProgramThatCannotBeStartedKeepsTheMessage) {
    const std::string notExecutable = Message("mailer.sh", "#!/bin/sh\nexit 0\n");  // mode 644
    // One path does not exist and the other exists without execute permission. Both must fail in
    // Send itself, with the program named in the error, and not later in the background.
    for (const std::string& program : {m_scratch.File("no mailer"), notExecutable}) {
        SCOPED_TRACE(program);
        const std::string file = Message("tsr21.TMP");
        auto mailer = Make(100);
        mailer->m_strMailerPath = program;
        EXPECT_FALSE(mailer->Send(file));
        EXPECT_TRUE(Exists(file));
        EXPECT_NE(mailer->GetLastError().m_strText.find(program), std::string::npos);
    }
    EXPECT_TRUE(m_clock.Sleeps().empty());
}

// With no program set the flag decides the result: false means the caller owns the file and Send
// succeeds, true means a new message would be lost and Send fails. Neither case removes the file.
TEST_F(NormalSendTest, WithoutProgramTheWrittenFileIsTheHandOver) {
    const std::string own = Message("mutt-host-1000-42");
    auto mailer = Make(100);
    mailer->m_bRemoveAfterSend = false;  // the file the mail program gave
    EXPECT_TRUE(mailer->Send(own));
    EXPECT_TRUE(Exists(own));

    const std::string temp = Message("tsr22.TMP");  // a new message nobody would get
    // The same mailer is used again without setting the flag. This works because the first Send
    // has put it back to true.
    EXPECT_FALSE(mailer->Send(temp));
    EXPECT_TRUE(Exists(temp));
    EXPECT_FALSE(mailer->GetLastError().Empty());
    EXPECT_EQ(StartLog(), "");
}

// Send reports success although a program is set, but it starts nothing, does not pause and leaves
// the file in place.
TEST_F(NormalSendTest, Denshin8TouchesNothing) {
    const std::string file = Message("tsr23.TMP");
    auto mailer = Make(3);
    mailer->m_strMailerPath = HelperPath("fake_mailer");
    EXPECT_TRUE(mailer->Send(file));
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(StartLog(), "");
    EXPECT_TRUE(m_clock.Sleeps().empty());
}

}  // namespace
}  // namespace tessora::test
