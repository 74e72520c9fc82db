/*
 * Reads the registered URLs, builds the body's context menu from them and an address source, runs
 * it and turns the chosen command into text to insert. Address and URL items share one run of IDs
 * and one insertTexts vector, where element k belongs to the k-th insertion ID, counted from 0.
 * RunBodyContextMenu joins building, running and resolving, and ApplyBodyMenuInsertion then puts
 * the text into the body. A choice must be resolved against the vector that its own menu filled.
 */
#include "ui/editor/body_context_menu.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include "core/mailers/address_menu.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/editor/address_menu_view.h"
#include "ui/editor/menu_ids.h"
#include "ui/text/body_blocks.h"
#include "ui/text/sjis_codec.h"

namespace tessora {

std::vector<RegisteredUrl> ReadRegisteredUrls(const CSettingsKey& productKey) {
    std::vector<RegisteredUrl> urls;
    const CSettingsKey list = productKey.OpenSubKey("URL", false);
    if (!list.IsOpen()) {
        return urls;
    }
    for (const CSettingsKey& entry : ListEntriesInOrder(list, kUrlKey)) {
        RegisteredUrl url;
        entry.GetString("Title", url.strTitle, "");
        entry.GetString("URL", url.strUrl, "");
        // Entries with an empty title or URL are kept as well.
        urls.push_back(std::move(url));
    }
    return urls;
}

std::unique_ptr<QMenu> BuildBodyContextMenu(const AddressMenuFiller& fillAddresses,
                                            const std::vector<RegisteredUrl>& urls,
                                            const BodyMenuState& state,
                                            std::vector<std::string>& insertTexts,
                                            QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    insertTexts.clear();
    unsigned int nextId = kAddressMenuFirstId;

    AddressMenu addresses;
    // If there is no filler, or it reports no book, the address submenu is left out.
    if (fillAddresses && fillAddresses(addresses, insertTexts, nextId)) {
        auto* sub = new QMenu(QStringLiteral("ｱﾄﾞﾚｽ帳から挿入"), menu.get());
        RenderAddressMenu(*sub, addresses);
        menu->addMenu(sub);
    }

    // Added even when there are no URLs, in which case it is an empty submenu.
    auto* urlMenu = new QMenu(QStringLiteral("URLを挿入"), menu.get());
    for (const RegisteredUrl& url : urls) {
        // The insertion range ends below the program's own commands; a list that long cannot
        // take more items without colliding with them.
        if (nextId > kAddressMenuLastId) {
            break;
        }
        // The ID, the counter and the pushed text must advance together, or a choice would insert
        // its neighbour's text. After three addresses with IDs 10000 to 10002, the first URL gets
        // 10003 and its text becomes element 3.
        AddCommandAction(*urlMenu, SjisToQString(url.strTitle), static_cast<int>(nextId));
        ++nextId;
        insertTexts.push_back(url.strUrl);
    }
    menu->addMenu(urlMenu);

    menu->addSeparator();
    AddCommandAction(*menu, QStringLiteral("切り取り"), ID_EDIT_CUT, state.bHasSelection);
    AddCommandAction(*menu, QStringLiteral("ｺﾋﾟ-"), ID_EDIT_COPY, state.bHasSelection);
    AddCommandAction(*menu, QStringLiteral("貼り付け"), ID_EDIT_PASTE, state.bClipboardHasText);
    menu->addSeparator();
    AddCommandAction(*menu, QStringLiteral("暗号化"), ID_PGP_ENCRYPT, state.bEncryptEnabled);
    AddCommandAction(*menu, QStringLiteral("署名"), ID_PGP_SIGN, state.bSignEnabled);
    AddCommandAction(*menu, QStringLiteral("暗号化+署名"), ID_PGP_ENCRYPT_SIGN,
                     state.bEncryptSignEnabled);
    return menu;
}

// Keeps the command ID in every case, so the caller can still dispatch edit and PGP commands. The
// text is set only for an insertion ID with a matching element: 10003 picks element 3, while 0
// from a dismissed menu leaves it unset.
BodyMenuChoice ResolveBodyMenuChoice(int nCommand, const std::vector<std::string>& insertTexts) {
    BodyMenuChoice choice;
    choice.nCommand = nCommand;
    if (menu_ids::IsInsertionId(nCommand)) {
        const auto index = static_cast<std::size_t>(nCommand - menu_ids::ID_INSERT_FIRST);
        if (index < insertTexts.size()) {
            choice.insertText = insertTexts[index];
        }
    }
    return choice;
}

BodyMenuChoice RunBodyContextMenu(const AddressMenuFiller& fillAddresses,
                                  const std::vector<RegisteredUrl>& urls,
                                  const BodyMenuState& state, std::vector<std::string>& insertTexts,
                                  QWidget* owner, QPoint globalPos) {
    std::unique_ptr<QMenu> menu =
        BuildBodyContextMenu(fillAddresses, urls, state, insertTexts, owner);
    if (owner != nullptr) {
        owner->activateWindow();
    }
    const QAction* chosen = menu->exec(globalPos);
    // The chosen action is owned by the menu, which stays alive until this function returns.
    return ResolveBodyMenuChoice(CommandIdOf(chosen), insertTexts);
}

bool ApplyBodyMenuInsertion(QPlainTextEdit& body, const BodyMenuChoice& choice) {
    // Tests for presence, not for emptiness: a registered URL with empty text still counts as an
    // insertion and returns true.
    if (!choice.insertText.has_value()) {
        return false;
    }
    QTextCursor cursor = body.textCursor();
    InsertBodyText(cursor, SjisToQString(*choice.insertText));
    // textCursor() returned a copy, so the cursor is set back to make the visible caret follow the
    // insertion.
    body.setTextCursor(cursor);
    return true;
}

}  // namespace tessora
