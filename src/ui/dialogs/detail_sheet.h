#pragma once
/// CDetailSheet: every header field of the message on its own page (Subject, To, Cc, Bcc,
/// From, Reply-To, the other header lines), chosen from a tree on the left; the active page's
/// caption shows in a line above the page. OK takes the shown page's edits; Cancel leaves the
/// values as they were given. There is no Apply.

#include <array>
#include <string>

#include "ui/dialogs/address_select_dlg.h"
#include "ui/dialogs/detail_pages.h"
#include "ui/dialogs/tree_sheet.h"

namespace tessora {

class CDetailSheet : public CTreeSheet {
    Q_OBJECT
  public:
    enum StringId : int { IDS_CAPTION = 132 };
    /// Page order: Subject, To, Cc, Bcc, From, Reply-To, other lines.
    enum PageIndex : int { kSubject = 0, kTo, kCc, kBcc, kFrom, kReplyTo, kOther, kPageCount };

    /// `fill` fills the address selection dialog's tree for the To, Cc and Bcc pages.
    /// `prompts` runs the address selection dialogs of the To, Cc and Bcc pages; it must
    /// outlive the sheet.
    CDetailSheet(AddressTreeFiller fill, IUserPrompts& prompts, QWidget* parent = nullptr);

    CDetailPage1 m_page1;
    CDetailPage2 m_page2;
    CDetailPage3 m_page3;
    CDetailPage4 m_page4;
    CDetailPage5 m_page5;
    CDetailPage6 m_page6;
    CDetailPage7 m_page7;

    /// The page at `index` (PageIndex order); throws std::out_of_range for another index.
    CDetailPage& Page(int index);
    /// The value of the page at `index`.
    std::string& Value(int index) { return Page(index).m_strValue; }
    /// The encoding of the values (every page's m_codec); Shift_JIS until set.
    void SetCodec(const CMessageCodec& codec);

  private:
    std::array<CDetailPage*, kPageCount> m_pages{};
};

}  // namespace tessora
