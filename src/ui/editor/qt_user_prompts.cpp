/*
 * Puts the editor's questions and messages on screen as blocking Qt boxes and file dialogs, and
 * turns the button or path chosen into a plain answer. The calls run an event loop until the user
 * is done, so timers and other events are still handled meanwhile. Dismissing a question gives the
 * answer that commits to least: No, Cancel, opening without recovery, or an empty path. The parent
 * is held in a QPointer, so once that window is destroyed the boxes simply have no parent.
 */
#include "ui/editor/qt_user_prompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "ui/images/app_icon.h"

namespace tessora {
namespace {

// The boxes' title; also gives the application its window icon when a box comes before the
// main window has set it.
QString Title() {
    InstallAppIcon();
    return QStringLiteral(u"Tessora");
}

}  // namespace

void CQtUserPrompts::ShowError(const QString& headline, const QString& osReason) {
    // The reason goes on a second line; without one the headline stands alone, with no trailing
    // line break.
    const QString text = osReason.isEmpty() ? headline : headline + u'\n' + osReason;
    QMessageBox::warning(m_pParent, Title(), text);
}

void CQtUserPrompts::ShowInfo(const QString& text) {
    QMessageBox::information(m_pParent, Title(), text);
}

bool CQtUserPrompts::AskYesNo(const QString& text) {
    // No is the default button and also what Escape gives, so a stray Enter never agrees.
    return QMessageBox::question(m_pParent, Title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

IUserPrompts::SaveAnswer CQtUserPrompts::AskSaveChanges(const QString& text) {
    switch (QMessageBox::question(m_pParent, Title(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            return SaveAnswer::Yes;
        case QMessageBox::No:
            return SaveAnswer::No;
        // Cancel, Escape and closing the box all end here, and the caller then keeps the document
        // open as it is.
        default:
            return SaveAnswer::Cancel;
    }
}

IUserPrompts::JournalAnswer CQtUserPrompts::AskRecoverJournal(const QString& text) {
    QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::NoButton, m_pParent);
    box.setObjectName(QStringLiteral(u"journal"));
    QPushButton* recover =
        box.addButton(QString::fromUtf16(u"復元する(&R)"), QMessageBox::AcceptRole);
    QPushButton* without =
        box.addButton(QString::fromUtf16(u"復元せずに開く(&O)"), QMessageBox::RejectRole);
    QPushButton* discard =
        box.addButton(QString::fromUtf16(u"破棄する(&D)"), QMessageBox::DestructiveRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(without);
    box.exec();
    // The pressed button is recognised by its pointer; the roles given above only steer layout and
    // behaviour.
    if (box.clickedButton() == recover)
        return JournalAnswer::Recover;
    if (box.clickedButton() == discard)
        return JournalAnswer::Discard;
    // Escape counts as a click on this choice, so dismissing the box neither recovers nor discards
    // the journal.
    return JournalAnswer::OpenWithout;
}

QString CQtUserPrompts::AskOpenName(const QString& suggested, const QString& filter) {
    InstallAppIcon();
    QFileDialog dialog(m_pParent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    if (!suggested.isEmpty()) {
        // A path starts the dialog in its folder; a bare name ("AlMail.exe") only fills the
        // name field.
        const QFileInfo info(suggested);
        if (suggested.contains(u'/') && info.absoluteDir().exists())
            dialog.setDirectory(info.absoluteDir());
        // For "/home/u/a.txt" the dialog opens in /home/u with "a.txt" filled in; if that folder
        // is gone, only the name is used.
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString CQtUserPrompts::AskSaveName(const QString& suggested, const QString& filter,
                                    const QString& defaultSuffix) {
    // The dialog object rather than getSaveFileName: only it adds the default suffix before
    // its own question about replacing an existing file.
    InstallAppIcon();
    QFileDialog dialog(m_pParent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    // With the suffix "txt", a typed "note" becomes "note.txt", while "note.eml" stays as typed.
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    // An empty string means cancelled; callers must test for it before using the path.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

int CQtUserPrompts::RunModal(QDialog& dialog) {
    InstallAppIcon();
    return dialog.exec();
}

bool CQtUserPrompts::OpenDocument(const QString& path) {
    // fromLocalFile keeps characters such as "#" and "?" as part of the file name instead of URL
    // syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace tessora
