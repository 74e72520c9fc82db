#pragma once
/// CTessoraView: the body of the message, a plain-text editor with one font and colour set for
/// the whole text. It carries Send, the paste routing to whichever field has the focus, Find,
/// Find Next and Replace, printing and print preview.

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

class QPrinter;

namespace tessora {

class CMainFrame;
class CFindReplaceDlg;

class CTessoraView : public QPlainTextEdit {
    Q_OBJECT
  public:
    CTessoraView(CMainFrame* frame, QWidget* parent);
    ~CTessoraView() override;

    /// Carries out the view's commands (Send, paste and the other edit commands, find and
    /// replace, print, PGP, font). False for an ID the view does not handle.
    bool OnCommand(int id);
    /// Enables the view's commands for the menus and tool bars.
    void UpdateCommandStates();

    /// Runs each time a document is shown: takes over a filled mailto: header and body once
    /// (the document then counts as unmodified) and applies the stored display format.
    void OnInitialUpdate();
    /// Applies Formats (bold, italic, face, size in twips, text and background colour). A face
    /// the system does not have ("System" among them) falls back to the desktop's fixed font.
    void ApplyFormats();

    /// Send: writes the message into the file the mailer gave (or, for a new message and with
    /// the flag t, a new temporary file "tsr<hex>.TMP"), hands it to the current mailer and
    /// closes the frame. On any failure it shows why and stays open with the message unchanged
    /// and still modified; returns false then (also when the user cancels).
    bool OnMailSend();

    /// Names the characters Shift_JIS cannot hold and asks whether to write anyway.
    bool ConfirmUnencodable(const QString& characters);

    /// Paste into the focused field: the body itself, a header field, or nothing.
    void OnEditPaste();

    /// Find and replace as the usual dialogs do them. FindText searches from the selection in
    /// the given direction; it selects the hit and returns true, or returns false and leaves
    /// the selection.
    bool FindText(const QString& what, bool matchCase, bool wholeWord, bool down);
    /// Replaces the selection when it matches `what`, then finds the next hit.
    bool ReplaceCurrent(const QString& what, const QString& with, bool matchCase, bool wholeWord);
    /// Replaces every hit in the whole body as one undo step; returns how many.
    int ReplaceAll(const QString& what, const QString& with, bool matchCase, bool wholeWord);

    /// Hooks for tests: message boxes and questions answer without a modal loop.
    std::function<void(const QString& text)> m_showError;
    std::function<bool(const QString& text)> m_askYesNo;

    /// Print margins, in twips, on all four sides.
    static constexpr int kPrintMarginTwips = 720;
    void PrintTo(QPrinter* printer);

    /// Texts of the context menu now open: element k belongs to command ID 10000 + k.
    std::vector<std::string> m_insertTexts;
    /// Last enable states of the PGP commands (encrypt, sign, encrypt and sign).
    bool m_bEncryptEnabled = false;
    bool m_bSignEnabled = false;
    bool m_bEncryptSignEnabled = false;

  protected:
    /// The body's context menu: addresses and registered URLs to insert, the edit and PGP
    /// commands.
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void ShowError(const QString& text);
    bool AskYesNo(const QString& text);
    void OnFind(bool replace);
    void OnFindNext();
    /// Display font: chosen in the font dialog, stored under Formats, applied at once.
    void OnViewFont();
    void OnPrint();
    void OnPrintPreview();

    CMainFrame* m_pFrame;
    CFindReplaceDlg* m_pFindDlg = nullptr;
    QString m_strLastFind;
    bool m_bLastMatchCase = false;
    bool m_bLastWholeWord = false;
    bool m_bLastDown = true;
};

}  // namespace tessora
