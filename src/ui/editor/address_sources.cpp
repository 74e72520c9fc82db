/*
 * Wraps the mailer holder in two callbacks, one filling menus and one filling trees. Both capture
 * the holder by reference and look up the mailer on each call, returning false when there is none.
 */
#include "ui/editor/address_sources.h"

#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/mailer.h"
#include "core/mailers/mailer_holder.h"
#include "ui/dialogs/address_tree_items.h"

namespace tessora {

AddressMenuFiller AddressMenuFillerFor(CMailerHolder& holder) {
    return [&holder](AddressMenu& menu, std::vector<std::string>& addresses, unsigned int& nextId) {
        CMailer* mailer = holder.Get();
        return mailer != nullptr && mailer->FillAddressMenu(menu, addresses, nextId);
    };
}

AddressTreeFiller AddressTreeFillerFor(CMailerHolder& holder) {
    return [&holder](QTreeWidget& tree) {
        CMailer* mailer = holder.Get();
        if (mailer == nullptr) {
            return false;
        }
        // Filled completely before rendering, so the tree widget is left untouched when the mailer
        // reports no book.
        AddressTree model;
        const bool hasBook = mailer->FillAddressTree(model);
        if (hasBook) {
            RenderAddressTree(tree, model);
        }
        return hasBook;
    };
}

}  // namespace tessora
