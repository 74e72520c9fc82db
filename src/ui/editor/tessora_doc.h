#pragma once
/// CTessoraDoc: the one message of the run, kept in one file. It owns the message: the header
/// fields (one HeaderFields value) and the body's text document. The header bar and the body
/// view show them and report edits; open, reply, mailto:, save and Send work here.
///
/// The start request (mail mode, the flag t, the fields of a mailto: URL) is handed over by the
/// start-up; nothing is read from process-wide values.
///
/// The message file is named in Shift_JIS, as the core names every file; it is read and written
/// through IFileSystem, so a name the system gave (from the command line, from a file dialog)
/// reaches the file byte for byte.
///
/// Edits typed in the header bar reach the fields when the document asks for them: before it
/// reads the fields it emits takeEdits(), and the bar copies its edit texts in. After it has
/// replaced the fields it emits fieldsChanged(), and the bar shows them again.

#include <QObject>
#include <QString>
#include <QTextDocument>

#include <string>
#include <vector>

#include "core/app/command_line.h"
#include "core/app/header_fields.h"
#include "core/app/message_layout.h"
#include "core/system/file_system.h"
#include "ui/text/message_codec.h"

namespace tessora {

class CMailerHolder;
class IUserPrompts;
struct RecoveryJournal;
class SelectorList;

class CTessoraDoc : public QObject {
    Q_OBJECT
  public:
    /// Makes the adapter stored in MailerType current in `mailers`. `mailers`, `prompts` and
    /// `files` must outlive the document.
    CTessoraDoc(CMailerHolder& mailers, IUserPrompts& prompts, IFileSystem& files);
    ~CTessoraDoc() override;

    CMailerHolder& Mailers() const { return m_mailers; }
    IUserPrompts& Prompts() const { return m_prompts; }
    IFileSystem& Files() const { return m_files; }

    /// The header fields of the message, in its inner encoding (Codec()).
    HeaderFields& Fields() { return m_fields; }
    const HeaderFields& Fields() const { return m_fields; }
    /// The body, laid out for a plain-text editor (ui/text/body_blocks.h: lines grouped into
    /// blocks, long lines cut into blocks marked as display breaks); its modified flag is part
    /// of IsModified(). Line ends typed or inserted into it go through InsertBodyText.
    QTextDocument* Body() { return &m_body; }
    /// True when the open cut some line for the display: the body's text is then read through
    /// BodyRawText, never through QTextDocument::toRawText or toPlainText.
    bool HasDisplayBreaks() const { return m_bDisplayBreaks; }
    /// The body's text as the message has it (raw form: line ends U+2029 or U+2028), and in
    /// `displayBreaks` (may be null) the document positions of the display breaks left out.
    QString BodyRawText(std::vector<int>* displayBreaks = nullptr) const;

    /// Takes the start request: the mail mode for the next open (0 none, 1 reply, 2 forward),
    /// the flag t and a filled mailto: header, which the next new or opened message takes over
    /// once.
    void SetStartRequest(const StartRequest& start);
    /// The mail mode of the next open; the first successful open sets it back to 0.
    int MailMode() const { return m_nMailMode; }
    /// The flag t: Send always writes a new temporary file.
    bool UseTempFile() const { return m_bUseTempFile; }
    /// TRUE while a mailto: header of the start request waits to be taken over.
    bool HasPendingMailto() const { return m_mailto.m_bFilled; }

    /// How the message is laid out and its charset: Shift_JIS with the Windows mailers' layout,
    /// or, with the general mailer, as the file the mailer gave it (DetectMessageLayout: its
    /// Charset setting, else the file's charset, else the locale's) or as a new message.
    const MessageLayout& Layout() const { return m_layout; }
    /// The conversion of the fields and the body between their bytes and text.
    CMessageCodec Codec() const { return CMessageCodec(m_layout.m_nCharset); }

    /// The message file's absolute path (Shift_JIS); empty for a new message.
    const std::string& GetPathName() const { return m_strPathName; }
    /// Title for the frame: the file's name, or "無題" for a new message.
    QString GetTitle() const;

    /// A Shift_JIS file name as the user reads it: the system's spelling decoded through the
    /// locale; a name the system cannot spell through the Shift_JIS codec.
    static QString DisplayName(const std::string& name);
    /// The Shift_JIS name of a path a file dialog gave; empty for an empty path.
    static std::string NameFromDialog(const QString& path);

    /// An empty message: header fields cleared, body emptied, no path, not modified; a pending
    /// mailto: header is taken over (the message still counts as not modified).
    bool OnNewDocument();
    /// Reads the message file `path` (Shift_JIS; a relative name is taken from the current
    /// folder); in reply mode prepares the reply. False, with the reason in `error`, when the
    /// file cannot be opened or read (the fields are then empty).
    bool OnOpenDocument(const std::string& path, SystemError* error);
    /// Writes `bytes` to `path` (Shift_JIS) so that the file is never seen cut: a crash or a
    /// full disk leaves the old file whole. False, with the system's reason in `error`.
    bool WriteMessageBytes(const std::string& path, const std::string& bytes, SystemError* error);
    /// The bytes of the whole message in its layout and charset (empty without a mailer);
    /// typed edits are taken first. `unencodable` (may be null) receives the characters of
    /// the typed fields and the body that the charset cannot hold, each once, in the order
    /// they first occur; they are written as "?".
    std::string ComposeMessage(QString* unencodable = nullptr);
    /// Names the characters the message's charset cannot hold and asks whether to write anyway.
    bool ConfirmUnencodable(const QString& characters);
    /// A body-only file (the mail program keeps the header itself) is written back as body
    /// only: with a header field filled in, tells the user where to set it instead and gives
    /// false. True otherwise. Typed edits are taken first.
    bool CheckBodyOnlyFields();

    bool IsModified() const;
    void SetModifiedFlag(bool modified);
    /// Asks whether to save a modified message: Yes saves (Save As for a new one), No drops the
    /// changes, Cancel keeps the message open. True when the caller may go on.
    bool SaveModified();

    /// New, Open, Save, Save As. False for other IDs.
    bool OnCommand(int id);
    /// Save (askName false: under the current name, Save As for a new message) or Save As.
    /// False when the user cancelled or writing failed (the user has been told why).
    bool DoSave(bool askName);

    /// The message as it stands, for a recovery journal: typed edits are taken first; the
    /// fields and the body (CR LF line ends) in the inner encoding, the charset, the path and
    /// the selected signature. The time is left to the caller.
    void FillJournal(RecoveryJournal& journal);
    /// Replaces the fields, the signature selection and the body by a journal's. A journal in
    /// the message's own charset is taken byte for byte; one in another charset is converted
    /// through the text (what the message's charset cannot hold becomes "?"). The message then
    /// counts as modified: the recovered text is not in its file yet.
    void TakeJournal(const RecoveryJournal& journal);

    /// Lets the current adapter fill the signature selector; false without an adapter.
    bool FillSignatureList(SelectorList& list) const;
    /// Tells the views that the fields were changed from outside them.
    void NotifyFieldsChanged() { emit fieldsChanged(); }

    /// When TRUE, reading takes the whole file as body (set by the reply preparation).
    bool m_bBodyOnly = false;

  signals:
    /// The views copy what has been typed into the fields; `unencodable` (may be null) gets
    /// the typed characters Shift_JIS cannot hold appended.
    void takeEdits(QString* unencodable);
    /// The fields were replaced; the views show them again.
    void fieldsChanged();
    /// The title changed (new, open, save under a new name).
    void titleChanged(const QString& title);
    /// A message was opened or started: the views apply their display settings.
    void loaded();
    /// The message was written to its file by Save or Save As.
    void saved();
    /// Something outside the body was edited (SetModifiedFlag(true)): the header fields, the
    /// signature selection. Edits of the body show in Body()'s own signals.
    void edited();

  private:
    bool ReadFile(const std::string& path, SystemError* error);
    /// The charset a general-mailer message takes from its Charset setting, the file's bytes
    /// (std::nullopt for a new message) and the locale.
    MessageCharset ChooseCharset(const std::string* fileBytes) const;
    void SetBodyText(QString text);
    void TakeStartMailto();
    void UpdateTitle();

    CMailerHolder& m_mailers;
    IUserPrompts& m_prompts;
    IFileSystem& m_files;
    HeaderFields m_fields;
    MessageLayout m_layout;
    QTextDocument m_body;
    std::string m_strPathName;
    bool m_bModified = false;
    bool m_bDisplayBreaks = false;
    int m_nMailMode = 0;
    bool m_bUseTempFile = false;
    MailHeader m_mailto;
};

}  // namespace tessora
