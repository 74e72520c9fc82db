#pragma once
/// Renders the core's address menu model into Qt menus. Every command item becomes an action
/// whose data() is its command ID (int); popups become submenus owned by the menu they hang in,
/// so deleting the top menu deletes them all, deepest first.

#include <QMenu>

#include <functional>
#include <string>
#include <vector>

namespace tessora {

class AddressMenu;

/// Lets the current mailer append its address items: `menu` starts empty, `addresses` holds the
/// texts so far and `nextId` the next free ID (advanced per item); returns false when no
/// address book can be read.
using AddressMenuFiller = std::function<bool(AddressMenu& menu, std::vector<std::string>& addresses,
                                             unsigned int& nextId)>;

/// Appends the model's items to `menu` in order (titles converted from Shift_JIS).
void RenderAddressMenu(QMenu& menu, const AddressMenu& model);

/// Appends an action with `text` and the command `id` kept as its data().
QAction* AddCommandAction(QMenu& menu, const QString& text, int id, bool enabled = true);

/// The command ID an action carries, or 0 for null and for actions without one.
int CommandIdOf(const QAction* action);

}  // namespace tessora
