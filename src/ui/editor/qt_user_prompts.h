#pragma once
/// CQtUserPrompts: IUserPrompts with QMessageBox (title "Tessora") and QFileDialog, the boxes
/// owned by one parent window.

#include <QPointer>
#include <QWidget>

#include "ui/editor/user_prompts.h"

namespace tessora {

class CQtUserPrompts : public IUserPrompts {
  public:
    /// `parent` (may be null, also later through SetParent) owns the boxes and dialogs so they
    /// are centred on it and block it.
    explicit CQtUserPrompts(QWidget* parent = nullptr) : m_pParent(parent) {}
    void SetParent(QWidget* parent) { m_pParent = parent; }

    void ShowError(const QString& headline, const QString& osReason) override;
    void ShowInfo(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    SaveAnswer AskSaveChanges(const QString& text) override;
    JournalAnswer AskRecoverJournal(const QString& text) override;
    QString AskOpenName(const QString& suggested, const QString& filter) override;
    QString AskSaveName(const QString& suggested, const QString& filter,
                        const QString& defaultSuffix) override;
    int RunModal(QDialog& dialog) override;
    bool OpenDocument(const QString& path) override;

  private:
    QPointer<QWidget> m_pParent;
};

}  // namespace tessora
