#pragma once
/// CPGPPage: the settings page "PGP": the kanji code text is handed to PGPtray in, whether
/// PGPtray is started with the editor and from which program file, and whether the clipboard
/// is emptied after a PGP command. All four values live in the product key. Showing the page
/// reads them; OK and Apply write all four.

#include <QString>

#include "ui/dialogs/tree_sheet.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tessora {

class IUserPrompts;

class CPGPPage : public CTreeSheetPage {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD = 120,
        IDC_JIS = 1007,
        IDC_SJIS = 1009,
        IDC_PGPTRAY_CHECK = 1012,
        IDC_PGPTRAY_PATH = 1011,
        IDC_BROWSE = 1013,
        IDC_CLEAR_CLIPBOARD = 1053,
    };

    /// `prompts` runs the file dialog and tells store failures; it must outlive the page.
    explicit CPGPPage(IUserPrompts& prompts, QWidget* parent = nullptr);

    static QString TreeText();
    static QString Caption();

    /// Builds the controls and shows the stored values (defaults for those missing).
    void OnInitDialog() override;
    /// Writes KanjiCode, PGPtrayCheck, PGPtrayPath and PGPClearClipBord in one unit of work;
    /// false (nothing written, the user told) when the path holds characters Shift_JIS lacks
    /// or the store refused.
    bool OnApply() override;

    /// "参照": asks for the PGPtray program, starting from the typed path; on OK the path
    /// becomes the chosen file and the page is marked changed.
    void OnBrowse();

    QRadioButton* Jis() const { return m_pJis; }
    QRadioButton* Sjis() const { return m_pSjis; }
    QCheckBox* PGPtrayCheck() const { return m_pCheck; }
    QLineEdit* PGPtrayPath() const { return m_pPath; }
    QPushButton* BrowseButton() const { return m_pBrowse; }
    QCheckBox* ClearClipboard() const { return m_pClear; }

  private:
    void UpdateControls();

    IUserPrompts& m_prompts;
    QRadioButton* m_pJis = nullptr;
    QRadioButton* m_pSjis = nullptr;
    QCheckBox* m_pCheck = nullptr;
    QLineEdit* m_pPath = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QCheckBox* m_pClear = nullptr;
};

}  // namespace tessora
