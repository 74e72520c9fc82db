#pragma once
/// What the address-book and signature pages ask of the rest of the editor: a folder chooser
/// for "参照" and the two editors behind "ｱﾄﾞﾚｽ帳の編集" and "署名の編集". The pages hold
/// references to these; tests pass fakes.

#include <QString>

#include <optional>

class QWidget;

namespace tessora {

class CMailer;
class IUserPrompts;

/// Lets the user pick a folder.
class IFolderChooser {
  public:
    virtual ~IFolderChooser() = default;
    /// Runs modally over `parent`, starting in `start` (an empty or missing folder starts
    /// wherever the chooser sees fit). The chosen folder, or nothing when the user cancelled.
    virtual std::optional<QString> Choose(QWidget* parent, const QString& start) = 0;
};

/// The editors of the editor's own address book and signatures. They write the own store
/// themselves; the pages do not look at their result.
class ISourceEditors {
  public:
    virtual ~ISourceEditors() = default;
    /// Edits the own address book; `mailer` is the adapter the settings are working on (may
    /// be null).
    virtual void EditAddressBook(QWidget* parent, CMailer* mailer) = 0;
    /// Edits the own signatures.
    virtual void EditSignatures(QWidget* parent) = 0;
};

/// The two editors as the settings sheet runs them: the address book editor (CAddressBookDlg)
/// and the signature editor (CSignatureDlg on the default settings store), both run through
/// the prompts.
class CSourceEditors : public ISourceEditors {
  public:
    explicit CSourceEditors(IUserPrompts& prompts) : m_prompts(prompts) {}
    void EditAddressBook(QWidget* parent, CMailer* mailer) override;
    void EditSignatures(QWidget* parent) override;

    /// TRUE once the signature editor has stored a list, so that the sheet's opener refreshes
    /// the signature selector even when the sheet itself is cancelled.
    bool SignaturesStored() const { return m_bSignaturesStored; }

  private:
    IUserPrompts& m_prompts;
    bool m_bSignaturesStored = false;
};

}  // namespace tessora
