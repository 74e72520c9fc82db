#pragma once
/// The body's context menu: the address submenu, the registered URLs, cut, copy and paste, and
/// the three PGP commands. The view builds it afresh at every right click, with its own text
/// list: element k of that list is the text inserted by the item with command ID 10000 + k.
/// Addresses take the IDs first, the URLs continue the same count.

#include <QPoint>

#include "ui/editor/address_menu_view.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QPlainTextEdit;
class QWidget;

namespace tessora {

class AddressMenu;
class CSettingsKey;

/// The state of the view that greys the menu's items.
struct BodyMenuState {
    bool bHasSelection = false;      ///< cut and copy need a selection
    bool bClipboardHasText = false;  ///< paste needs plain text on the clipboard
    bool bEncryptEnabled = false;
    bool bSignEnabled = false;
    bool bEncryptSignEnabled = false;
};

/// One registered URL: the menu text and the inserted text (Shift_JIS).
struct RegisteredUrl {
    std::string strTitle;
    std::string strUrl;
};

/// The registered URLs under the product key's `URL` subkey, in enumeration order; a missing
/// `Title` or `URL` reads as empty text. No `URL` key gives an empty list (the key is not made).
std::vector<RegisteredUrl> ReadRegisteredUrls(const CSettingsKey& productKey);

/// Builds the menu. `insertTexts` is emptied, then filled in step with the IDs. The address
/// submenu "ｱﾄﾞﾚｽ帳から挿入" is left out when `fillAddresses` is empty or reports no book; the URL
/// submenu "URLを挿入" is always there, empty when no URL is registered. URLs past the last
/// insertion ID (32767) are left out. Every action's data() is its command ID.
std::unique_ptr<QMenu> BuildBodyContextMenu(const AddressMenuFiller& fillAddresses,
                                            const std::vector<RegisteredUrl>& urls,
                                            const BodyMenuState& state,
                                            std::vector<std::string>& insertTexts,
                                            QWidget* parent = nullptr);

/// What a choice in the menu asks the view to do.
struct BodyMenuChoice {
    /// The chosen command ID; 0 when the menu closed without a choice.
    int nCommand = 0;
    /// For an insertion ID with an entry: the text to put in place of the selection, exactly
    /// as stored. Empty (no value) for other commands and for an insertion ID with no entry.
    std::optional<std::string> insertText;
};

/// Resolves a chosen ID against the text list the menu was built with.
BodyMenuChoice ResolveBodyMenuChoice(int nCommand, const std::vector<std::string>& insertTexts);

/// Builds the menu, shows it at `globalPos` (screen coordinates) and waits for the choice.
/// `insertTexts` keeps the texts of this menu (the view empties it after inserting).
BodyMenuChoice RunBodyContextMenu(const AddressMenuFiller& fillAddresses,
                                  const std::vector<RegisteredUrl>& urls,
                                  const BodyMenuState& state, std::vector<std::string>& insertTexts,
                                  QWidget* owner, QPoint globalPos);

/// Puts the choice's text in place of the body's selection (at the caret when nothing is
/// selected), exactly as stored: no separator or line break is added. Returns false, changing
/// nothing, when the choice carries no text. The caller empties its text list afterwards.
bool ApplyBodyMenuInsertion(QPlainTextEdit& body, const BodyMenuChoice& choice);

}  // namespace tessora
