#pragma once
/// CEtcPage: the settings page "その他": whether the window and tool-bar layout is saved at
/// exit (`Position\SavePosition`), and where temporary message files go and whether they stay
/// after sending (product key). Showing the page reads them without creating `Position`; OK
/// and Apply write all four, creating `Position` when it is missing.

#include <QString>

#include "ui/dialogs/tree_sheet.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tessora {

class IUserPrompts;

class CEtcPage : public CTreeSheetPage {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD = 126,
        IDC_SAVE_POSITION = 1085,
        IDC_RESERVE_TEMP_PATH = 1018,
        IDC_TEMP_PATH = 1022,
        IDC_BROWSE = 1024,
        IDC_UNDELETE_TEMP = 1020,
    };

    /// `prompts` runs the folder chooser and tells store failures; it must outlive the page.
    explicit CEtcPage(IUserPrompts& prompts, QWidget* parent = nullptr);

    static QString TreeText();
    static QString Caption();

    /// Builds the controls and shows the stored values (defaults for those missing).
    void OnInitDialog() override;
    /// Writes ReserveTempPath, TempPath, UndeleteTemp and Position\SavePosition in one unit of
    /// work; false (nothing written, the user told) when the folder holds characters Shift_JIS
    /// lacks, is longer than the editor can read back, or the store refused.
    bool OnApply() override;

    /// "参照": runs the folder chooser starting in the typed folder; on OK the folder becomes
    /// the chosen one and the page is marked changed.
    void OnBrowse();

    QCheckBox* SavePosition() const { return m_pSavePosition; }
    QCheckBox* ReserveTempPath() const { return m_pReserve; }
    QLineEdit* TempPath() const { return m_pPath; }
    QPushButton* BrowseButton() const { return m_pBrowse; }
    QCheckBox* UndeleteTemp() const { return m_pUndelete; }

  private:
    void UpdateControls();

    IUserPrompts& m_prompts;
    QCheckBox* m_pSavePosition = nullptr;
    QCheckBox* m_pReserve = nullptr;
    QLineEdit* m_pPath = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QCheckBox* m_pUndelete = nullptr;
};

}  // namespace tessora
