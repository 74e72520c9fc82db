#pragma once
/// CHeaderBar: the strip below the tool bars with the Subject, To and Cc fields and the "宛先"
/// and "同報" buttons. It shows the message's header fields (the document's, once bound to it;
/// Bcc, From, Reply-To and the other header lines are edited in the detail sheet) and shows
/// Subject, To and Cc. The three
/// fields stretch to 4 pixels short of the bar's right edge. When Reply-To is set (a mailto:
/// URL can set it), a line under the fields names it, so the user sees where replies go.
///
/// The fields and the edits are brought into step explicitly: TakeTypedTexts() copies the
/// three edit texts into the fields, ShowFields() the fields into the edits. Bound to a
/// document, the bar does both when the document asks (takeEdits, fieldsChanged).

#include <QWidget>

#include <string>
#include <vector>

#include "core/app/header_fields.h"
#include "ui/dialogs/address_select_dlg.h"
#include "ui/editor/address_menu_view.h"
#include "ui/text/message_codec.h"

class QLabel;
class QPushButton;

namespace tessora {

class CAddressEdit;
class CMailer;
class CDetailSheet;
class CHeaderEdit;
class CTessoraDoc;
class IUserPrompts;

class CHeaderBar : public QWidget {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD_HEADER_BAR = 103,
        IDC_TO = 1000,
        IDC_SUBJECT = 1001,
        IDC_CC = 1002,
        IDC_TO_BOOK = 1029,
        IDC_CC_BOOK = 1030,
    };

    /// The address dialog and the detail sheet run through `prompts`, which must outlive the
    /// bar. Until Bind() the bar shows fields of its own.
    explicit CHeaderBar(IUserPrompts& prompts, QWidget* parent = nullptr);
    ~CHeaderBar() override;

    /// Shows the fields of `doc` from now on (which must outlive the bar) and follows its
    /// requests: typed texts go into its fields on takeEdits, the edits are refreshed on
    /// fieldsChanged.
    void Bind(CTessoraDoc& doc);

    /// The header fields. After changing them call ShowFields() to refresh the edits.
    HeaderFields& Fields() { return *m_pFields; }
    const HeaderFields& Fields() const { return *m_pFields; }

    /// Copies the Subject, To and Cc edit texts into the fields, in the encoding of the bound
    /// document's message (Shift_JIS unbound). `unencodable` (may be null) gets the typed
    /// characters the message's charset cannot hold appended (they are stored as "?").
    void TakeTypedTexts(QString* unencodable = nullptr);
    /// Copies Subject, To and Cc into the edits (which then count as not modified) and shows or
    /// hides the Reply-To line.
    void ShowFields();

    /// Where the address menus and the selection dialog get the address book from (normally
    /// the current mailer). Without them the menus hold the edit items only and the selection
    /// dialog closes at once, as with a book that cannot be read.
    void SetAddressSources(AddressMenuFiller menuFill, AddressTreeFiller treeFill);

    /// The header text for the message file: first takes the typed Subject, To and Cc (the
    /// field being typed in may still have the focus), then composes as the core does.
    std::string ComposeHeaderText(const CMailer& mailer);

  public slots:
    /// "宛先" / "同報": the address selection dialog for To (IDC_TO_BOOK) or Cc (IDC_CC_BOOK).
    /// OK replaces the field and shows it; Cancel changes nothing.
    void OnAddressBook(int buttonId);
    /// The header detail sheet (command 32770): OK takes all seven pages back, Cancel changes
    /// nothing.
    void OnMailHeader();

  public:
    /// Carries out an edit command (copy, cut, paste, select all, undo) on the bar's field that
    /// has the keyboard focus. False, doing nothing, when none of the three has it.
    bool RouteEditCommand(int id);

    CHeaderEdit* SubjectEdit() const { return m_pSubject; }
    CAddressEdit* ToEdit() const { return m_pTo; }
    CAddressEdit* CcEdit() const { return m_pCc; }
    QLabel* ReplyToLine() const { return m_pReplyTo; }

    /// The other header lines joined for the detail sheet: CR LF between lines, none after
    /// the last.
    static std::string JoinOtherLines(const std::vector<std::string>& lines);
    /// The detail sheet's text split at every CR LF into lines. A text ending in CR LF gives
    /// no empty last line. Empty lines are dropped as well: an empty line in the header would
    /// end the header in the written file and turn every header line after it into body text.
    static std::vector<std::string> SplitOtherLines(const std::string& text);

  signals:
    /// The user changed a field: typed in it, inserted an address, or confirmed a dialog that
    /// changed a value.
    void modified();

  private:
    /// The encoding of the fields: the bound document's message's, Shift_JIS unbound.
    CMessageCodec Codec() const;

    IUserPrompts& m_prompts;
    CTessoraDoc* m_pDoc = nullptr;
    HeaderFields m_ownFields;
    HeaderFields* m_pFields = &m_ownFields;
    CHeaderEdit* m_pSubject = nullptr;
    CAddressEdit* m_pTo = nullptr;
    CAddressEdit* m_pCc = nullptr;
    QPushButton* m_pToBook = nullptr;
    QPushButton* m_pCcBook = nullptr;
    QLabel* m_pReplyTo = nullptr;
    AddressMenuFiller m_menuFill;
    AddressTreeFiller m_treeFill;
};

}  // namespace tessora
