// The shared behaviour of the adapters: settings load and save, program start and the common
// end of a hand-over (through the general mailer, whose Send is start + common end).

#include "core/mailers/mailer.h"

#include <gtest/gtest.h>

#include "core/mailers/mailer_factory.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

using testing::FakeServices;

// Saves through one adapter, looks at the raw key, then loads through a second adapter that shares
// only the store, so a value can reach it by no other path. All fields get values that differ from
// a new adapter's, because a field left at its default would pass even if it were not stored.
TEST(MailerSettingsTest, SaveThenLoadRoundTripsOnEachAdaptersKey) {
    const struct {
        DWORD kind;
        const char* key;
    } kinds[] = {{1, "Mailer\\AlMail16"},
                 {2, "Mailer\\AlMail32"},
                 {3, "Mailer\\Den8_32"},
                 {100, "Mailer\\Normal"}};
    for (const auto& k : kinds) {
        CMemorySettingsStore store;
        FakeServices fakes;
        auto saved = CreateMailer(k.kind, fakes.Bundle(&store));
        saved->m_strMailerPath = "C:\\Al Mail\\AlMail.exe";
        saved->m_strExecPath = "Account2";
        saved->m_strAddressPath = "C:\\box";
        saved->m_strSigPath = "C:\\sig";
        saved->m_strAddressAccount = "Account3";
        saved->m_strSigAccount = "Account4";
        saved->m_nAddressType = 1;
        saved->m_nSignatureType = 7;
        // A new adapter starts with true here. False is set so that the final check can tell "not
        // stored" from "stored and read back".
        saved->m_bRemoveAfterSend = false;
        saved->SaveSettings();

        // The key is opened by its literal name because the round trip alone would still pass if
        // saving and loading agreed on a wrong name.
        CSettingsRootKey root = OpenProductKey(store);
        const CSettingsKey key = root.OpenSubKey(k.key, false);
        ASSERT_TRUE(key.IsOpen()) << k.key;
        std::string value;
        key.GetString("MailerPath", value, "");
        EXPECT_EQ(value, "C:\\Al Mail\\AlMail.exe");
        // The type is stored as the number it was given, not reduced to 0 or 1. Six strings and
        // two numbers make the eight values counted next.
        EXPECT_EQ(key.GetDWord("SignatureType", 0), 7u);
        // The general mailer also keeps the charset of its messages.
        EXPECT_EQ(key.GetValues().size(), k.kind == 100 ? 9u : 8u)
            << "only the adapter's own values are stored";

        auto loaded = CreateMailer(k.kind, fakes.Bundle(&store));
        loaded->LoadSettings();
        EXPECT_EQ(loaded->m_strMailerPath, saved->m_strMailerPath);
        EXPECT_EQ(loaded->m_strExecPath, "Account2");
        EXPECT_EQ(loaded->m_strAddressPath, "C:\\box");
        EXPECT_EQ(loaded->m_strSigPath, "C:\\sig");
        EXPECT_EQ(loaded->m_strAddressAccount, "Account3");
        EXPECT_EQ(loaded->m_strSigAccount, "Account4");
        EXPECT_EQ(loaded->m_nAddressType, 1u);
        EXPECT_EQ(loaded->m_nSignatureType, 7u);
        EXPECT_TRUE(loaded->m_bRemoveAfterSend) << "the removal flag is no setting";
    }
}

TEST(MailerSettingsTest, MissingValuesLoadDefaultsAndNoStoreLeavesFields) {
    CMemorySettingsStore store;
    FakeServices fakes;
    auto m = CreateMailer(2, fakes.Bundle(&store));
    m->m_strMailerPath = "old";
    m->m_nAddressType = 1;
    m->LoadSettings();  // the key is created empty: every value reads its default
    EXPECT_EQ(m->m_strMailerPath, "");
    EXPECT_EQ(m->m_nAddressType, 0u);

    // Without a settings store, loading does not fall back to defaults as it does above with an
    // empty key: it leaves the fields as they are, and saving does nothing.
    auto detached = CreateMailer(2, fakes.Bundle(nullptr));
    detached->m_strMailerPath = "kept";
    detached->LoadSettings();
    detached->SaveSettings();
    EXPECT_EQ(detached->m_strMailerPath, "kept");
}

class NormalSendTest : public ::testing::Test {
  protected:
    // Must stay declared before the mailer: the bundle holds pointers into this object, and
    // members are built in this order and destroyed in reverse.
    FakeServices fakes;
    std::unique_ptr<CMailer> mailer = CreateMailer(100, fakes.Bundle());
};

TEST_F(NormalSendTest, StartsProgramWithFileAsOneArgumentThenRemovesItAfterOneSecond) {
    mailer->m_strMailerPath = "/usr/bin/my mailer";
    // The blank and the quotes in the name show that the path is passed as one argv element,
    // neither split nor quoted as a command line would be.
    ASSERT_TRUE(mailer->Send("/tmp/tsr1A.TMP \"x\""));
    ASSERT_EQ(fakes.launcher.started.size(), 1u);
    EXPECT_EQ(fakes.launcher.started[0],
              (std::vector<std::string>{"/usr/bin/my mailer", "/tmp/tsr1A.TMP \"x\""}));
    // The fake launcher hands out ids from 1, so the first program started is process 1. The wait
    // for it is limited to 100000 ms.
    EXPECT_EQ(fakes.launcher.idleWaits, (std::vector<std::pair<ProcessId, int>>{{1, 100000}}));
    EXPECT_EQ(fakes.clock.sleeps, std::vector<int>{1000});
    EXPECT_EQ(fakes.files.removed, std::vector<std::string>{"/tmp/tsr1A.TMP \"x\""});
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);
    EXPECT_TRUE(mailer->GetLastError().Empty());
}

// The removal flag holds for one Send. The first call keeps the file and sets the flag back to
// true, so the second call removes its file without the caller touching the flag.
TEST_F(NormalSendTest, FileToStayIsNotRemovedAndFlagIsResetForTheNextSend) {
    mailer->m_strMailerPath = "mailer";
    mailer->m_bRemoveAfterSend = false;
    ASSERT_TRUE(mailer->Send("/home/u/msg.txt"));
    EXPECT_TRUE(fakes.clock.sleeps.empty());
    EXPECT_TRUE(fakes.files.removed.empty());
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);

    ASSERT_TRUE(mailer->Send("/tmp/tsr2.TMP"));
    EXPECT_EQ(fakes.files.removed, std::vector<std::string>{"/tmp/tsr2.TMP"});
}

TEST_F(NormalSendTest, MailerStillRunningGetsTheFileRemovedWhenItEnds) {
    mailer->m_strMailerPath = "mailer";
    // Set before Send: the id of the next start is known to be 1, so that process already counts
    // as running when Send asks.
    fakes.launcher.running.insert(1);
    ASSERT_TRUE(mailer->Send("/tmp/tsr3.TMP"));
    EXPECT_TRUE(fakes.files.removed.empty()) << "never removed while the mailer may read it";
    EXPECT_EQ(fakes.launcher.removeWhenEnded,
              (std::vector<std::pair<ProcessId, std::string>>{{1, "/tmp/tsr3.TMP"}}));
}

TEST_F(NormalSendTest, FailedRemovalIsReported) {
    mailer->m_strMailerPath = "mailer";
    // The fake now refuses the removal with "permission denied". That reason is expected in
    // m_strOsReason, while the file's path belongs in m_strText.
    fakes.files.failRemove = true;
    EXPECT_FALSE(mailer->Send("/tmp/tsr4.TMP"));
    EXPECT_NE(mailer->GetLastError().m_strText.find("/tmp/tsr4.TMP"), std::string::npos);
    EXPECT_NE(mailer->GetLastError().m_strOsReason.find("permission denied"), std::string::npos);
    // The flag goes back to true on this failure path too, so a failed Send does not change how
    // the next file is treated.
    EXPECT_TRUE(mailer->m_bRemoveAfterSend);

    fakes.files.failRemove = false;
    // The failed Send above did start its program and used up id 1, so the next one is process 2.
    // The last Send gets id 3, which is not in the set, and therefore takes the direct removal
    // path.
    fakes.launcher.running.insert(2);
    fakes.launcher.failRemoveWhenEnded = true;
    EXPECT_FALSE(mailer->Send("/tmp/tsr5.TMP"));
    EXPECT_NE(mailer->GetLastError().m_strText.find("cannot watch"), std::string::npos);

    fakes.launcher.failRemoveWhenEnded = false;
    EXPECT_TRUE(mailer->Send("/tmp/tsr6.TMP"));
    EXPECT_TRUE(mailer->GetLastError().Empty()) << "a success clears the last error";
}

TEST_F(NormalSendTest, ProgramThatCannotStartKeepsTheFileAndSaysWhy) {
    for (const std::string path : {"", "/no/such/mailer"}) {
        // The assignment clears the records and switches in place, so the fakes keep their
        // address. It also resets failStart, which is why that is set again afterwards.
        fakes = FakeServices();
        mailer = CreateMailer(100, fakes.Bundle());
        mailer->m_strMailerPath = path;
        fakes.launcher.failStart = true;
        EXPECT_FALSE(mailer->Send("/tmp/tsr7.TMP")) << path;
        EXPECT_TRUE(fakes.clock.sleeps.empty());
        EXPECT_TRUE(fakes.files.removed.empty());
        EXPECT_FALSE(mailer->GetLastError().Empty());
        if (!path.empty()) {
            // The launcher's own error text must reach the caller as the system's reason. The
            // empty path has no such text because it is refused before the launcher is asked; the
            // fake records even failed starts, so an empty list proves it.
            EXPECT_NE(mailer->GetLastError().m_strOsReason.find("no such program"),
                      std::string::npos);
        } else {
            EXPECT_TRUE(fakes.launcher.started.empty()) << "an empty path is not started";
        }
    }
}

TEST(MailerServicesTest, MissingServicesFailInsteadOfCrashing) {
    // A default bundle provides no services. Send must then report failure, and opening the
    // product key must give a key that is not open.
    auto mailer = CreateMailer(100, MailerServices());
    mailer->m_strMailerPath = "mailer";
    EXPECT_FALSE(mailer->Send("/tmp/x"));
    EXPECT_FALSE(MailerServices().OpenProductKey().IsOpen());
}

// This adapter's Send returns true without starting a program or removing the file. Unlike the
// general mailer, it also leaves a false removal flag at false.
TEST(Denshin8SendTest, DoesNothingAndLeavesTheFlag) {
    FakeServices fakes;
    auto mailer = CreateMailer(3, fakes.Bundle());
    mailer->m_bRemoveAfterSend = false;
    EXPECT_TRUE(mailer->Send("/tmp/tsr8.TMP"));
    EXPECT_TRUE(fakes.launcher.started.empty());
    EXPECT_TRUE(fakes.files.removed.empty());
    EXPECT_FALSE(mailer->m_bRemoveAfterSend);
}

}  // namespace
}  // namespace tessora
