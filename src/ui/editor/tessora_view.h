#pragma once
/// CTessoraView: the body of the message, a plain-text editor with one font and colour set for
/// the whole text. It carries Send, the paste routing to whichever field has the focus, Find,
/// Find Next and Replace, printing and print preview.

#include <QPlainTextEdit>

#include <optional>
#include <string>
#include <vector>

#include "core/settings/display_format.h"
#include "ui/editor/find_replace_dlg.h"

class QPrinter;

namespace tessora {

class CPgpCommands;
class CTessoraDoc;
class IProcessLauncher;
class IUserPrompts;
class IWindowSystem;

class CTessoraView : public QPlainTextEdit, public IFindTarget {
    Q_OBJECT
  public:
    /// Shows the body of `doc` (may be null in tests of the frame alone: the view then edits a
    /// text of its own and Send has no mailer). `doc` and `prompts` must outlive the view.
    CTessoraView(CTessoraDoc* doc, IUserPrompts& prompts, QWidget* parent);
    ~CTessoraView() override;

    /// Carries out the view's commands (Send, paste and the other edit commands, find and
    /// replace, print, PGP, font). False for an ID the view does not handle.
    bool OnCommand(int id);

    /// Runs each time the document has opened or started a message: applies the stored display
    /// format and puts the caret at the start (held back while HoldInitialCaret is in force).
    void OnInitialUpdate();
    /// Start-up: until ReleaseInitialCaret, OnInitialUpdate leaves the caret where the text
    /// put it. Placing it lays out the block it is in, and a body block holds up to 4096
    /// characters; the start-up does that once the window is mapped.
    void HoldInitialCaret();
    /// Ends HoldInitialCaret, putting the caret at the start if an update came meanwhile.
    void ReleaseInitialCaret();
    /// Applies the stored Formats (bold, italic, face, size in twips, text and background
    /// colour); a missing key or value gives its default. Stored values that are the format
    /// the body has already (the open after a start that applied them first) change nothing
    /// and are not applied again.
    void ApplyFormats();
    /// Applies a display format to the whole body. A face the system does not have ("System"
    /// among them) falls back to the desktop's fixed font; a size above 1638 points shows as
    /// 1638 points.
    void ApplyFormat(const DisplayFormat& format);

    /// Send (SendMail) and, once the message is handed over, a request to end the editor
    /// (commandRequested with ID_APP_EXIT, queued). False when it did not go through.
    bool OnMailSend();

    /// Paste into the focused field: the body itself, a header field, or nothing.
    void OnEditPaste();

    /// Find and replace as the usual dialogs do them. FindText searches from the selection in
    /// the given direction; it selects the hit and returns true, or returns false and leaves
    /// the selection.
    bool FindText(const QString& what, bool matchCase, bool wholeWord, bool down) override;
    /// Replaces the selection when it matches `what`, then finds the next hit.
    bool ReplaceCurrent(const QString& what, const QString& with, bool matchCase,
                        bool wholeWord) override;
    /// Replaces every hit in the whole body as one undo step; returns how many.
    int ReplaceAll(const QString& what, const QString& with, bool matchCase,
                   bool wholeWord) override;

    /// Gives the PGP commands PGPtray's window system and runs their start check (PGPtrayCheck,
    /// PGPtrayPath started through `launcher` without waiting). Either may be null; both must
    /// outlive the view. Until then PGPtray is never found.
    void AttachPgpTray(IWindowSystem* windows, IProcessLauncher* launcher);
    /// Computes the three PGP enable flags: a PGPtray window exists (asked on the bus again
    /// when `ask` is true) and the selection is not empty.
    void UpdatePgpStates(bool ask);
    CPgpCommands& Pgp() const { return *m_pPgp; }

    /// Print margins, in twips, on all four sides.
    static constexpr int kPrintMarginTwips = 720;
    void PrintTo(QPrinter* printer);

    /// Texts of the context menu now open: element k belongs to command ID 10000 + k.
    std::vector<std::string> m_insertTexts;
    /// Last enable states of the PGP commands (encrypt, sign, encrypt and sign).
    bool m_bEncryptEnabled = false;
    bool m_bSignEnabled = false;
    bool m_bEncryptSignEnabled = false;

  signals:
    /// A command the view does not carry out itself (from the context menu, or the end after
    /// Send); the frame runs it.
    void commandRequested(int id);
    /// The PGP enable flags changed (selection, PGPtray appearing or going, a command running).
    void pgpStatesChanged();

  protected:
    /// The body's context menu: addresses and registered URLs to insert, the edit and PGP
    /// commands.
    void contextMenuEvent(QContextMenuEvent* event) override;
    /// In a body with lines cut for the display (ui/text/body_blocks.h): Enter makes a real
    /// line end, and Backspace or Delete next to a display break take the character beyond it.
    void keyPressEvent(QKeyEvent* event) override;
    /// Paste and drop: line ends of the text become real line ends of the body.
    void insertFromMimeData(const QMimeData* source) override;
    /// Copy and drag: the selected text without the display breaks.
    QMimeData* createMimeDataFromSelection() const override;

  private:
    /// True when the view shows the document's body and the open cut some line of it.
    bool HasDisplayBreaks() const;
    bool m_bHoldCaret = false;     // HoldInitialCaret in force
    bool m_bCaretPending = false;  // an update came while it was
    std::optional<DisplayFormat> m_appliedFormat;  // what ApplyFormat last gave the body
    /// The text find and replace search, as toPlainText gives it, without display breaks;
    /// `breaks` gets their document positions (none without breaks).
    QString SearchText(std::vector<int>* breaks) const;
    bool HandleKeyAtDisplayBreak(QKeyEvent* event);

    void OnFind(bool replace);
    void OnFindNext();
    /// Display font (command 32775): CRichFontDialog opens with the stored Formats; OK writes
    /// Bold, Italic, FaceName, TextColor, BackColor and Size in that order as one unit of work
    /// (a refused write is told and nothing is stored) and applies the choice to the body at
    /// once, stored or not. Cancel changes nothing.
    void OnViewFont();
    void OnPrint();
    void OnPrintPreview();

    CTessoraDoc* m_pDoc;
    IUserPrompts& m_prompts;
    CPgpCommands* m_pPgp;
    CFindReplaceDlg* m_pFindDlg = nullptr;
    QString m_strLastFind;
    bool m_bLastMatchCase = false;
    bool m_bLastWholeWord = false;
    bool m_bLastDown = true;
};

}  // namespace tessora
