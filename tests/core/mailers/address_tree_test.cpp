/*
 * Exercises the in-memory address models: the node tree, the menu with its numbered items, and the
 * two lists with a selection. Each test builds its own models and reads them back through getters,
 * so no state passes between tests. The tree tests keep the node pointers that the insert calls
 * return and compare them with what the links give later. The menu tests pass one address array
 * and one id counter through successive appends, because the two must advance together.
 */
#include "core/mailers/address_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mailers/account_list.h"
#include "core/mailers/address_menu.h"
#include "core/mailers/selector_list.h"

namespace tessora {
namespace {

TEST(AddressTreeTest, KeepsInsertionOrderAndLinksAtEveryLevel) {
    AddressTree tree;
    AddressNode* root = tree.InsertRoot();
    AddressNode* group = tree.InsertNode(root, AddressNodeKind::Group, "G");
    tree.InsertNode(group, AddressNodeKind::Address, "A", "a@example.jp");
    tree.InsertNode(root, AddressNodeKind::Address, "B", "b@example.jp");
    // C joins the group after B went to the root, so a new node must be linked to the end of its
    // own parent's children, not after the node inserted last.
    tree.InsertNode(group, AddressNodeKind::Address, "C", "c@example.jp");
    tree.InsertNode(nullptr, AddressNodeKind::Address, "Top", "t@example.jp");

    // The count covers all levels: the root, G, A, B, C and Top.
    ASSERT_EQ(tree.GetCount(), 6u);
    auto top = tree.GetTopLevel();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0], tree.GetFirstTopLevel());
    EXPECT_EQ(top[0]->title, "\xB1\xC4\xDE\xDA\xBD\x92\xA0");  // iconv -t CP932 of the root name
    EXPECT_EQ(top[1]->title, "Top");
    EXPECT_EQ(top[1]->GetParent(), nullptr);

    auto rootChildren = root->GetChildren();
    ASSERT_EQ(rootChildren.size(), 2u);
    EXPECT_EQ(rootChildren[0], group);
    EXPECT_EQ(rootChildren[1]->title, "B");
    auto groupChildren = group->GetChildren();
    ASSERT_EQ(groupChildren.size(), 2u);
    EXPECT_EQ(groupChildren[0]->address, "a@example.jp");
    EXPECT_EQ(groupChildren[1]->title, "C");
    EXPECT_EQ(groupChildren[1]->GetParent(), group);
    EXPECT_EQ(group->GetChildCount(), 2u);
}

TEST(AddressTreeTest, NodesStayPutWhileALargeTreeGrows) {
    AddressTree tree;
    AddressNode* root = tree.InsertRoot();
    std::vector<AddressNode*> nodes;
    for (int i = 0; i < 2500; ++i) {  // several storage chunks
        nodes.push_back(tree.InsertNode(root, AddressNodeKind::Address, std::to_string(i),
                                        "address number " + std::to_string(i) + "@example.jp"));
    }
    ASSERT_EQ(tree.GetCount(), 2501u);
    ASSERT_EQ(root->GetChildCount(), 2500u);
    int i = 0;
    for (const AddressNode* node = root->GetFirstChild(); node;
         node = node->GetNextSibling(), ++i) {
        // Compares addresses, not contents: callers hold node pointers while the tree grows, so
        // storage that relocated its nodes would leave both these pointers and the links dangling.
        ASSERT_EQ(node, nodes[static_cast<std::size_t>(i)]);
        ASSERT_EQ(node->title, std::to_string(i));
    }
    EXPECT_EQ(nodes.front()->address, "address number 0@example.jp");
    tree.Clear();
    EXPECT_EQ(tree.GetCount(), 0u);
    tree.InsertRoot();  // usable again after Clear
    EXPECT_EQ(tree.GetCount(), 1u);
}

TEST(AddressTreeTest, ImagesFollowTheKind) {
    AddressTree tree;
    AddressNode* root = tree.InsertRoot();
    AddressNode* group = tree.InsertNode(root, AddressNodeKind::Group, "G");
    AddressNode* address = tree.InsertNode(group, AddressNodeKind::Address, "A", "a");
    EXPECT_EQ(root->GetImage(), 0);
    EXPECT_EQ(group->GetImage(), 2);
    EXPECT_EQ(address->GetImage(), 4);
}

TEST(AddressTreeTest, MoveKeepsNodesAndEmptiesTheSource) {
    AddressTree tree;
    AddressNode* root = tree.InsertRoot();
    tree.InsertNode(root, AddressNodeKind::Address, "A", "a");
    // The root pointer was taken before the move and must still name the first top-level node, so
    // the nodes are handed over rather than copied.
    AddressTree moved(std::move(tree));
    EXPECT_EQ(moved.GetFirstTopLevel(), root);
    EXPECT_EQ(moved.GetFirstTopLevel()->GetFirstChild()->title, "A");
    EXPECT_TRUE(tree.IsEmpty());  // NOLINT(bugprone-use-after-move): documented state
    EXPECT_EQ(tree.GetFirstTopLevel(), nullptr);
    moved.Clear();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_TRUE(moved.GetTopLevel().empty());
}

TEST(AddressMenuTest, AddressItemsTakeIdsInStepWithTheArray) {
    AddressMenu menu;
    std::vector<std::string> addresses;
    unsigned int nextId = kAddressMenuFirstId;
    EXPECT_TRUE(AppendAddressItem(menu, addresses, nextId, "A", "a"));
    // A popup takes no id and no array entry. A gets 10000 and B inside G gets 10001, so an item's
    // address stands at index id - kAddressMenuFirstId.
    AddressMenu& sub = menu.AppendPopup("G");
    EXPECT_TRUE(AppendAddressItem(sub, addresses, nextId, "B", "b"));
    menu.AppendSeparator();

    ASSERT_EQ(menu.GetItems().size(), 3u);
    EXPECT_EQ(menu.GetItems()[0].id, 10000u);
    EXPECT_EQ(menu.GetItems()[1].kind, AddressMenuItemKind::Popup);
    EXPECT_EQ(menu.GetItems()[1].submenu->GetItems()[0].id, 10001u);
    EXPECT_EQ(menu.GetItems()[2].kind, AddressMenuItemKind::Separator);
    EXPECT_EQ(menu.GetItems()[2].id, 0u);
    EXPECT_EQ(addresses, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(nextId, 10002u);
}

TEST(AddressMenuTest, StopsAtTheEndOfTheInsertionRange) {
    // IDs above 32767 belong to the program's own commands; an item there would run one.
    AddressMenu menu;
    std::vector<std::string> addresses;
    unsigned int nextId = kAddressMenuLastId;
    EXPECT_TRUE(AppendAddressItem(menu, addresses, nextId, "Last", "last"));
    // The first item used the last id and left nextId at 32768. A refused item must change
    // nothing: an address stored without its item would put the array out of step with the ids.
    EXPECT_FALSE(AppendAddressItem(menu, addresses, nextId, "Over", "over"));
    EXPECT_EQ(menu.GetItems().size(), 1u);
    EXPECT_EQ(addresses.size(), 1u);
    EXPECT_EQ(nextId, 32768u);
}

TEST(SelectorListTest, SelectionStaysInsideTheEntries) {
    SelectorList list;
    EXPECT_EQ(list.GetSelection(), -1);
    EXPECT_EQ(list.GetSelectedText(), "");
    list.Add("Home");
    list.Add("Work");
    list.Select(1);
    EXPECT_EQ(list.GetSelectedText(), "Work");
    // With two entries the valid indexes are 0 and 1. Index 2 clears the selection instead of
    // keeping 1 or being clamped to it.
    list.Select(2);
    EXPECT_EQ(list.GetSelection(), -1);
    list.Select(0);
    // Selected and disabled before Clear, to show that clearing resets the selection but leaves
    // the enabled state as it was.
    list.SetEnabled(false);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetSelection(), -1);
    EXPECT_FALSE(list.IsEnabled());
}

TEST(AccountListTest, EntriesCarryTheirFolder) {
    AccountList list;
    EXPECT_TRUE(list.IsShown());
    list.Add("Private", "Account1");
    list.Add("Work", "Account2");
    list.Select(1);
    EXPECT_EQ(list.GetSelectedFolder(), "Account2");
    EXPECT_EQ(list.GetEntries()[0].title, "Private");
    // A negative index other than -1 also means no selection, and the folder then reads as an
    // empty string.
    list.Select(-5);
    EXPECT_EQ(list.GetSelectedFolder(), "");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}

}  // namespace
}  // namespace tessora
