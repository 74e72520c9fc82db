/*
 * Turns a context menu request into an edit of the field: contextMenuEvent builds the menu, runs
 * it and passes the chosen ID to OnCommand. Building and handling share m_addresses, which the
 * filler fills and OnCommand indexes by ID, so an insertion ID has meaning only for the menu built
 * last.
 */
#include "ui/editor/address_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "core/mailers/address_menu.h"
#include "ui/editor/menu_ids.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

}  // namespace

CAddressEdit::CAddressEdit(QWidget* parent) : CHeaderEdit(parent) {}

std::unique_ptr<QMenu> CAddressEdit::BuildContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    // Emptied before filling so that the first address item lines up with index 0.
    m_addresses.clear();
    unsigned int nextId = kAddressMenuFirstId;
    AddressMenu model;
    if (m_fill) {
        // A missing book leaves the menu with the edit items only; the mailer reports why.
        m_fill(model, m_addresses, nextId);
    }
    RenderAddressMenu(*menu, model);
    menu->addSeparator();
    AddCommandAction(*menu, QStringLiteral("元に戻す"), ID_EDIT_UNDO, isModified());
    menu->addSeparator();
    AddCommandAction(*menu, QStringLiteral("切り取り"), ID_EDIT_CUT, hasSelectedText());
    AddCommandAction(*menu, QStringLiteral("ｺﾋﾟｰ"), ID_EDIT_COPY, hasSelectedText());
    AddCommandAction(*menu, QStringLiteral("貼り付け"), ID_EDIT_PASTE, ClipboardHasText());
    AddCommandAction(*menu, QStringLiteral("すべて選択"), ID_EDIT_SELECT_ALL);
    return menu;
}

bool CAddressEdit::OnCommand(int id) {
    if (!menu_ids::IsInsertionId(id)) {
        return CHeaderEdit::OnCommand(id);
    }
    const auto index = static_cast<std::size_t>(id - menu_ids::ID_INSERT_FIRST);
    // An ID without an address still counts as handled, so it does not reach the base class.
    if (index >= m_addresses.size()) {
        return true;
    }
    // The address always goes to the end, whatever the caret position; inserting it as an
    // edit keeps it undoable.
    QString addition = text().isEmpty() ? QString() : QStringLiteral(",");
    addition += SjisToQString(m_addresses[index]);
    m_addresses.clear();
    // insert() replaces selected text, so the selection is dropped and the caret moved first. With
    // "a" in the field and "b" chosen, the result is "a,b".
    deselect();
    end(false);
    insert(addition);
    setModified(true);
    emit addressInserted();
    return true;
}

void CAddressEdit::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    activateWindow();
    const QAction* chosen = menu->exec(event->globalPos());
    const int id = CommandIdOf(chosen);
    // The action belongs to the menu, so its ID is read before the menu is destroyed. A dismissed
    // menu gives 0 and runs nothing.
    menu.reset();
    if (id != 0) {
        OnCommand(id);
    }
    event->accept();
}

}  // namespace tessora
