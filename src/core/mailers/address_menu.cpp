#include "core/mailers/address_menu.h"

#include <cstddef>
#include <utility>

namespace tessora {
namespace {

// Room for this many items on a menu's first item (3 KB): address groups mostly hold up to a
// few dozen entries, a menu lives only while it is shown, and growing it step by step from one
// item costs more time than the spare room costs memory.
constexpr std::size_t kFirstCapacity = 64;

}  // namespace

void AddressMenu::AppendCommand(std::string_view title, unsigned int id) {
    if (m_items.empty()) {
        m_items.reserve(kFirstCapacity);
    }
    m_items.push_back(AddressMenuItem{AddressMenuItemKind::Command, id, std::string(title), {}});
}

void AddressMenu::AppendSeparator() {
    m_items.emplace_back().kind = AddressMenuItemKind::Separator;
}

AddressMenu& AddressMenu::AppendPopup(std::string_view title) {
    m_items.push_back(AddressMenuItem{AddressMenuItemKind::Popup, 0, std::string(title),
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
