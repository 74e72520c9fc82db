#pragma once
/// CAddressEdit: the header bar's To and Cc fields. Its context menu lists the address book's
/// entries (IDs from 10000) above the edit items; choosing an entry appends its address to the
/// end of the field, after a "," when the field is not empty, and marks the field modified.

#include <memory>
#include <string>
#include <vector>

#include "ui/editor/address_menu_view.h"
#include "ui/editor/header_edit.h"

class QMenu;

namespace tessora {

class CAddressEdit : public CHeaderEdit {
    Q_OBJECT
  public:
    explicit CAddressEdit(QWidget* parent = nullptr);

    /// Element k is the address behind command 10000 + k of the menu last built; emptied by an
    /// insertion and by the next menu.
    std::vector<std::string> m_addresses;

    /// Where the address items come from (the current mailer); none gives a menu with the
    /// edit items only.
    void SetAddressMenuFiller(AddressMenuFiller fill) { m_fill = std::move(fill); }

    /// Builds the context menu: the address items, a separator, then "元に戻す" (greyed when the
    /// field is not modified), "切り取り" and "ｺﾋﾟｰ" (greyed without a selection), "貼り付け"
    /// (greyed without text on the clipboard) and "すべて選択". Every action's data() is its ID.
    std::unique_ptr<QMenu> BuildContextMenu();

    /// Insertion IDs (10000..32767) append the matching address, an ID with no address does
    /// nothing; edit commands as CHeaderEdit. Returns true when the ID was one of these.
    bool OnCommand(int id) override;

  signals:
    /// An address was appended from the menu.
    void addressInserted();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    AddressMenuFiller m_fill;
};

}  // namespace tessora
