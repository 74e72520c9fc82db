#pragma once
/// The editor's own address book in the settings store (key AddressBook below the product
/// key): entries "Address%d" with the values Title, Type ("address" or "group", compared
/// exactly) and Address; a group's members are its own subkeys, to any depth. Entries are
/// read in the order they were written: entries named "Address<number>" by their number (the
/// store enumerates "Address10" before "Address2"), then any others in the store's order. An
/// entry of any other Type is skipped.

#include <string>
#include <vector>

#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_store.h"
#include "core/system/system_error.h"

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

/// Replaces the stored book, the AddressBook key with everything below it, by the entries below
/// the first top-level node of `book` (its root "ｱﾄﾞﾚｽ帳", which is not stored). Each level is
/// written in tree order as "Address0", "Address1", ... with Title, Type ("address" or "group")
/// and, for addresses, Address (the comma-separated text as the node holds it); a group's
/// entries are its subkeys, numbered from 0 again. A tree without entries leaves AddressBook
/// present and empty.
///
/// One unit of work on `store`: either the whole new book is stored or the store keeps the old
/// one complete. False when a key or value could not be written or the work could not be
/// committed; `*failure` (may be null) then holds the store's account of why. Call it while no
/// root key of `store` is held elsewhere, since such a key's unit of work would be joined and
/// committed or thrown away with this one.
bool StoreOwnAddressBook(ISettingsStore& store, const AddressTree& book, SystemError* failure);

}  // namespace tessora
