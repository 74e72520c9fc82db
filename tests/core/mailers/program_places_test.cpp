// Adapters whose program runs elsewhere (a Windows program under Wine on Linux): the program is
// started by that place's launcher, its windows are looked up there, the file is left to the
// same launcher, and the mailer's WinePrefix setting goes with the question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mailers/mailer.h"
#include "core/mailers/mailer_factory.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

/// Every program ending in ".exe" runs in one other place; records what it was asked.
class FakePlaces : public IProgramPlaces {
  public:
    // The question is recorded before it is decided, so refused programs appear in the list too.
    // On false, place is left untouched.
    bool PlaceFor(std::string_view program, std::string_view winePrefix,
                  ProgramPlace* place) override {
        asked.push_back(std::string(program) + "|" + std::string(winePrefix));
        // The length is tested first because size() - 4 would wrap around for a shorter name and
        // make substr throw.
        if (program.size() < 4 || program.substr(program.size() - 4) != ".exe") {
            return false;
        }
        // The place only points at this object's members, so the fake has to outlive the mailer
        // that uses it.
        place->launcher = &launcher;
        place->windows = &windows;
        return true;
    }
    testing::FakeLauncher launcher;
    testing::FakeWindowSystem windows;
    std::vector<std::string> asked;
};

TEST(ProgramPlacesTest, AWindowsMailerIsStartedWaitedForAndLeftToItsPlace) {
    testing::FakeServices fakes;
    FakePlaces places;
    // The window is registered only with the place; the window system of this side does not know
    // it.
    places.windows.windows["ALMail32Class"] = WindowInfo{true};
    places.launcher.running.insert(1);  // Al-Mail still runs after the second
    MailerServices services = fakes.Bundle();
    services.places = &places;
    auto mailer = CreateMailer(2, services);
    mailer->m_strMailerPath = "/home/u/.wine/drive_c/Al-Mail/AlMail.exe";
    mailer->m_strWinePrefix = "/home/u/.wine";
    // The message exists only in the fake file system, under the path that Send is given.
    fakes.files.memoryFiles["/tmp/tsr1.TMP"] = "message";

    ASSERT_TRUE(mailer->Send("/tmp/tsr1.TMP")) << mailer->GetLastError();
    EXPECT_TRUE(fakes.launcher.started.empty()) << "nothing started on this system";
    ASSERT_EQ(places.launcher.started.size(), 1u);
    EXPECT_EQ(places.launcher.started[0],
              (std::vector<std::string>{mailer->m_strMailerPath, "/file:/tmp/tsr1.TMP"}));
    EXPECT_EQ(places.launcher.removeWhenEnded.size(), 1u) << "the place's launcher knows it";
    // The first question already carries both the program path and the prefix, joined by "|" in
    // the record.
    EXPECT_EQ(places.asked.front(), mailer->m_strMailerPath + "|/home/u/.wine");
}

TEST(ProgramPlacesTest, ALinuxMailerStaysOnThisSystem) {
    testing::FakeServices fakes;
    FakePlaces places;
    MailerServices services = fakes.Bundle();
    services.places = &places;
    // The path set below does not end in ".exe", so PlaceFor answers false and the bundle's own
    // launcher has to do the work.
    auto mailer = CreateMailer(100, services);
    mailer->m_strMailerPath = "/usr/bin/mailer";
    fakes.files.memoryFiles["/tmp/m.txt"] = "message";
    ASSERT_TRUE(mailer->Send("/tmp/m.txt")) << mailer->GetLastError();
    EXPECT_EQ(fakes.launcher.started.size(), 1u);
    EXPECT_TRUE(places.launcher.started.empty());
}

TEST(ProgramPlacesTest, WinePrefixIsKeptInTheMailersKeyOnlyOnceSet) {
    auto store = std::make_shared<CMemorySettingsStore>();
    testing::FakeServices fakes;
    // Three mailer objects share this one store, so what a later one loads can only have come from
    // the settings.
    auto mailer = CreateMailer(1, fakes.Bundle(store.get()));
    mailer->SaveSettings();
    std::string value;
    EXPECT_FALSE(OpenProductKey(*store)
                     .OpenSubKey("Mailer\\AlMail16", false)
                     .GetString("WinePrefix", value, ""))
        << "not written while never set";
    mailer->m_strWinePrefix = "/home/u/.wine-almail";
    mailer->SaveSettings();
    auto again = CreateMailer(1, fakes.Bundle(store.get()));
    again->LoadSettings();
    EXPECT_EQ(again->m_strWinePrefix, "/home/u/.wine-almail");
    // The old prefix is still stored at this point. If saving skipped an empty string as it does
    // for a prefix never set, the next load would bring the old one back.
    again->m_strWinePrefix.clear();
    again->SaveSettings();
    auto cleared = CreateMailer(1, fakes.Bundle(store.get()));
    cleared->LoadSettings();
    EXPECT_EQ(cleared->m_strWinePrefix, "") << "an emptied setting stays empty";
}

}  // namespace
}  // namespace tessora
