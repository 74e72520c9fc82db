#pragma once
/// The insertion range of the context menus. The edit and PGP items of those menus carry the
/// main menu's own command numbers (command_ids.h).

#include "core/mailers/address_menu.h"
#include "ui/editor/command_ids.h"

namespace tessora::menu_ids {

/// First and last ID of the items that insert a text (addresses, registered URLs).
inline constexpr int ID_INSERT_FIRST = static_cast<int>(kAddressMenuFirstId);
inline constexpr int ID_INSERT_LAST = static_cast<int>(kAddressMenuLastId);

/// True for an ID of the insertion range.
constexpr bool IsInsertionId(int id) {
    return id >= ID_INSERT_FIRST && id <= ID_INSERT_LAST;
}

}  // namespace tessora::menu_ids
