#pragma once
/// IUrlEntryDialog: how the URL page asks for one registered URL's title and address. The
/// real entry dialog implements it; until it exists, CUrlEntryPlaceholder says so and changes
/// nothing.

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

/// A small dialog run through the prompts that says the URL entry dialog is not built yet;
/// always answers Cancel.
class CUrlEntryPlaceholder : public IUrlEntryDialog {
  public:
    /// `prompts` runs the dialog; it must outlive this object.
    explicit CUrlEntryPlaceholder(IUserPrompts& prompts) : m_prompts(prompts) {}
    bool EditUrl(QWidget* parent, QString& title, QString& url) override;

  private:
    IUserPrompts& m_prompts;
};

}  // namespace tessora
