/*
 * Checks that an address tree is stored in the expected key layout, replaces the book that was
 * there and reads back unchanged. Tests build a tree, save it into the fixture's memory store and
 * look at the result in two ways: Stored lists the raw keys and values, and ReadBack fills a new
 * tree from the store and dumps it as text. The raw view is needed because a round trip alone
 * would not notice a layout that changed for writing and reading alike.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/mailers/model_dump.h"
#include "core/mailers/own_address_book.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"

namespace tessora {
namespace {

using testing::DumpTree;

// Every key and value below AddressBook as "path: Title/Type/Address" lines, in store order.
void DumpBook(const CSettingsKey& key, const std::string& path, std::string& out) {
    // Depth first: an entry's line comes before those of its children, which carry its name as a
    // prefix, as in "Address1\Address0". The order within a level is whatever the store
    // enumerates.
    for (DWORD i = 0; i < key.GetSubKeyCount(); ++i) {
        const CSettingsKey entry = key.OpenSubKeyAt(i);
        const std::string name = path + entry.GetName();
        std::string title, type, address;
        // Whether the value exists matters, not just its text: a group ends as "G/group", while an
        // address with empty text ends as "/address/" with the extra slash.
        const bool hasAddress = entry.GetString("Address", address, "");
        entry.GetString("Title", title, "");
        entry.GetString("Type", type, "");
        out += name + ": " + title + "/" + type + (hasAddress ? "/" + address : "") + "\n";
        DumpBook(entry, name + "\\", out);
    }
}

class OwnAddressBookStoreTest : public ::testing::Test {
  protected:
    CSettingsRootKey Product() { return OpenProductKey(m_store); }

    std::string Stored() {
        const CSettingsKey book = Product().OpenSubKey("AddressBook", false);
        // Keeps an absent key apart from one that is present but empty, which gives an empty
        // string.
        if (!book.IsOpen()) {
            return "(no AddressBook)";
        }
        std::string out;
        DumpBook(book, "", out);
        return out;
    }

    std::string ReadBack() {
        AddressTree tree;
        FillAddressTreeFromOwnBook(Product(), tree);
        return DumpTree(tree);
    }

    CMemorySettingsStore m_store;
};

TEST_F(OwnAddressBookStoreTest, AnAddressAndAGroupAreWrittenInTheStoredLayout) {
    {
        // Something stored before: it goes whole.
        CSettingsKey old = Product().CreateSubKey("AddressBook\\Address7\\Address0");
        // The old entry lies two levels deep and under a number that the new book does not use, so
        // it would remain visible if the save merely overwrote matching keys.
        old.SetString("Title", "old");
    }
    AddressTree tree;
    AddressNode* root = tree.InsertRoot();
    // The comma is part of the address and must come back as it is, not be taken for a separator.
    tree.InsertNode(root, AddressNodeKind::Address, "A", "x,y");
    AddressNode* group = tree.InsertNode(root, AddressNodeKind::Group, "G");
    tree.InsertNode(group, AddressNodeKind::Address, "B", "z");
    AddressNode* inner = tree.InsertNode(group, AddressNodeKind::Group, "H");
    // Empty texts are still an entry: it is stored with its type and reads back as "=".
    tree.InsertNode(inner, AddressNodeKind::Address, "", "");

    SystemError failure;
    ASSERT_TRUE(StoreOwnAddressBook(m_store, tree, &failure));
    EXPECT_TRUE(failure.Empty());
    // Addresses and groups share one counter, which starts again at 0 on each level: A is Address0
    // and G is Address1, while inside G the numbers begin with Address0 for B.
    EXPECT_EQ(Stored(),
              "Address0: A/address/x,y\n"
              "Address1: G/group\n"
              "Address1\\Address0: B/address/z\n"
              "Address1\\Address1: H/group\n"
              "Address1\\Address1\\Address0: /address/\n");
    EXPECT_EQ(ReadBack(), "Root[A=x,y, G:G[B=z, G:H[=]]]");
}

TEST_F(OwnAddressBookStoreTest, AnEmptyBookLeavesTheKeyPresentAndEmpty) {
    Product().CreateSubKey("AddressBook\\Address0").SetString("Title", "gone");
    AddressTree onlyRoot;
    onlyRoot.InsertRoot();
    ASSERT_TRUE(StoreOwnAddressBook(m_store, onlyRoot, nullptr));
    EXPECT_EQ(Stored(), "");

    // A tree without even a root is a valid empty book. It gives the same result as a root without
    // children, and the key stays present.
    AddressTree nothing;
    ASSERT_TRUE(StoreOwnAddressBook(m_store, nothing, nullptr));
    EXPECT_EQ(Stored(), "");
}

// More than ten entries on a level: the store enumerates "Address10" before "Address2", yet
// the book reads back in the order it was written, and saving it again changes nothing.
TEST_F(OwnAddressBookStoreTest, ALongLevelKeepsItsOrderThroughSaves) {
    AddressTree tree;
    AddressNode* root = tree.InsertRoot();
    std::string expected = "Root[";
    for (int i = 0; i < 12; ++i) {
        // Built in steps: MinGW's GCC 12 warns falsely (-Wrestrict) about "E" + to_string.
        std::string title = "E";
        title += std::to_string(i);
        // Title and address both carry the index, so any change of order shows up in the dump.
        tree.InsertNode(root, AddressNodeKind::Address, title, std::to_string(i));
        expected += (i ? ", " : "") + title + "=" + std::to_string(i);
    }
    expected += "]";
    ASSERT_TRUE(StoreOwnAddressBook(m_store, tree, nullptr));
    EXPECT_EQ(ReadBack(), expected);

    // The second save uses a tree that itself came from the store, so an order lost in reading
    // would be written back and show up here.
    AddressTree again;
    FillAddressTreeFromOwnBook(Product(), again);
    ASSERT_TRUE(StoreOwnAddressBook(m_store, again, nullptr));
    EXPECT_EQ(ReadBack(), expected);
}

TEST_F(OwnAddressBookStoreTest, AFailedCommitLeavesTheOldBookComplete) {
    {
        CSettingsKey book = Product().CreateSubKey("AddressBook");
        CSettingsKey entry = book.CreateSubKey("Address0");
        entry.SetString("Title", "Old");
        entry.SetString("Type", "address");
        entry.SetString("Address", "old@example.jp");
    }
    // The snapshot is taken from the raw layout, so a partly removed or partly written book would
    // differ from it.
    const std::string before = Stored();
    AddressTree tree;
    tree.InsertNode(tree.InsertRoot(), AddressNodeKind::Address, "New", "new@example.jp");

    // With commits failing, neither the removal of the old entries nor the new ones may become
    // visible: both have to take effect together or not at all.
    m_store.SetFailCommits(true);
    SystemError failure;
    EXPECT_FALSE(StoreOwnAddressBook(m_store, tree, &failure));
    m_store.SetFailCommits(false);
    EXPECT_FALSE(failure.Empty());
    EXPECT_EQ(Stored(), before);

    // The same book goes in once the store takes it.
    ASSERT_TRUE(StoreOwnAddressBook(m_store, tree, nullptr));
    // The successful save replaces the old entry under the same name Address0, so nothing of "Old"
    // is left.
    EXPECT_EQ(Stored(), "Address0: New/address/new@example.jp\n");
}

}  // namespace
}  // namespace tessora
