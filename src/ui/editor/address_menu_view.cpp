/*
 * Walks the menu model recursively and creates the matching Qt items. A command ID travels inside
 * the action: AddCommandAction stores it and CommandIdOf reads it back from whatever action the
 * menu returned.
 */
#include "ui/editor/address_menu_view.h"

#include <QAction>

#include "core/mailers/address_menu.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

// Menu texts are shown as written: a "&" in an address book title is not a mnemonic.
QString Literal(const QString& text) {
    // For example "R&D" is handed to Qt as "R&&D", which it draws as "R&D".
    QString shown = text;
    shown.replace(u'&', QStringLiteral("&&"));
    return shown;
}

}  // namespace

void RenderAddressMenu(QMenu& menu, const AddressMenu& model) {
    for (const AddressMenuItem& item : model.GetItems()) {
        switch (item.kind) {
            case AddressMenuItemKind::Command:
                AddCommandAction(menu, SjisToQString(item.title), static_cast<int>(item.id));
                break;
            case AddressMenuItemKind::Separator:
                menu.addSeparator();
                break;
            case AddressMenuItemKind::Popup: {
                // Escaped here because QMenu takes the title directly; command titles are escaped
                // once, inside AddCommandAction.
                auto* sub = new QMenu(Literal(SjisToQString(item.title)), &menu);
                // A popup without a submenu model still appears, as an empty submenu.
                if (item.submenu) {
                    RenderAddressMenu(*sub, *item.submenu);
                }
                menu.addMenu(sub);
                break;
            }
        }
    }
}

QAction* AddCommandAction(QMenu& menu, const QString& text, int id, bool enabled) {
    QAction* action = menu.addAction(Literal(text));
    action->setData(id);
    action->setEnabled(enabled);
    return action;
}

int CommandIdOf(const QAction* action) {
    if (action == nullptr) {
        return 0;
    }
    bool ok = false;
    // An action without data holds an invalid variant, which clears ok.
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

}  // namespace tessora
