#pragma once
/// CMainFrame: the editor's only top-level window. It carries the menu, the main, PGP and mail
/// tool bars (the PGP bar holds the kanji code selector, the mail bar the signature label and
/// selector), the status bar with the message pane and the kana, caps, num and scroll lock
/// panes, the header bar and, as its central widget, the body view. The lock panes are read
/// from the display server when the window is activated and when a lock key is released, never
/// on other keys (each reading costs round trips).
///
/// Every menu item, button and accelerator is a QAction whose data() is its command ID; all of
/// them end in OnCommand(), which hands the command to the view, the frame or the document.
/// Undo, Cut, Copy and Paste are greyed by the state of the focused field they act on
/// (edit_command_states.h), updated as it changes.
/// The tables behind them are in frame_tables.h, the stored layout in bar_layout.h.
///
/// Layout: under Position, when SavePosition is nonzero, the frame and bar rectangles, whether
/// each bar floats, its Style (alignment bits of the docked side) and Visible are written on
/// close and read at creation. A bar is shown exactly when its Visible is 268435456; the header
/// bar's Visible is read whatever SavePosition says. An empty stored rectangle keeps the
/// default placement.

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;

namespace tessora {

class CEditStateWatcher;
class CHeaderBar;
class CTessoraView;
class CTessoraDoc;
class ISettingsDialogFactory;
class IUserPrompts;
class IWindowSystem;
class IWindowRegistration;

class CMainFrame : public QMainWindow {
    Q_OBJECT
  public:
    /// Every question and error box of the frame, its bars and its view goes through
    /// `prompts`, which must outlive the frame.
    explicit CMainFrame(IUserPrompts& prompts, QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// Builds the bars, the selectors and the view, and restores the layout. `doc` is the one
    /// document (may be null in tests of the frame alone); the header bar and the view show
    /// its message, and the window title follows it. Returns false when a part cannot be made;
    /// the frame is then unusable.
    bool Create(CTessoraDoc* doc);

    /// Start-up, before Create: what only shows in paint waits until RunDeferred. Create
    /// applies the display format to the view; the body view stays hidden (keeping its place
    /// in the layout) and its caret where the text puts it, so that neither opening the
    /// message nor showing the window lays out the body's text; the lock-key lights are not
    /// read.
    void DeferUntilMapped();
    /// Does what DeferUntilMapped held back: the lock-key lights, the body's caret at the
    /// start and the body view shown. Called right after show(), which has the window mapped:
    /// the first paint, from the event loop, shows the window as it would have been without
    /// the deferral.
    void RunDeferred();

    /// Registers the window class "Dravena" through `windows` (may be null: nothing is
    /// registered). Commands sent to that window are carried out on the UI thread.
    void RegisterWindowClass(IWindowSystem* windows);

    /// Carries out a command by its ID, as the menu, the tool bars and the accelerators do.
    /// Returns false for an ID nobody handles.
    bool OnCommand(int id);

    // Parts, for the application, the view and tests.
    QAction* Action(int id) const;
    QToolBar* MainBar() const { return m_wndToolBar; }
    QToolBar* PGPBar() const { return m_wndPGPBar; }
    QToolBar* MailBar() const { return m_wndMailBar; }
    CHeaderBar* HeaderBar() const { return m_pHeaderBar; }
    QComboBox* KanjiCombo() const { return m_wndKanjiCombo; }
    QComboBox* SignatureCombo() const { return m_wndSignatureCombo; }
    QLabel* SignatureLabel() const { return m_wndSignatureLabel; }
    CTessoraView* View() const { return m_pView; }
    CTessoraDoc* Document() const { return m_pDoc; }
    /// The status bar's indicator pane for ID_INDICATOR_KANA, _CAPS, _NUM or _SCRL.
    QLabel* Indicator(int id) const;

    /// Selects the stored KanjiCode (0 JIS, 1 SJIS); JIS when it matches no item.
    void LoadKanjiCode();
    /// Writes KanjiCode = the item data of the selected item at once.
    void OnKanjiCodeChange();

    /// Refills the signature selector from the current mailer adapter (titles, selection,
    /// enabled). Without an adapter the selector is emptied and disabled.
    void FillSignatureList();
    /// Selects the first signature title that begins with `text`, ASCII letters compared
    /// ignoring case; with none the selection stays.
    void SelectSignature(const std::string& text);
    /// The selected signature title; empty when none is selected.
    std::string GetSelectedSignature() const;

    /// Writes the layout under Position when SavePosition is nonzero; otherwise nothing.
    void SaveBarState();
    /// Reads the layout as at creation (also used by tests after changing the store).
    void LoadBarState();

    /// Floats a tool bar horizontally with its top-left corner at `topLeft`.
    void FloatControlBar(QToolBar* bar, const QPoint& topLeft);
    /// Docks a tool bar on `area` when the bar allows that side; otherwise nothing changes.
    void DockControlBar(QToolBar* bar, Qt::ToolBarArea area);

    /// Shows or hides a tool bar or the header bar at once.
    void ShowControlBar(QWidget* bar, bool show);

    /// Where the settings command 32771 gets its dialog from (may be null, the default: the
    /// command then says how settings are changed). `factory` must outlive the frame.
    void SetSettingsDialogFactory(ISettingsDialogFactory* factory) { m_pSettings = factory; }

    /// The user guide the help commands open.
    static QString HelpFilePath();

  signals:
    /// The frame has saved its layout and is about to close.
    void closing();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildActions();
    void BuildMenu();
    bool BuildToolBars();
    void BuildStatusBar();
    void UpdateIndicators();
    void OnSettings();
    void OnAbout();
    void OnHelp();
    void OnExportSettings();
    void UpdateCommandStates();
    /// Enables the PGP menu items and buttons from the view's flags.
    void UpdatePgpActions();
    /// Greys Undo, Cut, Copy and Paste by the state of the field they act on.
    void UpdateEditCommandStates();

    CTessoraDoc* m_pDoc = nullptr;
    CTessoraView* m_pView = nullptr;
    QComboBox* m_wndSignatureCombo = nullptr;
    QLabel* m_wndSignatureLabel = nullptr;
    QComboBox* m_wndKanjiCombo = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QToolBar* m_wndPGPBar = nullptr;
    QToolBar* m_wndMailBar = nullptr;
    CHeaderBar* m_pHeaderBar = nullptr;
    CEditStateWatcher* m_pEditStates = nullptr;
    std::map<int, QAction*> m_actions;
    std::map<int, QLabel*> m_indicators;
    std::unique_ptr<IWindowRegistration> m_registration;
    IUserPrompts& m_prompts;
    ISettingsDialogFactory* m_pSettings = nullptr;
    bool m_bSettingsOpen = false;  // the settings dialog is running
    bool m_bDeferred = false;      // DeferUntilMapped until RunDeferred
};

}  // namespace tessora
