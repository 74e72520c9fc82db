#pragma once
/// Address tree items as the address dialogs keep them: the item text is the title, the
/// address text (addresses only) and the picture index are item data.

#include <QString>
#include <QTreeWidgetItem>

class QTreeWidget;

namespace tessora {

/// Item data roles of an address tree item.
inline constexpr int kAddressRole = Qt::UserRole;        ///< QString; absent on root and groups
inline constexpr int kTreeImageRole = Qt::UserRole + 1;  ///< int, index into TreeImages()

/// Kinds of address tree nodes, with the picture each starts with.
enum class AddressItemKind { Root, Group, Address };

/// Appends a node at the end of `parent`'s children (the tree's top level when `parent` is
/// null) and returns it. Only an Address node carries `address`. Root and groups start with
/// the closed book or binder, addresses with the sheet.
QTreeWidgetItem* AddAddressTreeItem(QTreeWidget& tree, QTreeWidgetItem* parent,
                                    AddressItemKind kind, const QString& title,
                                    const QString& address = {});

/// True when the item carries an address (an address node); false for null, root and groups.
bool HasAddress(const QTreeWidgetItem* item);

/// Sets the item's picture index and icon.
void SetTreeItemImage(QTreeWidgetItem& item, int image);

}  // namespace tessora

namespace tessora {
class AddressTree;

/// Renders the model into the (normally empty) tree: every node appended in model order below
/// its parent, titles and addresses converted from Shift_JIS.
void RenderAddressTree(QTreeWidget& tree, const AddressTree& model);

}  // namespace tessora
