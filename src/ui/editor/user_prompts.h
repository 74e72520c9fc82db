#pragma once
/// IUserPrompts: the one way the editor's windows ask the user something or tell them about a
/// failure. The program uses CQtUserPrompts (message boxes titled "Tessora", the desktop's file
/// dialogs); tests pass a fake that answers from a queue and records what was asked.
///
/// Texts are QStrings already converted at the codec boundary; an error's reason is the
/// system's own text (strerror, SQLite, D-Bus) decoded through the locale, shown beside the
/// headline and never mixed into it.

#include <QString>

class QDialog;

namespace tessora {

class IUserPrompts {
  public:
    /// The answer to a question about unsaved changes.
    enum class SaveAnswer { Yes, No, Cancel };
    /// The answer to the offer of a recovery journal left by a run that did not end cleanly.
    enum class JournalAnswer { Recover, OpenWithout, Discard };

    virtual ~IUserPrompts() = default;

    /// A failure: `headline` says what could not be done, `osReason` (may be empty) why, in the
    /// system's words. Returns when the user has closed the box.
    virtual void ShowError(const QString& headline, const QString& osReason = QString()) = 0;
    /// A notice that is no failure (a search without hit, where settings are changed).
    virtual void ShowInfo(const QString& text) = 0;
    /// A yes/no question; No is the default answer (Esc and closing the box give No).
    virtual bool AskYesNo(const QString& text) = 0;
    /// Whether to save changes before they would be lost: Yes, No or Cancel (closing the box).
    virtual SaveAnswer AskSaveChanges(const QString& text) = 0;
    /// Whether to recover the text a recovery journal holds, open the message without it (the
    /// journal stays) or discard the journal. Closing the box (Esc) opens without it, so
    /// nothing is lost by a slip.
    virtual JournalAnswer AskRecoverJournal(const QString& text) = 0;
    /// The name of an existing file to open, starting from `suggested` (a name or a path; empty
    /// for none); empty for Cancel. `filter` is a file dialog filter ("Text (*.txt);;All (*)"),
    /// empty for all files. The process's current folder stays as it was.
    virtual QString AskOpenName(const QString& suggested = QString(),
                                const QString& filter = QString()) = 0;
    /// The name to save under, starting from `suggested` (a name or a path). `filter` is a file
    /// dialog filter ("Text (*.txt);;All (*)"), empty for all files. A non-empty
    /// `defaultSuffix` (without the dot) is added to a name typed without one before the
    /// dialog asks whether to replace an existing file, so the question is about the file that
    /// will really be written. Empty for Cancel.
    virtual QString AskSaveName(const QString& suggested, const QString& filter = QString(),
                                const QString& defaultSuffix = QString()) = 0;
    /// Runs `dialog` modally and returns its result code (QDialog::Accepted, Rejected or the
    /// code given to done()).
    virtual int RunModal(QDialog& dialog) = 0;
    /// Opens a local document (the user guide) in the desktop's viewer; false when nothing
    /// could be started for it.
    virtual bool OpenDocument(const QString& path) = 0;
};

}  // namespace tessora
