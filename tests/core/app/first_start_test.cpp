// The first start's notice about a mailer that cannot work here: when it is given, that it is
// given once, and that remembering it leaves the exported settings as they were.
#include "core/app/first_start.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/settings/memory_settings_store.h"
#include "core/settings/reg_export.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"

namespace tessora {
namespace {

HostSystem Linux() {
    return HostSystem{};
}
HostSystem Windows() {
    HostSystem host;
    host.runsWindowsPrograms = true;
    return host;
}

TEST(FirstStartTest, DefaultMailerWorksOnlyWhereWindowsProgramsRun) {
    EXPECT_TRUE(DefaultMailerCannotWorkHere(Linux()));
    EXPECT_FALSE(DefaultMailerCannotWorkHere(Windows()));
}

// What the profile holds, and whether a start on Linux gives the notice.
struct ProfileCase {
    const char* what;
    void (*fill)(CSettingsKey& root);
    bool notice;
};

const ProfileCase kProfiles[] = {
    {"a fresh profile", [](CSettingsKey&) {}, true},
    {"the general mailer chosen", [](CSettingsKey& r) { r.SetDWord("MailerType", 100); }, false},
    // Choosing Al-Mail32 itself is a choice, even though it is the default.
    {"Al-Mail32 chosen explicitly", [](CSettingsKey& r) { r.SetDWord("MailerType", 2); }, false},
    // An imported script may have stored it under another type or an unknown kind.
    {"MailerType stored as text", [](CSettingsKey& r) { r.SetString("MailerType", "100"); }, false},
    {"MailerType of no adapter", [](CSettingsKey& r) { r.SetDWord("MailerType", 7); }, false},
    {"names differ in case only", [](CSettingsKey& r) { r.SetDWord("mailertype", 100); }, false},
    {"the notice already given", [](CSettingsKey& r) { r.SetDWord("MailerNoticeGiven", 1); },
     false},
    {"a stored 0 means not given", [](CSettingsKey& r) { r.SetDWord("MailerNoticeGiven", 0); },
     true},
    // Settings of other parts say nothing about the mailer.
    {"only other settings",
     [](CSettingsKey& r) {
         r.SetDWord("KanjiCode", 1);
         r.CreateSubKey("Mailer\\AlMail32").SetString("MailerPath", "AlMail.exe");
     },
     true},
};

TEST(FirstStartTest, NoticeOnlyWithoutAChosenMailer) {
    for (const ProfileCase& c : kProfiles) {
        CMemorySettingsStore store;
        {
            CSettingsRootKey root = OpenProductKey(store);
            c.fill(root);
        }
        EXPECT_EQ(ShouldGiveMailerNotice(OpenProductKey(store), Linux()), c.notice) << c.what;
        // Where Windows programs run, the default mailer works: never a notice.
        EXPECT_FALSE(ShouldGiveMailerNotice(OpenProductKey(store), Windows())) << c.what;
    }
}

TEST(FirstStartTest, RememberedNoticeIsNotGivenAgain) {
    CMemorySettingsStore store;
    ASSERT_TRUE(ShouldGiveMailerNotice(OpenProductKey(store), Linux()));
    {
        CSettingsRootKey root = OpenProductKey(store);
        EXPECT_TRUE(RememberMailerNotice(root));
    }
    EXPECT_FALSE(ShouldGiveMailerNotice(OpenProductKey(store), Linux()));
    EXPECT_EQ(OpenProductKey(store).GetDWord(kMailerNoticeGiven.name, 0), 1u);
    // Nothing was chosen for the user: the editor still reads the default mailer.
    EXPECT_EQ(ReadSetting(OpenProductKey(store), kMailerType), kMailerType.def);
}

TEST(FirstStartTest, RememberingLeavesTheExportAsOnAFreshProfile) {
    CMemorySettingsStore fresh;
    CMemorySettingsStore told;
    {
        CSettingsRootKey root = OpenProductKey(told);
        ASSERT_TRUE(RememberMailerNotice(root));
    }
    std::ostringstream want;
    std::ostringstream got;
    ASSERT_TRUE(ExportRegistryScript(OpenProductKey(fresh), want));
    ASSERT_TRUE(ExportRegistryScript(OpenProductKey(told), got));
    EXPECT_EQ(got.str(), want.str());
}

TEST(FirstStartTest, KeyWithoutHandle) {
    CMemorySettingsStore store;
    CSettingsRootKey root = OpenProductKey(store);
    CSettingsKey missing = root.OpenSubKey("NoSuchKey", false);
    ASSERT_FALSE(missing.IsOpen());
    // Nothing could be remembered there, so nothing is said.
    EXPECT_FALSE(ShouldGiveMailerNotice(missing, Linux()));
    EXPECT_FALSE(RememberMailerNotice(missing));
}

}  // namespace
}  // namespace tessora
