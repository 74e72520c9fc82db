#include "core/mailers/address_menu.h"

#include <utility>

namespace tessora {

void AddressMenu::AppendCommand(std::string_view title, unsigned int id) {
    m_items.push_back(AddressMenuItem{AddressMenuItemKind::Command, std::string(title), id, {}});
}

void AddressMenu::AppendSeparator() {
    m_items.emplace_back().kind = AddressMenuItemKind::Separator;
}

AddressMenu& AddressMenu::AppendPopup(std::string_view title) {
    m_items.push_back(AddressMenuItem{AddressMenuItemKind::Popup, std::string(title), 0,
                                      std::make_unique<AddressMenu>()});
    return *m_items.back().submenu;
}

bool AppendAddressItem(AddressMenu& menu, std::vector<std::string>& addresses, unsigned int& nextId,
                       std::string_view title, std::string_view address) {
    if (nextId > kAddressMenuLastId) {
        return false;
    }
    menu.AppendCommand(title, nextId);
    ++nextId;
    addresses.emplace_back(address);
    return true;
}

}  // namespace tessora
