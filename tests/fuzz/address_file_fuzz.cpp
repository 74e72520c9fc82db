// Al-Mail address file reader: any bytes must fill tree and menu without crashing, and the
// menu's address array must stay in step with the item IDs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/al_mail_address_file.h"

namespace {

std::size_t CountCommands(const tessora::AddressMenu& menu, unsigned int& expectedId) {
    std::size_t count = 0;
    for (const tessora::AddressMenuItem& item : menu.GetItems()) {
        if (item.kind == tessora::AddressMenuItemKind::Command) {
            if (item.id != expectedId++) {
                std::abort();  // IDs must run without gaps in menu order
            }
            ++count;
        } else if (item.kind == tessora::AddressMenuItemKind::Popup) {
            count += CountCommands(*item.submenu, expectedId);
        }
    }
    return count;
}

std::size_t CountNodes(const tessora::AddressNode* node) {
    std::size_t count = 0;
    for (; node; node = node->GetNextSibling()) {
        count += 1 + CountNodes(node->GetFirstChild());
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    tessora::AddressTree tree;
    tree.InsertRoot();
    tessora::ReadAlMailAddressTextIntoTree(tree, text);
    if (CountNodes(tree.GetFirstTopLevel()) != tree.GetCount()) {
        std::abort();
    }

    tessora::AddressMenu menu;
    std::vector<std::string> addresses;
    unsigned int nextId = tessora::kAddressMenuFirstId;
    tessora::ReadAlMailAddressTextIntoMenu(menu, addresses, nextId, text);
    unsigned int expectedId = tessora::kAddressMenuFirstId;
    if (CountCommands(menu, expectedId) != addresses.size() || expectedId != nextId) {
        std::abort();
    }
    return 0;
}
