/*
 * Checks how the address book and signature keys of the settings store become a menu, a tree and a
 * selector. Tests write entries through Product() into the fixture's in-memory store, call a fill
 * function on the same product key, and compare a one-line text dump of the result. Most entries
 * are written in an inner block, so their key handles are gone before the fill reads the store.
 * The return value tells whether the source key exists, which is separate from whether it has
 * entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mailers/model_dump.h"
#include "core/mailers/own_address_book.h"
#include "core/mailers/own_signatures.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"

namespace tessora {
namespace {

using testing::DumpMenu;
using testing::DumpTree;

const std::string kNone = "(\x96\xB3\x82\xB5)";  // (無し), iconv -t CP932

// GoogleTest builds a new fixture object for each test, so each one starts with an empty store.
class OwnSourcesTest : public ::testing::Test {
  protected:
    CSettingsKey Product() { return CSettingsRootKey(m_store, "Vask", "Tessora"); }

    static CSettingsKey AddAddress(CSettingsKey& parent, const std::string& name,
                                   const std::string& title, const std::string& address) {
        CSettingsKey entry = parent.CreateSubKey(name);
        entry.SetString("Title", title);
        entry.SetString("Type", "address");
        entry.SetString("Address", address);
        return entry;
    }
    // The type is a parameter so that a test can write a spelling other than "group" and see how
    // the readers treat it.
    static CSettingsKey AddGroup(CSettingsKey& parent, const std::string& name,
                                 const std::string& title, const std::string& type = "group") {
        CSettingsKey entry = parent.CreateSubKey(name);
        entry.SetString("Title", title);
        entry.SetString("Type", type);
        return entry;
    }

    // Fills a fresh menu from the own book and returns its dump; the result flag and the address
    // list are handed out only to callers that pass a pointer for them.
    std::string Menu(bool* result = nullptr, std::vector<std::string>* out = nullptr) {
        AddressMenu menu;
        std::vector<std::string> addresses;
        unsigned int nextId = kAddressMenuFirstId;
        bool ok = FillAddressMenuFromOwnBook(Product(), menu, addresses, nextId);
        if (result) {
            *result = ok;
        }
        if (out) {
            *out = addresses;
        }
        // One id is used per address and none per group, so an item's id minus the first id is its
        // index in the address list. With items 10000 to 10002, nextId ends at 10003 and the list
        // holds three addresses.
        EXPECT_EQ(nextId - kAddressMenuFirstId, addresses.size());
        return DumpMenu(menu);
    }

    CMemorySettingsStore m_store;
};

TEST_F(OwnSourcesTest, AnAddressThenAGroupOfTwo) {
    {
        CSettingsKey book = Product().CreateSubKey("AddressBook");
        AddAddress(book, "Address0", "A", "a@example.jp");
        CSettingsKey group = AddGroup(book, "Address1", "G");
        AddAddress(group, "Address0", "B", "b@example.jp");
        AddAddress(group, "Address1", "C", "c@example.jp");
    }
    bool ok = false;
    std::vector<std::string> addresses;
    EXPECT_EQ(Menu(&ok, &addresses), "A#10000, G[B#10001, C#10002]");
    EXPECT_TRUE(ok);
    // The list is flat: members of a group follow in the order in which the menu shows them.
    EXPECT_EQ(addresses,
              (std::vector<std::string>{"a@example.jp", "b@example.jp", "c@example.jp"}));

    AddressTree tree;
    EXPECT_TRUE(FillAddressTreeFromOwnBook(Product(), tree));
    EXPECT_EQ(DumpTree(tree), "Root[A=a@example.jp, G:G[B=b@example.jp, C=c@example.jp]]");
}

TEST_F(OwnSourcesTest, EntriesFollowTheirNumbersAndOddTypesAreSkipped) {
    {
        CSettingsKey book = Product().CreateSubKey("AddressBook");
        AddAddress(book, "Address2", "Two", "2");
        AddAddress(book, "Address10", "Ten", "10");    // enumerates before Address2
        AddGroup(book, "Address3", "Upper", "Group");  // Type differs in case: shown nowhere
        AddGroup(book, "Address4", "Empty");
        CSettingsKey noType = book.CreateSubKey("Address5");
        noType.SetString("Title", "NoType");
        AddAddress(book, "Address6", "", "");  // an address with empty texts is still one
        // Names of another form (an imported script) keep their places in store order.
        AddAddress(book, "Zeta", "Z", "z");
        AddAddress(book, "Friend", "F", "f");
        AddAddress(book, "address07", "Seven", "7");  // names compare ignoring case
        AddAddress(book, "Address-1", "Minus", "m");  // lists first: '-' is below the digits
    }
    // The store lists Address-1, address07, Address10, Address2 to Address6, Friend, Zeta. The
    // seven numbered names share places 2 to 8 and are sorted there as 2, 3, 4, 5, 6, 7, 10, while
    // the other three stay put. Address3 and Address5 then drop out without using an id, and
    // Address6 shows as an empty title with id 10002.
    EXPECT_EQ(Menu(), "Minus#10000, Two#10001, Empty[], #10002, Seven#10003, Ten#10004, "
                      "F#10005, Z#10006");
    AddressTree tree;
    EXPECT_TRUE(FillAddressTreeFromOwnBook(Product(), tree));
    EXPECT_EQ(DumpTree(tree), "Root[Minus=m, Two=2, G:Empty[], =, Seven=7, Ten=10, F=f, Z=z]");
}

TEST_F(OwnSourcesTest, WithoutAnAddressBookTheTreeKeepsItsRootOnly) {
    AddressTree empty;
    // The root is inserted even though the result is false, so a caller gets a tree with a root in
    // both cases.
    EXPECT_FALSE(FillAddressTreeFromOwnBook(Product(), empty));
    EXPECT_EQ(DumpTree(empty), "Root[]");

    // A tree that already has its root (the Al-Mail adapters insert it) gets no second one.
    AddressTree rooted;
    rooted.InsertRoot();
    EXPECT_FALSE(FillAddressTreeFromOwnBook(Product(), rooted));
    EXPECT_EQ(rooted.GetCount(), 1u);

    // Starts as true so that the false below can only come from the fill.
    bool ok = true;
    EXPECT_EQ(Menu(&ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(OwnSourcesTest, GroupsNestDeeplyBelowAnExistingRoot) {
    const int depth = 300;
    {
        CSettingsKey parent = Product().CreateSubKey("AddressBook");
        for (int i = 0; i < depth; ++i) {
            // Each new group becomes the parent of the next, so the address ends up below 300
            // groups.
            parent = AddGroup(parent, "Address0", "g");
        }
        AddAddress(parent, "Address0", "Deep", "deep@example.jp");
    }
    AddressTree tree;
    tree.InsertRoot();
    ASSERT_TRUE(FillAddressTreeFromOwnBook(Product(), tree));
    // The root is the first top-level node, so the loop takes one step down per group and stops at
    // the innermost one.
    const AddressNode* node = tree.GetFirstTopLevel();
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(node->GetChildCount(), 1u);
        node = node->GetFirstChild();
        ASSERT_EQ(node->kind, AddressNodeKind::Group);
    }
    EXPECT_EQ(node->GetFirstChild()->address, "deep@example.jp");

    std::vector<std::string> addresses;
    Menu(nullptr, &addresses);
    EXPECT_EQ(addresses, std::vector<std::string>{"deep@example.jp"});
}

TEST_F(OwnSourcesTest, SignatureSelector) {
    SelectorList list;
    // An entry left from an earlier fill must go even when there is no Signature key to read.
    list.Add("stale");
    EXPECT_FALSE(FillSignatureListFromOwn(Product(), list));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(list.IsEnabled());

    // An existing key without entries counts as a source: the fill succeeds and offers only the
    // "none" entry, enabled and selected.
    Product().CreateSubKey("Signature");
    EXPECT_TRUE(FillSignatureListFromOwn(Product(), list));
    EXPECT_EQ(list.GetEntries(), std::vector<std::string>{kNone});
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_TRUE(list.IsEnabled());

    {
        CSettingsKey signatures = Product().CreateSubKey("Signature");
        signatures.CreateSubKey("Sig0").SetString("Title", "Home");
        signatures.CreateSubKey("Sig1").SetString("Title", "Work");
    }
    for (int round = 0; round < 2; ++round) {  // a second fill shows each entry once
        EXPECT_TRUE(FillSignatureListFromOwn(Product(), list));
        // The "none" entry comes after the signatures, so the first signature is the one selected.
        EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"Home", "Work", kNone}));
        EXPECT_EQ(list.GetSelectedText(), "Home");
        EXPECT_TRUE(list.IsEnabled());
    }
}

}  // namespace
}  // namespace tessora
