#pragma once
/// The editor's own address book in the settings store (key AddressBook below the product
/// key): entries "Address%d" with the values Title, Type ("address" or "group", compared
/// exactly) and Address; a group's members are its own subkeys, to any depth. Entries are
/// visited in the store's enumeration order; an entry of any other Type is skipped.

#include <string>
#include <vector>

#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/settings/settings_key.h"

namespace tessora {

/// Fills the tree below its first top-level node; when the tree is empty, the root
/// "ｱﾄﾞﾚｽ帳" is inserted first, so the tree always ends with its root. FALSE when `product`
/// has no AddressBook subkey (the tree then holds the root and nothing below it).
bool FillAddressTreeFromOwnBook(const CSettingsKey& product, AddressTree& tree);

/// Appends the book to the menu: addresses as items with IDs from `nextId` (their texts go to
/// `addresses`, AppendAddressItem), groups as popups (an empty group gives an empty popup).
/// FALSE, with nothing added, when there is no AddressBook subkey.
bool FillAddressMenuFromOwnBook(const CSettingsKey& product, AddressMenu& menu,
                                std::vector<std::string>& addresses, unsigned int& nextId);

}  // namespace tessora
