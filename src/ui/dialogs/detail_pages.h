#pragma once
/// The seven pages of the header detail sheet. Each holds one text, m_strValue, in the
/// message's inner encoding (m_codec: Shift_JIS unless the message is UTF-8); a page builds its controls when it is first shown, so a page never shown passes its value
/// through unchanged.

#include <QString>

#include <string>

#include "ui/dialogs/address_select_dlg.h"
#include "ui/dialogs/tree_sheet.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/message_codec.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tessora {

class CDetailPage : public CTreeSheetPage {
    Q_OBJECT
  public:
    enum ControlId : int { IDC_VALUE = 1025, IDC_CHANGE = 1050, IDC_ADDRESS_LIST = 1081 };

    CDetailPage(int dialogId, QString treeText, QString caption, QWidget* parent = nullptr);

    /// The page's value; set before the sheet runs, read after OK.
    std::string m_strValue;
    /// How m_strValue becomes text and back.
    CMessageCodec m_codec;

    const QString& TreeText() const { return m_strTreeText; }
    const QString& Caption() const { return m_strCaption; }

    /// Builds the controls, the first time the page is shown.
    void OnInitDialog() override;
    /// Shows the value, each time the page becomes the active one.
    void OnSetActive() override;

  protected:
    /// Builds the page's controls (once).
    virtual void CreateControls() = 0;
    /// Shows the value in the controls; `first` on the first showing.
    virtual void ShowValue(bool first) = 0;

  private:
    QString m_strTreeText;
    QString m_strCaption;
    bool m_bShown = false;
};

/// Pages whose value is exchanged with edit 1025 each time they are shown and left.
class CDetailEditPage : public CDetailPage {
    Q_OBJECT
  public:
    enum class Shape {
        SingleLine,    ///< one-line edit
        WrappedLines,  ///< several lines, wrapped, Enter goes to the sheet (OK)
        FreeLines,     ///< several lines, Enter makes a new line, no wrapping
    };
    CDetailEditPage(int dialogId, QString treeText, QString caption, Shape shape,
                    QWidget* parent = nullptr);

    /// Takes the edit's text into the value.
    bool OnKillActive() override;

    /// The edit control, once created (null before).
    QWidget* Editor() const;

  protected:
    void CreateControls() override;
    void ShowValue(bool first) override;

  private:
    Shape m_shape;
    QLineEdit* m_pLine = nullptr;
    QPlainTextEdit* m_pText = nullptr;
};

/// Pages that show an address field as a display-only list and change it through the
/// address selection dialog ("変更").
class CDetailAddressPage : public CDetailPage {
    Q_OBJECT
  public:
    /// `prompts` runs the address selection dialog; it must outlive the page.
    CDetailAddressPage(int dialogId, QString treeText, QString caption, AddressTreeFiller fill,
                       IUserPrompts& prompts, QWidget* parent = nullptr);

    QListWidget* List() const { return m_pList; }
    QPushButton* ChangeButton() const { return m_pChange; }

    /// "変更": hands the list (joined with ",") to the address selection dialog, run through
    /// the prompts' RunModal; on OK its result becomes the value and the list is filled again.
    void OnChange();

  protected:
    void CreateControls() override;
    void ShowValue(bool first) override;

  private:
    void FillList();

    AddressTreeFiller m_fill;
    IUserPrompts& m_prompts;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pChange = nullptr;
};

class CDetailPage1 : public CDetailEditPage {
    Q_OBJECT
  public:
    explicit CDetailPage1(QWidget* parent = nullptr);
};
class CDetailPage2 : public CDetailAddressPage {
    Q_OBJECT
  public:
    CDetailPage2(AddressTreeFiller fill, IUserPrompts& prompts, QWidget* parent = nullptr);
};
class CDetailPage3 : public CDetailAddressPage {
    Q_OBJECT
  public:
    CDetailPage3(AddressTreeFiller fill, IUserPrompts& prompts, QWidget* parent = nullptr);
};
class CDetailPage4 : public CDetailAddressPage {
    Q_OBJECT
  public:
    CDetailPage4(AddressTreeFiller fill, IUserPrompts& prompts, QWidget* parent = nullptr);
};
class CDetailPage5 : public CDetailEditPage {
    Q_OBJECT
  public:
    explicit CDetailPage5(QWidget* parent = nullptr);
};
class CDetailPage6 : public CDetailEditPage {
    Q_OBJECT
  public:
    explicit CDetailPage6(QWidget* parent = nullptr);
};
class CDetailPage7 : public CDetailEditPage {
    Q_OBJECT
  public:
    explicit CDetailPage7(QWidget* parent = nullptr);
};

}  // namespace tessora
