#include <gtest/gtest.h>

#include <sstream>

#include "core/settings/reg_export.h"
#include "core/settings/reg_import.h"
#include "fakes/system_error_print.h"
#include "reg_test_util.h"

namespace tessora {
namespace {

std::string Export(ISettingsStore& store) {
    std::ostringstream out;
    const CSettingsRootKey root(store, "Vask", "Tessora");
    EXPECT_TRUE(ExportRegistryScript(root, out));
    return out.str();
}

void Import(const std::string& text, ISettingsStore& store) {
    RegScript script;
    std::vector<RegScriptError> errors;
    ASSERT_TRUE(ParseRegistryScript(text, nullptr, &script, &errors))
        << errors[0].line << ": " << errors[0].message;
    SystemError error;
    ASSERT_TRUE(ApplyRegistryScript(script, store, &error)) << error;
}

// The fixture stores every value the export writes, so the import must give back the same
// tree: keys, value names, types and bytes, multi-line texts as one value.
TEST(RegRoundTrip, ImportOfExportGivesBackTheStore) {
    auto original = regtest::NewStore();
    regtest::FillFixture(*original);
    const std::string script = Export(*original);

    auto restored = regtest::NewStore();
    Import(script, *restored);
    EXPECT_EQ(regtest::Dump(*restored), regtest::Dump(*original));
    EXPECT_EQ(Export(*restored), script);

    // Importing over a store that already holds the same settings changes nothing either.
    Import(script, *original);
    EXPECT_EQ(regtest::Dump(*original), regtest::Dump(*restored));
}

// A fresh profile's export stores the readers' defaults and the empty section keys.
TEST(RegRoundTrip, FreshProfileImportsAsDefaults) {
    auto fresh = regtest::NewStore();
    auto restored = regtest::NewStore();
    Import(Export(*fresh), *restored);
    const CSettingsRootKey root(*restored, "Vask", "Tessora");
    EXPECT_EQ(root.GetDWord("MailerType", 0), 2u);
    std::string temp;
    EXPECT_TRUE(root.GetString("TempPath", temp, ""));
    EXPECT_EQ(temp, ".\\");
    for (const char* key : {"AddressBook", "Formats", "Mailer", "Reply", "Signature", "URL"}) {
        const CSettingsKey sub = root.OpenSubKey(key, false);
        EXPECT_TRUE(sub.IsOpen()) << key;
        EXPECT_EQ(sub.GetSubKeyCount(), 0u) << key;
        EXPECT_TRUE(sub.GetValues().empty()) << key;
    }
}

}  // namespace
}  // namespace tessora
