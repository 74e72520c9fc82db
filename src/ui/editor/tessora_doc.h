#pragma once
/// CTessoraDoc: the one message of the run, kept in one file. It knows the file's path, reads
/// the message into the header bar and the body view, writes it back in the current mailer's
/// layout, and asks about unsaved changes. The header fields live in the header bar and the
/// body in the view; the document owns neither.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace tessora {

class CMainFrame;
class CMailerHolder;
class SelectorList;

/// The mail mode of the next open: 0 none, 1 reply (flag re), 2 forward (flag fw). The first
/// successful open sets it back to 0.
extern int g_nMailMode;

class CTessoraDoc : public QObject {
    Q_OBJECT
  public:
    /// Makes the adapter stored in MailerType current in `mailers` (which must outlive the
    /// document).
    explicit CTessoraDoc(CMailerHolder& mailers);
    ~CTessoraDoc() override;

    void SetFrame(CMainFrame* frame) { m_pFrame = frame; }
    CMailerHolder& Mailers() const { return m_mailers; }

    /// The message file's path; empty for a new message.
    const QString& GetPathName() const { return m_strPathName; }
    /// Title for the frame: the file's name, or "無題" for a new message.
    QString GetTitle() const;

    /// An empty message: header fields cleared, body emptied, no path, not modified.
    bool OnNewDocument();
    /// Reads the message file; in reply mode prepares the reply. False, with the reason in
    /// `error`, when the file cannot be opened or read (the fields are then empty).
    bool OnOpenDocument(const QString& path, QString* error);
    /// Writes the whole message to `path`. False, with the reason in `error`.
    bool OnSaveDocument(const QString& path, QString* error);
    /// The bytes OnSaveDocument writes.
    std::string ComposeMessage() const;
    /// The characters of the message (header fields and body) that Shift_JIS cannot hold.
    QString UnencodableCharacters() const;

    bool IsModified() const;
    void SetModifiedFlag(bool modified);
    /// Asks whether to save a modified message: Yes saves (Save As for a new one), No drops the
    /// changes, Cancel keeps the message open. True when the caller may go on.
    bool SaveModified();

    /// New, Open, Save, Save As. False for other IDs.
    bool OnCommand(int id);
    bool DoSave(bool askName);

    /// Lets the current adapter fill the signature selector; false without an adapter.
    bool FillSignatureList(SelectorList& list) const;

    /// When TRUE, reading takes the whole file as body (set by the reply preparation).
    bool m_bBodyOnly = false;

    /// Hooks for tests: dialogs answer without a modal loop. m_askSave returns
    /// QMessageBox::Yes, No or Cancel; the name hooks return an empty string for Cancel.
    std::function<int(const QString& text)> m_askSave;
    std::function<QString()> m_askOpenName;
    std::function<QString(const QString& suggested)> m_askSaveName;
    std::function<void(const QString& text)> m_showError;

  private:
    void ShowError(const QString& text) const;
    bool ReadFile(const QString& path, QString* error);
    void UpdateTitle();

    CMailerHolder& m_mailers;
    CMainFrame* m_pFrame = nullptr;
    QString m_strPathName;
    bool m_bModified = false;
};

}  // namespace tessora
