#pragma once
/// The address menu model: the address submenu of the context menus. Items carry command IDs
/// from the insertion range; the menu's owner keeps the address array in step with the IDs
/// (element k belongs to the first ID + k when the array was empty at the start).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessora {

/// First command ID of the insertion menus (the context menus start their counter here).
inline constexpr unsigned int kAddressMenuFirstId = 10000;
/// Last command ID an insertion item may carry; the program's own commands start above it.
inline constexpr unsigned int kAddressMenuLastId = 32767;

class AddressMenu;

enum class AddressMenuItemKind { Command, Separator, Popup };

/// One menu item. `id` is set for commands only (0 otherwise); `submenu` for popups only.
struct AddressMenuItem {
    AddressMenuItemKind kind = AddressMenuItemKind::Command;
    unsigned int id = 0;
    std::string title;
    std::unique_ptr<AddressMenu> submenu;
};

/// A popup menu: items in the order they were appended. Submenus belong to their item.
class AddressMenu {
  public:
    void AppendCommand(std::string_view title, unsigned int id);
    void AppendSeparator();
    /// Appends a popup item with an empty submenu and returns that submenu.
    AddressMenu& AppendPopup(std::string_view title);

    const std::vector<AddressMenuItem>& GetItems() const { return m_items; }
    bool IsEmpty() const { return m_items.empty(); }
    void Clear() { m_items.clear(); }

  private:
    std::vector<AddressMenuItem> m_items;
};

/// Appends an address item: the title with the ID `nextId` (which is then increased by one) and
/// the address at the end of `addresses`. Returns FALSE and adds nothing when `nextId` has left
/// the insertion range (past kAddressMenuLastId), so an item can never carry the ID of one of the
/// program's own commands.
bool AppendAddressItem(AddressMenu& menu, std::vector<std::string>& addresses, unsigned int& nextId,
                       std::string_view title, std::string_view address);

}  // namespace tessora
