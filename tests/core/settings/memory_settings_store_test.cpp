/*
 * Runs the shared settings-key suite against the in-memory store, then tests failing commits, the
 * default store and the schema's key names. The default store is global state that root keys
 * without a store argument use, so the test that sets it also clears it.
 */
#include "core/settings/memory_settings_store.h"

#include <gtest/gtest.h>

#include "core/settings/settings_key_suite.h"

namespace tessora {
namespace testing_store {
namespace {

INSTANTIATE_TEST_SUITE_P(Memory, SettingsKeyTest,
                         ::testing::Values(StoreFactory{
                             "Memory", [] { return std::make_shared<CMemorySettingsStore>(); }}),
                         FactoryName);

TEST(MemorySettingsStore, CommitFailureIsReportedAndChangesNothing) {
    CMemorySettingsStore store;
    store.SetFailCommits(true);
    {
        // The inner block ends the key's life before LastError is read and before commits work
        // again.
        CSettingsRootKey root(store, kMakerName, kProductName);
        root.SetDWord(kMailerType.name, 100);
    }
    EXPECT_FALSE(store.LastError().empty());
    store.SetFailCommits(false);
    CSettingsRootKey root(store, kMakerName, kProductName);
    // The default 2 is read, so the refused 100 left no trace.
    EXPECT_EQ(ReadSetting(root, kMailerType), 2u);
}

TEST(DefaultSettingsStore, RootKeysUseItAndHaveNoHandleWithoutIt) {
    // Cleared first so that the test does not depend on what ran before it.
    SetDefaultSettingsStore(nullptr);
    {
        CSettingsRootKey root(kMakerName, kProductName);
        EXPECT_FALSE(root.IsOpen());
        EXPECT_EQ(ReadSetting(root, kMailerType), 2u);
        EXPECT_FALSE(root.SetDWord(kMailerType.name, 1));
    }
    auto store = std::make_shared<CMemorySettingsStore>();
    SetDefaultSettingsStore(store);
    {
        CSettingsRootKey root(kMakerName, kProductName);
        ASSERT_TRUE(root.IsOpen());
        root.SetDWord(kMailerType.name, 1);
    }
    // Naming the store explicitly shows that the default root wrote into this very object.
    CSettingsRootKey root(*store, kMakerName, kProductName);
    EXPECT_EQ(ReadSetting(root, kMailerType), 1u);
    SetDefaultSettingsStore(nullptr);
}

TEST(SettingsSchema, EntryNamesAndMailerKeys) {
    EXPECT_EQ(EntryKeyName(kAddressBookKey, 0), "Address0");
    EXPECT_EQ(EntryKeyName(kAddressBookKey, 10), "Address10");
    EXPECT_EQ(EntryKeyName(kSignatureKey, 3), "Sig3");
    EXPECT_EQ(EntryKeyName(kUrlKey, 12), "URL12");
    for (const MailerKeyDef& key : kMailerKeys) {
        // Pointers are compared, so the loop has to take the table's entries by reference; a copy
        // would have another address.
        EXPECT_EQ(FindMailerKey(key.kind), &key);
        EXPECT_EQ(std::string(key.path), std::string(kMailerKey) + "\\" + key.name);
    }
    EXPECT_EQ(FindMailerKey(0), nullptr);
    EXPECT_EQ(FindMailerKey(4), nullptr);
}

}  // namespace
}  // namespace testing_store
}  // namespace tessora
