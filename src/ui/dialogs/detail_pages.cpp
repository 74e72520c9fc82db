/*
 * Implements the pages of a detail sheet, each editing one message field held in m_strValue as
 * bytes in the encoding of m_codec. OnInitDialog creates the controls and must run before
 * OnSetActive, which shows the value in them. Edit pages take the text back into m_strValue in
 * OnKillActive, so until then it lacks what was typed. Address pages show a read-only list instead
 * and change the value through CAddressSelectDlg. The numbered classes at the end only choose the
 * id, labels and shape.
 */
#include "ui/dialogs/detail_pages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <utility>

#include "ui/dialogs/address_list.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

// A several-line edit that leaves Enter to the dialog, so Enter presses the default button
// as in a one-line field.
class CWrappedEdit : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            event->modifiers() == Qt::NoModifier) {
            // An ignored key event goes on to the parent widgets and so reaches the dialog. Enter
            // with a modifier such as Shift still goes to the editor.
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

// The page texts keep CR LF between lines; the editor widget works with LF.
QString ToEditorText(const CMessageCodec& codec, const std::string& value) {
    QString text = codec.ToText(value);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string FromEditorText(const CMessageCodec& codec, QString text) {
    // Expects bare LF, as toPlainText() returns it: "a\nb" becomes "a\r\nb", whereas text that
    // already had CR LF would end up with CR CR LF.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return codec.FromText(text);
}

}  // namespace

CDetailPage::CDetailPage(int dialogId, QString treeText, QString caption, QWidget* parent)
    : CTreeSheetPage(parent), m_strTreeText(std::move(treeText)), m_strCaption(std::move(caption)) {
    setObjectName(QString::number(dialogId));
    setMinimumSize(DialogUnits(*this, 219, 73));
}

void CDetailPage::OnInitDialog() {
    // Creation waits for this call because CreateControls is virtual: called from the base
    // constructor, it would not reach the derived page.
    CreateControls();
}

void CDetailPage::OnSetActive() {
    // The argument is true on the first activation only. Edit pages ignore it and reload their
    // field each time, while address pages fill their list just once.
    ShowValue(!m_bShown);
    m_bShown = true;
}

CDetailEditPage::CDetailEditPage(int dialogId, QString treeText, QString caption, Shape shape,
                                 QWidget* parent)
    : CDetailPage(dialogId, std::move(treeText), std::move(caption), parent), m_shape(shape) {}

QWidget* CDetailEditPage::Editor() const {
    if (m_pLine != nullptr) {
        return m_pLine;
    }
    return m_pText;
}

void CDetailEditPage::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_shape == Shape::SingleLine) {
        m_pLine = new QLineEdit(this);
        // The default limit of 32767 characters would cut a longer value on display, and
        // OnKillActive would then store the shortened text.
        m_pLine->setMaxLength(std::numeric_limits<int>::max());
        m_pLine->setObjectName(QString::number(IDC_VALUE));
        // The caption line above the page is the field's only label.
        m_pLine->setAccessibleName(TreeText());
        layout->addWidget(m_pLine);
        layout->addStretch(1);
        return;
    }
    // The two shapes treat Enter differently: WrappedLines leaves it to the dialog, FreeLines
    // starts a new line. Wrapping is for display only and adds no line breaks to the value.
    m_pText = m_shape == Shape::WrappedLines ? new CWrappedEdit(this) : new QPlainTextEdit(this);
    m_pText->setObjectName(QString::number(IDC_VALUE));
    m_pText->setAccessibleName(TreeText());
    m_pText->setLineWrapMode(m_shape == Shape::WrappedLines ? QPlainTextEdit::WidgetWidth
                                                            : QPlainTextEdit::NoWrap);
    // Tab moves to the next control, so it cannot be used to type a tab character into the value.
    m_pText->setTabChangesFocus(true);
    layout->addWidget(m_pText);
}

void CDetailEditPage::ShowValue(bool) {
    if (m_pLine != nullptr) {
        m_pLine->setText(m_codec.ToText(m_strValue));
    } else if (m_pText != nullptr) {
        m_pText->setPlainText(ToEditorText(m_codec, m_strValue));
    }
}

bool CDetailEditPage::OnKillActive() {
    if (m_pLine != nullptr) {
        // A one-line field needs no line end conversion, unlike the several-line editor below.
        m_strValue = m_codec.FromText(m_pLine->text());
    } else if (m_pText != nullptr) {
        m_strValue = FromEditorText(m_codec, m_pText->toPlainText());
    }
    // No input is rejected here, so an edit page does not hold up leaving it.
    return true;
}

CDetailAddressPage::CDetailAddressPage(int dialogId, QString treeText, QString caption,
                                       AddressTreeFiller fill, IUserPrompts& prompts,
                                       QWidget* parent)
    : CDetailPage(dialogId, std::move(treeText), std::move(caption), parent),
      m_fill(std::move(fill)),
      m_prompts(prompts) {}

void CDetailAddressPage::CreateControls() {
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QString::number(IDC_ADDRESS_LIST));
    m_pList->setAccessibleName(TreeText());
    // The list only displays: without selection or focus, the button is the one control on the
    // page that the keyboard can reach.
    m_pList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pList->setFocusPolicy(Qt::NoFocus);
    m_pChange = new QPushButton(QStringLiteral("変更"), this);
    m_pChange->setObjectName(QString::number(IDC_CHANGE));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pChange);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
    connect(m_pChange, &QPushButton::clicked, this, &CDetailAddressPage::OnChange);
}

void CDetailAddressPage::ShowValue(bool first) {
    // Later activations keep the rows; after the first, only an accepted OnChange fills them
    // again.
    if (first) {
        FillList();
    }
}

void CDetailAddressPage::FillList() {
    m_pList->clear();
    // Keeping the blanks lets OnChange rebuild the text as it was: "a, b" is split into "a" and "
    // b" and joins to "a, b" again. A comma at the very end is lost, since "a," gives the single
    // row "a".
    m_pList->addItems(SplitAddressesKeepBlanks(m_codec.ToText(m_strValue)));
}

void CDetailAddressPage::OnChange() {
    // The value is rebuilt from the rows before the dialog opens, so this step stays in effect
    // even after Cancel. With no rows, m_strValue is left as it is.
    if (m_pList->count() > 0) {
        QStringList entries;
        for (int i = 0; i < m_pList->count(); ++i) {
            entries.append(m_pList->item(i)->text());
        }
        m_strValue = m_codec.FromText(JoinAddresses(entries));
    }
    // The filler is passed as a copy, so m_fill stays usable the next time the button is pressed.
    CAddressSelectDlg dlg(m_fill, this);
    // Encoding and text must both be set before RunModal, because the dialog decodes the text
    // while it opens. Using the page's own codec also means the returned bytes can be stored
    // without conversion.
    dlg.m_codec = m_codec;
    dlg.m_strAddress = m_strValue;
    const int result = m_prompts.RunModal(dlg);
    // Any other result, including the immediate Rejected when there is no address book, keeps both
    // the value and the rows.
    if (result == QDialog::Accepted) {
        m_strValue = dlg.m_strAddress;
        FillList();
    }
}

// A subject may be long, so it wraps within the page, yet Enter does not break it into lines.
CDetailPage1::CDetailPage1(QWidget* parent)
    : CDetailEditPage(153, QStringLiteral("Subject"), QStringLiteral("Subject:"),
                      Shape::WrappedLines, parent) {}
CDetailPage2::CDetailPage2(AddressTreeFiller fill, IUserPrompts& prompts, QWidget* parent)
    : CDetailAddressPage(154, QStringLiteral("To"), QStringLiteral("To;"), std::move(fill),
                         prompts, parent) {}
CDetailPage3::CDetailPage3(AddressTreeFiller fill, IUserPrompts& prompts, QWidget* parent)
    : CDetailAddressPage(155, QStringLiteral("Cc"), QStringLiteral("Cc:"), std::move(fill),
                         prompts, parent) {}
CDetailPage4::CDetailPage4(AddressTreeFiller fill, IUserPrompts& prompts, QWidget* parent)
    : CDetailAddressPage(156, QStringLiteral("Bcc"), QStringLiteral("Bcc:"), std::move(fill),
                         prompts, parent) {}
CDetailPage5::CDetailPage5(QWidget* parent)
    : CDetailEditPage(157, QStringLiteral("From"), QStringLiteral("From;"), Shape::SingleLine,
                      parent) {}
CDetailPage6::CDetailPage6(QWidget* parent)
    : CDetailEditPage(158, QStringLiteral("ReplyTo"), QStringLiteral("Reply-To:"),
                      Shape::SingleLine, parent) {}
// The one page with FreeLines: long lines are not wrapped, and the line breaks typed here are
// stored as CR LF.
CDetailPage7::CDetailPage7(QWidget* parent)
    : CDetailEditPage(159, QStringLiteral("その他"), QStringLiteral("その他"), Shape::FreeLines,
                      parent) {}

}  // namespace tessora
