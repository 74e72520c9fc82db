#pragma once
/// CRichFontDialog: the display font dialog of the body. The font's face, style and size are
/// chosen as in the system's font dialog ("フォント名", "スタイル", "サイズ", a sample), and the
/// group "表示色" holds two colour rows, "文字色" and "背景色", each a CColorButton that opens
/// the colour chooser (object name "1545") and shows the row's colour.
///
/// The caller fills m_lf and the two colours, runs DoModal() and, on QDialog::Accepted, reads
/// the chosen font from m_lf and the colours from m_crText and m_crBack. On Cancel the members
/// keep what the caller gave; a colour chosen meanwhile is forgotten.
///
/// The face list holds the system's font families whose names the settings can store
/// (Shift_JIS, at most 31 bytes); the face field takes any such name, one the system does not
/// have included (the stored default "System" is one). OK refuses an empty or unstorable face
/// and a size outside 1 to 1638 points with a message, and the dialog stays open. The style
/// list offers 標準, 斜体, 太字 and 太字 斜体 for every face (the system simulates what a font
/// lacks) and the font's own further weights by their own names.

#include <QDialog>
#include <QFont>

#include "core/settings/display_format.h"
#include "core/types.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace tessora {

class CColorButton;
class IUserPrompts;

/// The font for a face as the body shows it: the family when the system has it, otherwise the
/// desktop's fixed font (the stored default "System" is no family here).
QFont FontForFace(const QString& face);

class CRichFontDialog : public QDialog {
    Q_OBJECT
  public:
    /// Object names: the font dialog and the colour chooser it opens.
    static QString DialogName();
    static QString ColorDialogName();
    /// Control IDs of the colour buttons.
    static constexpr int kTextColorButton = 1000;
    static constexpr int kBackColorButton = 1001;

    /// `font` is the font the dialog opens with (m_lf). `prompts` runs the dialog and the
    /// colour chooser and shows refusals; it must outlive the dialog.
    CRichFontDialog(const LogicalFont& font, IUserPrompts& prompts, QWidget* parent = nullptr);

    /// The font: the one to open with, the chosen one after OK (its height is the negative
    /// character height for the chosen points).
    LogicalFont m_lf;
    /// The text and background colours (0x00BBGGRR): white when constructed, set by the caller
    /// before DoModal(), the chosen ones after OK.
    DWORD m_crText = 0xFFFFFF;
    DWORD m_crBack = 0xFFFFFF;

    /// Shows the members in the controls and runs the dialog through the prompts;
    /// QDialog::Accepted or Rejected.
    int DoModal();

    void accept() override;

    // The controls, for tests.
    QLineEdit* FaceEdit() const { return m_pFaceEdit; }
    QListWidget* FaceList() const { return m_pFaceList; }
    QListWidget* StyleList() const { return m_pStyleList; }
    QLineEdit* SizeEdit() const { return m_pSizeEdit; }
    QListWidget* SizeList() const { return m_pSizeList; }
    CColorButton* TextColorButton() const { return m_pBtnText; }
    CColorButton* BackColorButton() const { return m_pBtnBack; }
    QLabel* Sample() const { return m_pSample; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnInitDialog();
    void OnFaceEdited(const QString& text);
    void OnFaceChosen();
    void OnSizeEdited(const QString& text);
    void OnStyleChosen();
    /// Colour button pressed: runs the colour chooser on `color`, shows the choice on `button`.
    void OnColorButton(DWORD& color, CColorButton* button);
    /// Fills the style list for the face and selects the style nearest to the given one.
    void FillStyles(const QString& face, long weight, bool italic);
    void UpdateSample();
    /// The face as typed, spelled as the list spells it when the list has it.
    QString ChosenFace() const;

    IUserPrompts& m_prompts;
    DWORD m_crShownText = 0xFFFFFF;  // the colours shown while the dialog runs
    DWORD m_crShownBack = 0xFFFFFF;
    QLineEdit* m_pFaceEdit = nullptr;
    QListWidget* m_pFaceList = nullptr;
    QLineEdit* m_pStyleEdit = nullptr;
    QListWidget* m_pStyleList = nullptr;
    QLineEdit* m_pSizeEdit = nullptr;
    QListWidget* m_pSizeList = nullptr;
    QLabel* m_wndTextLabel = nullptr;
    CColorButton* m_pBtnText = nullptr;
    QLabel* m_wndBackLabel = nullptr;
    CColorButton* m_pBtnBack = nullptr;
    QLabel* m_pSample = nullptr;
};

}  // namespace tessora
