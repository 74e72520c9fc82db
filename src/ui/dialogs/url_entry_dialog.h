#pragma once
/// IUrlEntryDialog: how the URL page asks for one registered URL's title and address.
/// CUrlEntryDialog answers it with CUrlDlg; tests answer it with a fake.

#include <QString>

class QWidget;

namespace tessora {

class IUserPrompts;

class IUrlEntryDialog {
  public:
    virtual ~IUrlEntryDialog() = default;
    /// Shows `title` and `url` for editing (both empty to add a new entry). True for OK, with
    /// the edited texts in `title` and `url` (either may be empty); false for Cancel, leaving
    /// both as they were.
    virtual bool EditUrl(QWidget* parent, QString& title, QString& url) = 0;
};

/// Runs CUrlDlg through the prompts.
class CUrlEntryDialog : public IUrlEntryDialog {
  public:
    /// `prompts` runs the dialog and shows its refusals; it must outlive this object.
    explicit CUrlEntryDialog(IUserPrompts& prompts) : m_prompts(prompts) {}
    bool EditUrl(QWidget* parent, QString& title, QString& url) override;

  private:
    IUserPrompts& m_prompts;
};

}  // namespace tessora
