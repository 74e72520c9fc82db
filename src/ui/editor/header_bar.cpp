/*
 * Shows the subject, To and Cc of the bound document in edit fields, with a Reply-To line below
 * them when there is one. The document's HeaderFields hold encoded text and the widgets hold
 * Unicode, with the document's codec between them. TakeTypedTexts() carries the widgets' text into
 * the fields and ShowFields() carries it back. Whatever reads or changes the fields therefore
 * takes the typed text first, and shows the fields again after changing them. modified() is
 * emitted for the user's typing and for accepted dialogs that really changed something.
 */
#include "ui/editor/header_bar.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/dialogs/detail_sheet.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/editor/address_edit.h"
#include "ui/editor/header_edit.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

// Status text and tool tip of a control, as the prompt strings give them.
void SetPrompt(QWidget& widget, const QString& status, const QString& tip) {
    widget.setStatusTip(status);
    widget.setToolTip(tip);
}

QPushButton* MakeBookButton(QWidget& parent, const QString& text, int id) {
    auto* button = new QPushButton(text, &parent);
    // The object name is the control's number in decimal, so the widget can be found by that
    // number.
    button->setObjectName(QString::number(id));
    // Enter on the focused button presses it, as Space does.
    button->setAutoDefault(true);
    // Tab reaches the button, but a mouse click leaves the focus in the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    SetPrompt(*button, QStringLiteral("ｱﾄﾞﾚｽ帳から選択します"), QStringLiteral("ｱﾄﾞﾚｽ帳"));
    return button;
}

}  // namespace

CHeaderBar::CHeaderBar(IUserPrompts& prompts, QWidget* parent)
    : QWidget(parent), m_prompts(prompts) {
    setObjectName(QString::number(IDD_HEADER_BAR));
    // A strip across the frame: as wide as the frame, as tall as its rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* subjectLabel = new QLabel(QStringLiteral("題名"), this);
    subjectLabel->setAlignment(Qt::AlignCenter);
    m_pSubject = new CHeaderEdit(this);
    m_pSubject->setObjectName(QString::number(IDC_SUBJECT));
    SetPrompt(*m_pSubject, QStringLiteral("題名を入力してください"), QStringLiteral("題名"));
    subjectLabel->setBuddy(m_pSubject);

    m_pToBook = MakeBookButton(*this, QStringLiteral("宛先"), IDC_TO_BOOK);
    m_pTo = new CAddressEdit(this);
    m_pTo->setObjectName(QString::number(IDC_TO));
    SetPrompt(*m_pTo, QStringLiteral("宛先を入力してください"), QStringLiteral("宛先"));
    // The book button stands where a label would: screen readers name the field after it.
    m_pTo->setAccessibleName(m_pToBook->text());

    m_pCcBook = MakeBookButton(*this, QStringLiteral("同報"), IDC_CC_BOOK);
    m_pCc = new CAddressEdit(this);
    m_pCc->setObjectName(QString::number(IDC_CC));
    SetPrompt(*m_pCc, QStringLiteral("同報先を入力してください"), QStringLiteral("同報先"));
    m_pCc->setAccessibleName(m_pCcBook->text());

    m_pReplyTo = new QLabel(this);
    m_pReplyTo->setObjectName(QStringLiteral("replyToLine"));
    m_pReplyTo->setTextFormat(Qt::PlainText);
    m_pReplyTo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pReplyTo->hide();

    // Label and buttons keep their width; the fields take the rest, up to 4 pixels before the
    // bar's right edge.
    auto* grid = new QGridLayout(this);
    const QSize unit = DialogUnits(*this, 4, 4);
    // Multiplying before dividing keeps the rounding loss under a pixel: a unit width of 7 gives
    // 21 / 2 = 10, while 3 / 2 taken first would give 7.
    grid->setContentsMargins(unit.width() * 3 / 2, unit.height(), 4, unit.height());
    grid->setHorizontalSpacing(unit.width() * 5 / 4);
    grid->setVerticalSpacing(unit.height() / 2);
    const int firstColumn = DialogUnits(*this, 21, 0).width();
    subjectLabel->setMinimumWidth(firstColumn);
    m_pToBook->setMinimumWidth(firstColumn);
    m_pCcBook->setMinimumWidth(firstColumn);
    grid->addWidget(subjectLabel, 0, 0);
    grid->addWidget(m_pSubject, 0, 1);
    grid->addWidget(m_pToBook, 1, 0);
    grid->addWidget(m_pTo, 1, 1);
    grid->addWidget(m_pCcBook, 2, 0);
    grid->addWidget(m_pCc, 2, 1);
    grid->addWidget(m_pReplyTo, 3, 1);
    grid->setColumnStretch(1, 1);
    // By creation order each book button would come before its field. These two calls make Tab run
    // through subject, To and Cc first, with the book buttons after them.
    setTabOrder(m_pSubject, m_pTo);
    setTabOrder(m_pTo, m_pCc);

    // Typing, the edit commands and an inserted address all count as the user's edits.
    for (CHeaderEdit* edit :
         {m_pSubject, static_cast<CHeaderEdit*>(m_pTo), static_cast<CHeaderEdit*>(m_pCc)}) {
        // textEdited is not sent by setText(), so ShowFields() can refill the fields without
        // marking the document as modified.
        connect(edit, &QLineEdit::textEdited, this, &CHeaderBar::modified);
    }
    connect(m_pToBook, &QPushButton::clicked, this, [this] { OnAddressBook(IDC_TO_BOOK); });
    connect(m_pCcBook, &QPushButton::clicked, this, [this] { OnAddressBook(IDC_CC_BOOK); });

    ShowFields();
}

CHeaderBar::~CHeaderBar() = default;

void CHeaderBar::SetAddressSources(AddressMenuFiller menuFill, AddressTreeFiller treeFill) {
    m_menuFill = std::move(menuFill);
    m_treeFill = std::move(treeFill);
    // The members are passed on here because the parameters have been moved from. The tree filler
    // is kept for the dialogs, which are created later.
    m_pTo->SetAddressMenuFiller(m_menuFill);
    m_pCc->SetAddressMenuFiller(m_menuFill);
}

CMessageCodec CHeaderBar::Codec() const {
    return m_pDoc != nullptr ? m_pDoc->Codec() : CMessageCodec();
}

// The bar keeps plain pointers to the document and its fields, so the document must live as long
// as the bar uses them. The takeEdits handler writes through the sender's QString pointer, which
// relies on a direct call within one thread.
void CHeaderBar::Bind(CTessoraDoc& doc) {
    m_pDoc = &doc;
    m_pFields = &doc.Fields();
    connect(&doc, &CTessoraDoc::takeEdits, this,
            [this](QString* unencodable) { TakeTypedTexts(unencodable); });
    connect(&doc, &CTessoraDoc::fieldsChanged, this, &CHeaderBar::ShowFields);
    ShowFields();
}

void CHeaderBar::TakeTypedTexts(QString* unencodable) {
    // Collected in a local string and appended at the end, so text the caller has already gathered
    // there is kept. With a null pointer nothing is collected.
    QString missing;
    QString* const collect = unencodable != nullptr ? &missing : nullptr;
    HeaderFields& fields = Fields();
    const CMessageCodec codec = Codec();
    fields.m_strSubject = codec.FromText(m_pSubject->text(), collect);
    fields.m_strTo = codec.FromText(m_pTo->text(), collect);
    fields.m_strCc = codec.FromText(m_pCc->text(), collect);
    if (unencodable != nullptr)
        *unencodable += missing;
}

// Overwrites what is in the edit fields and clears their undo history, so typed text that has not
// been taken is lost.
void CHeaderBar::ShowFields() {
    const HeaderFields& fields = Fields();
    const CMessageCodec codec = Codec();
    m_pSubject->setText(codec.ToText(fields.m_strSubject));
    m_pTo->setText(codec.ToText(fields.m_strTo));
    m_pCc->setText(codec.ToText(fields.m_strCc));
    // A body-only file: the mail program keeps the header; the empty fields say so.
    const bool bodyOnly = m_pDoc != nullptr && m_pDoc->Layout().m_bKeepLayout &&
                          !m_pDoc->Layout().m_bHeader;
    // The hint is a placeholder, visible while a field is empty. It is set on every call so that
    // an empty string removes it once the layout is no longer body-only.
    const QString hint =
        bodyOnly ? QString::fromUtf16(u"ﾍｯﾀﾞｰはﾒｰﾙﾌﾟﾛｸﾞﾗﾑの側で設定します") : QString();
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_pSubject), static_cast<QLineEdit*>(m_pTo),
                            static_cast<QLineEdit*>(m_pCc)})
        edit->setPlaceholderText(hint);
    const bool hasReplyTo = !fields.m_strReplyTo.empty();
    m_pReplyTo->setText(
        hasReplyTo ? QStringLiteral("Reply-To: ") + codec.ToText(fields.m_strReplyTo) : QString());
    m_pReplyTo->setVisible(hasReplyTo);
}

std::string CHeaderBar::ComposeHeaderText(const CMailer& mailer) {
    TakeTypedTexts();
    // The qualifier is needed: inside the class the plain name finds this member function and not
    // the free one.
    return tessora::ComposeHeaderText(Fields(), mailer);
}

void CHeaderBar::OnAddressBook(int buttonId) {
    // The dialog must start from what is on the screen. It also keeps ShowFields() below from
    // putting back an older text in the fields the dialog did not touch.
    TakeTypedTexts();
    HeaderFields& fields = Fields();
    // Any ID other than IDC_CC_BOOK means the To field. The reference points into the document's
    // fields, so the assignment after the dialog changes the document directly.
    std::string& field = buttonId == IDC_CC_BOOK ? fields.m_strCc : fields.m_strTo;
    CAddressSelectDlg dlg(m_treeFill, window());
    dlg.m_codec = Codec();
    dlg.m_strAddress = field;
    const int result = m_prompts.RunModal(dlg);
    if (result != QDialog::Accepted) {
        return;
    }
    // Compared before the assignment, since afterwards the two are equal. Accepting the dialog
    // without a change does not mark the document.
    const bool changed = field != dlg.m_strAddress;
    field = dlg.m_strAddress;
    ShowFields();
    if (changed) {
        // Emitted after ShowFields(): a listener that takes the typed texts would otherwise write
        // the old address back over the new one.
        emit modified();
    }
}

void CHeaderBar::OnMailHeader() {
    TakeTypedTexts();
    HeaderFields& fields = Fields();
    CDetailSheet sheet(m_treeFill, m_prompts, window());
    sheet.SetCodec(Codec());
    // The position in this array is the index of the value in the sheet, both when filling it and
    // when reading it back, so the order must match the sheet's.
    std::string* const values[] = {&fields.m_strSubject, &fields.m_strTo,   &fields.m_strCc,
                                   &fields.m_strBcc,     &fields.m_strFrom, &fields.m_strReplyTo};
    for (int i = 0; i < 6; ++i) {
        sheet.Value(i) = *values[i];
    }
    sheet.Value(CDetailSheet::kOther) = JoinOtherLines(fields.m_otherLines);
    const int result = m_prompts.RunModal(sheet);
    if (result != QDialog::Accepted) {
        return;
    }
    bool changed = false;
    for (int i = 0; i < 6; ++i) {
        // Once true, `changed` stays true, and each value is compared before it is overwritten on
        // the next line.
        changed = changed || *values[i] != sheet.Value(i);
        *values[i] = sheet.Value(i);
    }
    // The split lines are compared, not the raw text, so an extra blank line typed in the sheet
    // does not count as a change.
    std::vector<std::string> lines = SplitOtherLines(sheet.Value(CDetailSheet::kOther));
    changed = changed || lines != fields.m_otherLines;
    fields.m_otherLines = std::move(lines);
    ShowFields();
    if (changed) {
        emit modified();
    }
}

bool CHeaderBar::RouteEditCommand(int id) {
    QWidget* focus = QApplication::focusWidget();
    // The casts give the list one element type, which a braced list in a range-based for needs.
    // False tells the caller that none of the three fields has the focus.
    for (CHeaderEdit* edit :
         {m_pSubject, static_cast<CHeaderEdit*>(m_pTo), static_cast<CHeaderEdit*>(m_pCc)}) {
        if (focus == edit) {
            return edit->OnCommand(id);
        }
    }
    return false;
}

// Puts CR LF between the lines but not after the last: {"A", "B"} becomes "A\r\nB", and an empty
// list becomes an empty text.
std::string CHeaderBar::JoinOtherLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += lines[i];
    }
    return text;
}

// Undoes JoinOtherLines() and drops empty pieces: "A\r\n\r\nB" gives "A", an empty piece at
// position 3 that is skipped, and "B" from position 5. A lone CR or LF does not split and stays in
// its piece.
std::vector<std::string> CHeaderBar::SplitOtherLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", pos);
        const std::string piece =
            text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!piece.empty()) {
            lines.push_back(piece);
        }
        if (end == std::string::npos) {
            return lines;
        }
        // At most the length of the text, which substr() accepts: "A\r\n" goes on at 3, yields an
        // empty last piece and ends.
        pos = end + 2;
    }
}

}  // namespace tessora
