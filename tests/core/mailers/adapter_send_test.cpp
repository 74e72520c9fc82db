// The adapters' own hand-over steps with fake services: argv, the bounded window waits and
// what happens to the file. The clock does not sleep; windows come and go at set times on it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/mailers/mailer.h"
#include "core/mailers/mailer_factory.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

using Argv = std::vector<std::string>;

// A window of one class that exists from `appearAt` until `vanishAt` on the fake clock and
// accepts dropped files from `acceptAt`; times < 0 mean never.
class TimedWindows : public IWindowSystem {
  public:
    explicit TimedWindows(testing::FakeClock& clock) : m_clock(clock) {}
    // The window exists from appearAt up to, but not including, vanishAt. With 700 and -1 it is
    // missing at 699 and there from 700 on. While it is missing, info is left untouched.
    bool FindWindow(std::string_view windowClass, WindowInfo* info) override {
        // Recorded before any test, so a lookup that finds nothing counts too; an empty list shows
        // that the adapter did not look for a window at all.
        lookups.emplace_back(windowClass);
        const auto now = m_clock.NowMs();
        if (windowClass != cls || appearAt < 0 || now < appearAt ||
            (vanishAt >= 0 && now >= vanishAt)) {
            return false;
        }
        if (info) {
            info->acceptsFiles = acceptAt >= 0 && now >= acceptAt;
        }
        return true;
    }
    bool SendCommand(std::string_view, int, int) override { return false; }
    std::unique_ptr<IWindowRegistration> RegisterWindow(std::string_view, bool,
                                                        std::function<void(int)>) override {
        return nullptr;
    }

    std::string cls;
    long appearAt = -1;
    long vanishAt = -1;
    long acceptAt = -1;
    std::vector<std::string> lookups;

  private:
    // Refers to the clock inside the fixture's fakes. Assigning a new FakeServices to fakes resets
    // that clock in place, so the reference stays valid.
    testing::FakeClock& m_clock;
};

class AdapterSendTest : public ::testing::Test {
  protected:
    std::unique_ptr<CMailer> Make(DWORD kind) {
        MailerServices services = fakes.Bundle();
        // The timed windows replace the window system that the bundle brings, so that the
        // adapters' waits depend on the fake clock.
        services.windows = &windows;
        return CreateMailer(kind, services);
    }
    int TotalSleep() const {
        int total = 0;
        for (int ms : fakes.clock.sleeps) {
            total += ms;
        }
        return total;
    }

    testing::FakeServices fakes;
    // Declared after fakes, because it binds to fakes.clock when it is constructed.
    TimedWindows windows{fakes.clock};
};

TEST_F(AdapterSendTest, AlMail32HandsOverWithFileSwitchAndWaitsForItsWindow) {
    windows.cls = "ALMail32Class";
    windows.appearAt = 700;  // comes up while the editor waits
    auto mailer = Make(2);
    mailer->m_strMailerPath = "/opt/Al-Mail32/AlMail.exe";
    ASSERT_TRUE(mailer->Send("/tmp/tsr1.TMP")) << mailer->GetLastError();
    EXPECT_EQ(fakes.launcher.started,
              (std::vector<Argv>{{"/opt/Al-Mail32/AlMail.exe", "/file:/tmp/tsr1.TMP"}}));
    // The window is found at 700 at the earliest and a pause of 1000 follows, so the file goes at
    // 1700 or later. The last recorded sleep is that pause.
    EXPECT_GE(fakes.clock.now, 700 + 1000) << "the removal waits a second after the window";
    EXPECT_EQ(fakes.clock.sleeps.back(), 1000);
    EXPECT_EQ(fakes.files.removed, std::vector<std::string>{"/tmp/tsr1.TMP"});
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);
}

TEST_F(AdapterSendTest, AlMail32WindowThatNeverComesUpFailsAfterThirtySeconds) {
    windows.cls = "ALMail32Class";  // never appears
    auto mailer = Make(2);
    mailer->m_strMailerPath = "AlMail.exe";
    EXPECT_FALSE(mailer->Send("/tmp/tsr2.TMP"));
    // The wait takes at least 30 seconds and less than one second more. Without a limit it would
    // not end, since this window does not appear however far the clock moves.
    EXPECT_GE(TotalSleep(), 30000);
    EXPECT_LT(TotalSleep(), 31000);
    EXPECT_TRUE(fakes.files.removed.empty()) << "the message is kept";
    EXPECT_TRUE(fakes.launcher.removeWhenEnded.empty());
    EXPECT_NE(mailer->GetLastError().m_strText.find("ALMail32Class"), std::string::npos);
    EXPECT_NE(mailer->GetLastError().m_strText.find("/tmp/tsr2.TMP"), std::string::npos);
}

TEST_F(AdapterSendTest, AlMail32WithoutProgramOrWhenItCannotStartKeepsTheFile) {
    windows.cls = "ALMail32Class";
    // The window is there from the start, so a failure below cannot come from waiting for it.
    windows.appearAt = 0;
    auto mailer = Make(2);
    EXPECT_FALSE(mailer->Send("/tmp/tsr3.TMP"));  // empty MailerPath
    EXPECT_TRUE(fakes.launcher.started.empty());
    EXPECT_TRUE(windows.lookups.empty()) << "no wait at all";
    EXPECT_TRUE(fakes.clock.sleeps.empty());

    mailer->m_strMailerPath = "/no/AlMail.exe";
    fakes.launcher.failStart = true;
    EXPECT_FALSE(mailer->Send("/tmp/tsr3.TMP"));
    EXPECT_TRUE(windows.lookups.empty());
    EXPECT_TRUE(fakes.files.removed.empty());
    EXPECT_FALSE(mailer->GetLastError().Empty());
}

TEST_F(AdapterSendTest, AlMail16AlreadyRunningStartsOnlyAlSend) {
    windows.cls = "almail";
    // The window is found at the first look, so the program in m_strExecPath is not started.
    // acceptAt stays at -1: a mailer that already runs is not waited for until it accepts files.
    windows.appearAt = 0;
    auto mailer = Make(1);
    mailer->m_strMailerPath = "C:\\Al-Mail\\AlSend.exe";
    mailer->m_strExecPath = "C:\\Al-Mail\\AlMail.exe";
    ASSERT_TRUE(mailer->Send("/tmp/my message.txt")) << mailer->GetLastError();
    EXPECT_EQ(fakes.launcher.started,
              (std::vector<Argv>{{"C:\\Al-Mail\\AlSend.exe", "/H=/tmp/my message.txt"}}));
    // The single sleep is the pause before the file is removed.
    EXPECT_EQ(fakes.clock.sleeps, std::vector<int>{1000});
    EXPECT_EQ(fakes.files.removed, std::vector<std::string>{"/tmp/my message.txt"});
}

TEST_F(AdapterSendTest, AlMail16StartsAlMailAndWaitsUntilItAcceptsFiles) {
    windows.cls = "almail";
    // At 1500 the window exists but refuses files, so finding it is not enough; the wait goes on
    // until 4000.
    windows.appearAt = 1500;  // after the start, first without accepting files
    windows.acceptAt = 4000;
    auto mailer = Make(1);
    mailer->m_strMailerPath = "AlSend.exe";
    mailer->m_strExecPath = "AlMail.exe";
    mailer->m_bRemoveAfterSend = false;  // the mailer's own file stays
    ASSERT_TRUE(mailer->Send("/home/u/reply.txt")) << mailer->GetLastError();
    EXPECT_EQ(fakes.launcher.started,
              (std::vector<Argv>{{"AlMail.exe"}, {"AlSend.exe", "/H=/home/u/reply.txt"}}));
    EXPECT_GE(fakes.clock.now, 4000);
    // The upper limit leaves 200 ms for the step between two looks. It also shows that the pause
    // of 1000 is left out when the file is not removed.
    EXPECT_LT(fakes.clock.now, 4200);
    EXPECT_TRUE(fakes.files.removed.empty());
    // The flag holds for one hand-over and is true again for the next message.
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);
}

TEST_F(AdapterSendTest, AlMail16WaitFailuresKeepTheFileAndStartNoAlSend) {
    const struct {
        const char* name;
        long appearAt, vanishAt, acceptAt;
        bool failStart;
        // The least time slept before giving up: the full 30 seconds for a window that does not
        // come or does not accept files, but 2000 for one that closes, since the wait then ends
        // early.
        int minWait;
    } cases[] = {
        {"never accepts files", 0, -1, -1, false, 30000},
        {"never shows a window", -1, -1, -1, false, 30000},
        {"window closes while waited for", 0, 2000, -1, false, 2000},
        {"AlMail.exe cannot be started", 0, -1, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the sleeps and starts of the previous row and sets the clock back, as the times
        // in the table count from the start of a row.
        fakes = testing::FakeServices();
        windows.cls = "almail";
        windows.appearAt = c.appearAt;
        windows.vanishAt = c.vanishAt;
        windows.acceptAt = c.acceptAt;
        windows.lookups.clear();
        // A window present at the first look means Al-Mail runs: let it appear after that.
        if (c.appearAt == 0 && !c.failStart) {
            // At 0 the first look finds nothing and the program is started; from 1 on the wait
            // sees the window.
            windows.appearAt = 1;
            if (c.vanishAt >= 0) {
                // Moved by the same 1 ms, from 2000 to 2001, so that the window still lasts 2000.
                windows.vanishAt = c.vanishAt + 1;
            }
        }
        if (c.failStart) {
            // The 0 in the table would count as already running. The program would then not be
            // started, and its failure could not show.
            windows.appearAt = -1;
        }
        auto mailer = Make(1);
        mailer->m_strMailerPath = "AlSend.exe";
        mailer->m_strExecPath = "AlMail.exe";
        fakes.launcher.failStart = c.failStart;
        EXPECT_FALSE(mailer->Send("/tmp/tsr4.TMP"));
        // The launcher records a start even when it fails. AlSend.exe is missing from the list
        // because it is started after the wait has succeeded.
        EXPECT_EQ(fakes.launcher.started, std::vector<Argv>{{"AlMail.exe"}});
        EXPECT_GE(TotalSleep(), c.minWait);
        EXPECT_LT(TotalSleep(), 31000);
        EXPECT_TRUE(fakes.files.removed.empty());
        EXPECT_FALSE(mailer->GetLastError().Empty());
    }
}

TEST_F(AdapterSendTest, AlMail16WithoutAlMailPathNamesThatField) {
    windows.cls = "almail";
    windows.appearAt = -1;  // Al-Mail is not running
    auto mailer = Make(1);
    mailer->m_strMailerPath = "AlSend.exe";
    // This path is needed while no window is found. The next test leaves it unset with the window
    // present and still gets as far as starting the sender.
    mailer->m_strExecPath.clear();
    EXPECT_FALSE(mailer->Send("/tmp/tsr6.TMP"));
    EXPECT_TRUE(fakes.launcher.started.empty());
    EXPECT_TRUE(fakes.files.removed.empty());
    // "起動するAlMail.exeが設定されていません"
    EXPECT_EQ(mailer->GetLastError().m_strText,
              "\x8B\x4E\x93\xAE\x82\xB7\x82\xE9"
              "AlMail.exe"
              "\x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1");
}

TEST_F(AdapterSendTest, AlMail16AlSendThatCannotStartKeepsTheFile) {
    windows.cls = "almail";
    windows.appearAt = 0;
    windows.acceptAt = 0;
    auto mailer = Make(1);
    mailer->m_strMailerPath = "/no/AlSend.exe";
    fakes.launcher.failStart = true;
    EXPECT_FALSE(mailer->Send("/tmp/tsr5.TMP"));
    EXPECT_EQ(fakes.launcher.started, (std::vector<Argv>{{"/no/AlSend.exe", "/H=/tmp/tsr5.TMP"}}));
    EXPECT_TRUE(fakes.files.removed.empty());
    // The pause belongs to the removal, so a sender that fails to start causes no sleep.
    EXPECT_TRUE(fakes.clock.sleeps.empty());
}

TEST_F(AdapterSendTest, GeneralMailerWithoutProgramServesAsAnEditor) {
    auto mailer = Make(100);
    // The mailer's own file: written back, nothing started, the flag reset.
    mailer->m_bRemoveAfterSend = false;
    EXPECT_TRUE(mailer->Send("/home/u/.mutt/tmp/mutt-host-1000"));
    EXPECT_TRUE(fakes.launcher.started.empty());
    EXPECT_TRUE(fakes.files.removed.empty());
    // The second Send below relies on this reset: with the flag true, its file counts as a
    // temporary one, and no program is set that could take it.
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);
    EXPECT_TRUE(mailer->GetLastError().Empty());

    // A temporary file nobody would get: a failure, and the file stays.
    EXPECT_FALSE(mailer->Send("/tmp/tsr6.TMP"));
    EXPECT_TRUE(fakes.launcher.started.empty());
    EXPECT_TRUE(fakes.files.removed.empty());
    EXPECT_FALSE(mailer->GetLastError().Empty());
}

}  // namespace
}  // namespace tessora
