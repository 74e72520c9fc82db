#pragma once
/// CMailerPage: the first page of the settings sheet. The user chooses the mailer the editor
/// works with and the path of its program and, for Al-Mail16, of the AlMail.exe to start.
///
/// The page owns one adapter per mailer kind, made and loaded from the store when the page is
/// first shown; the one chosen in the list is the working adapter, which the address-book and
/// signature pages edit too and which the sheet stores and makes current on OK or Apply.
/// Switching between mailers keeps what was typed for each of them until the sheet closes.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "ui/dialogs/tree_sheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessora {

class CMailer;
class IUserPrompts;

/// A filter of the adapters ("AlMail.exe|AlMail.exe|全てのﾌｧｲﾙ|*.*||", bars between
/// descriptions and patterns, two bars at the end) as a Qt file dialog filter
/// ("AlMail.exe (AlMail.exe);;全てのﾌｧｲﾙ (*)"). The pattern "*.*" means every file, as it does
/// on Windows, so it becomes "*" (a Linux program's name has no dot). A description without a
/// pattern is dropped; an empty text gives an empty filter.
QString FileFilterFromBars(const QString& bars);

class CMailerPage : public CTreeSheetPage {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD = 119,
        IDC_MAILER_LIST = 1069,
        IDC_MAILER_PATH_LABEL = 1027,
        IDC_MAILER_PATH = 1005,
        IDC_MAILER_BROWSE = 1006,
        IDC_EXEC_PATH_LABEL = 1028,
        IDC_EXEC_PATH = 1008,
        IDC_EXEC_BROWSE = 1010,
        /// The general mailer's message charset and its label (Charset of Mailer\Normal).
        IDC_CHARSET = 1090,
        IDC_CHARSET_LABEL = 1091,
        /// Linux only: the Wine prefix a Windows mailer (a path ending in ".exe") runs in.
        IDC_WINE_PREFIX_LABEL = 1200,
        IDC_WINE_PREFIX = 1201,
    };

    /// `prompts` runs the browse dialogs and tells about a failed write; it must outlive the
    /// page.
    explicit CMailerPage(IUserPrompts& prompts, QWidget* parent = nullptr);
    ~CMailerPage() override;

    /// The working adapter. Set by the sheet to the program's current adapter before the page
    /// is shown; from the end of OnInitDialog() on, one of the page's own four adapters.
    CMailer* m_pMailer = nullptr;

    /// Called with the working adapter each time the page has chosen one (at its first showing
    /// and when the user picks another mailer).
    std::function<void(CMailer*)> m_onMailerChange;

    /// Shows the current adapter's paths, makes the four adapters and chooses the one of the
    /// current adapter's kind.
    void OnInitDialog() override;
    /// Writes the typed paths into the working adapter and its kind into MailerType. False,
    /// after telling the user, when the store refused the write.
    bool OnApply() override;

    /// Whether the typed paths can be stored (Shift_JIS holds every character); tells the user
    /// which character cannot when not.
    bool CheckPaths();

    /// Makes `mailer` (one of the page's adapters) the working adapter; the paths typed so far
    /// go into the adapter being left.
    void SwitchMailer(CMailer* mailer);
    /// Shows the second path row when the working adapter has a filter for it, and the charset
    /// row when it has a message charset.
    void ShowExecRow();

    /// The page's adapters in list order (Al-Mail16, Al-Mail32, 電信８号, 一般のﾒｰﾗ); empty
    /// before the first showing.
    const std::vector<std::unique_ptr<CMailer>>& Mailers() const { return m_mailers; }

    QComboBox* MailerList() const { return m_pList; }
    QLineEdit* MailerPathEdit() const { return m_pMailerPath; }
    QLineEdit* ExecPathEdit() const { return m_pExecPath; }
    QPushButton* MailerBrowseButton() const { return m_pMailerBrowse; }
    QPushButton* ExecBrowseButton() const { return m_pExecBrowse; }
    QLabel* MailerPathLabel() const { return m_pMailerPathLabel; }
    QLabel* ExecPathLabel() const { return m_pExecPathLabel; }
    QComboBox* CharsetList() const { return m_pCharset; }
    /// Null where Windows programs run natively (on Windows).
    QLineEdit* WinePrefixEdit() const { return m_pWinePrefix; }

  private:
    void CreateControls();
    /// Controls into the members (take).
    void TakeControls();
    /// Members into the controls (show); also renames the controls that carry the labels.
    void ShowMembers();
    void OnSelChange(int index);
    void OnBrowse(QString& path, const char* filter);
    /// The charset chosen in the list into `mailer`'s setting (when it has one), and back.
    void TakeCharset(CMailer* mailer) const;
    void ShowCharset();

    IUserPrompts& m_prompts;
    std::vector<std::unique_ptr<CMailer>> m_mailers;

    QString m_strMailerPath;
    QString m_strMailerPathLabel;
    QString m_strExecPath;
    QString m_strExecPathLabel;
    QString m_strWinePrefix;
    int m_nSelected = -1;

    QComboBox* m_pList = nullptr;
    QLabel* m_pMailerPathLabel = nullptr;
    QLineEdit* m_pMailerPath = nullptr;
    QPushButton* m_pMailerBrowse = nullptr;
    QLabel* m_pExecPathLabel = nullptr;
    QLineEdit* m_pExecPath = nullptr;
    QPushButton* m_pExecBrowse = nullptr;
    QLabel* m_pCharsetLabel = nullptr;
    QComboBox* m_pCharset = nullptr;
    QLineEdit* m_pWinePrefix = nullptr;
};

}  // namespace tessora
