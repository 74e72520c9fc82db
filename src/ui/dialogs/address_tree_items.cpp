/*
 * Builds the tree widget items that show an address book. RenderAddressTree walks the model and
 * creates each item through AddAddressTreeItem, which stores title, picture index and, for
 * addresses, the address text. HasAddress later tells the kinds apart by that stored text alone.
 */
#include "ui/dialogs/address_tree_items.h"

#include <QTreeWidget>

#include "core/mailers/address_tree.h"
#include "ui/images/tree_images.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

// The loop covers the siblings and the recursion their children, each parent being created before
// its children. A null first node ends a branch, so a leaf or an empty model adds nothing.
void RenderChildren(QTreeWidget& tree, QTreeWidgetItem* parent, const AddressNode* first) {
    for (const AddressNode* node = first; node != nullptr; node = node->GetNextSibling()) {
        AddressItemKind kind = AddressItemKind::Address;
        if (node->kind == AddressNodeKind::Root) {
            kind = AddressItemKind::Root;
        } else if (node->kind == AddressNodeKind::Group) {
            kind = AddressItemKind::Group;
        }
        QTreeWidgetItem* item = AddAddressTreeItem(tree, parent, kind, SjisToQString(node->title),
                                                   SjisToQString(node->address));
        RenderChildren(tree, item, node->GetFirstChild());
    }
}

}  // namespace

void RenderAddressTree(QTreeWidget& tree, const AddressTree& model) {
    RenderChildren(tree, nullptr, model.GetFirstTopLevel());
}

QTreeWidgetItem* AddAddressTreeItem(QTreeWidget& tree, QTreeWidgetItem* parent,
                                    AddressItemKind kind, const QString& title,
                                    const QString& address) {
    // Either constructor appends the item and makes the tree its owner, so callers must not delete
    // it while it is in the tree.
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    item->setText(0, title);
    switch (kind) {
        case AddressItemKind::Root:
            SetTreeItemImage(*item, kTreeImageClosedBook);
            break;
        case AddressItemKind::Group:
            SetTreeItemImage(*item, kTreeImageClosedBinder);
            break;
        case AddressItemKind::Address:
            SetTreeItemImage(*item, kTreeImageSheet);
            item->setData(0, kAddressRole, address);
            break;
    }
    return item;
}

bool HasAddress(const QTreeWidgetItem* item) {
    // Tests whether the data exists, not whether it has text: an address item with an empty
    // address still counts.
    return item != nullptr && item->data(0, kAddressRole).isValid();
}

void SetTreeItemImage(QTreeWidgetItem& item, int image) {
    item.setData(0, kTreeImageRole, image);
    item.setIcon(0, TreeImageIcon(image));
}

}  // namespace tessora
