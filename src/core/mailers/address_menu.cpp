#include "core/mailers/address_menu.h"

#include <utility>

namespace tessora {

void AddressMenu::AppendCommand(std::string title, unsigned int id) {
    AddressMenuItem& item = m_items.emplace_back();
    item.kind = AddressMenuItemKind::Command;
    item.title = std::move(title);
    item.id = id;
}

void AddressMenu::AppendSeparator() {
    m_items.emplace_back().kind = AddressMenuItemKind::Separator;
}

AddressMenu& AddressMenu::AppendPopup(std::string title) {
    AddressMenuItem& item = m_items.emplace_back();
    item.kind = AddressMenuItemKind::Popup;
    item.title = std::move(title);
    item.submenu = std::make_unique<AddressMenu>();
    return *item.submenu;
}

bool AppendAddressItem(AddressMenu& menu, std::vector<std::string>& addresses, unsigned int& nextId,
                       std::string title, std::string address) {
    if (nextId > kAddressMenuLastId) {
        return false;
    }
    menu.AppendCommand(std::move(title), nextId);
    ++nextId;
    addresses.push_back(std::move(address));
    return true;
}

}  // namespace tessora
