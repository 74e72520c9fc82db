#pragma once
/// CReplyPage: the settings page "返信", the five values below `Reply` that shape a reply
/// (quote mark, removing a list's "[...]" title, adding "Re:", quoting the header, replying to
/// From:). Showing the page reads them and creates `Reply` when it is missing; OK and Apply
/// write all five.

#include <QString>

#include <string>

#include "ui/dialogs/tree_sheet.h"

class QCheckBox;
class QLineEdit;

namespace tessora {

class IUserPrompts;

class CReplyPage : public CTreeSheetPage {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD = 121,
        IDC_QUOTE_MARK = 1045,
        IDC_REMOVE_ML_TITLE = 1047,
        IDC_ADD_RE = 1048,
        IDC_QUOTE_HEADER = 1046,
        IDC_REPLY_FROM = 1043,
    };

    /// `prompts` tells store failures; it must outlive the page.
    explicit CReplyPage(IUserPrompts& prompts, QWidget* parent = nullptr);

    static QString TreeText();
    static QString Caption();

    /// Builds the controls, creates `Reply` when missing and shows its values (defaults for
    /// those missing; the store's defaults when it cannot be read, with a message).
    void OnInitDialog() override;
    /// Writes the five values in one unit of work; false (nothing written, the user told) when
    /// the quote mark holds characters Shift_JIS lacks or the store refused.
    bool OnApply() override;

    QLineEdit* QuoteMark() const { return m_pQuoteMark; }
    QCheckBox* RemoveMLTitle() const { return m_pRemoveMLTitle; }
    QCheckBox* AddRe() const { return m_pAddRe; }
    QCheckBox* QuoteHeader() const { return m_pQuoteHeader; }
    QCheckBox* ReplyFrom() const { return m_pReplyFrom; }

  private:
    IUserPrompts& m_prompts;
    QLineEdit* m_pQuoteMark = nullptr;
    QCheckBox* m_pRemoveMLTitle = nullptr;
    QCheckBox* m_pAddRe = nullptr;
    QCheckBox* m_pQuoteHeader = nullptr;
    QCheckBox* m_pReplyFrom = nullptr;
};

}  // namespace tessora
