#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"

namespace tessora {
namespace {

// Entries written as Sig0..Sig11 (and a few names no writer uses) are read back in the order
// of their numbers, whatever order the store lists them in; other names keep their places,
// and the prefix is matched as the store matches names (letter case ignored).
TEST(ListEntriesInOrder, NumberedEntriesComeBackByTheirNumber) {
    CMemorySettingsStore store;
    CSettingsRootKey root = OpenProductKey(store);
    CSettingsKey list = root.CreateSubKey(kSignatureKey.name);
    const std::vector<std::string> written = {"Sig11", "Sig2", "Sig10", "Extra", "SIG3", "Sig0",
                                              "Sig1",  "Sigx", "Sig",   "Sig4"};
    for (const std::string& name : written) {
        ASSERT_TRUE(list.CreateSubKey(name).IsOpen());
    }
    std::vector<std::string> names;
    for (const CSettingsKey& entry : ListEntriesInOrder(list, kSignatureKey)) {
        names.push_back(entry.GetName());
    }
    // The store lists EXTRA, SIG, SIG0, SIG1, SIG10, SIG11, SIG2, SIG3, SIG4, SIGX; the
    // numbered ones take the places 2..8 in the order of their numbers.
    EXPECT_EQ(names, (std::vector<std::string>{"Extra", "Sig", "Sig0", "Sig1", "Sig2", "SIG3",
                                               "Sig4", "Sig10", "Sig11", "Sigx"}));
}

TEST(ListEntriesInOrder, AMissingListHasNoEntries) {
    CMemorySettingsStore store;
    CSettingsRootKey root = OpenProductKey(store);
    EXPECT_TRUE(ListEntriesInOrder(root.OpenSubKey(kUrlKey.name, false), kUrlKey).empty());
}

}  // namespace
}  // namespace tessora
