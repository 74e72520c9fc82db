/*
 * Runs Qt's folder picker through IUserPrompts and converts the path at both ends, from the core's
 * Shift_JIS to Qt's strings for the start folder and back again for the chosen one.
 */
#include "ui/dialogs/folder_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string_view>
#include <utility>

#include "core/files/mailer_paths.h"
#include "ui/text/file_name_text.h"
#include "ui/editor/user_prompts.h"

namespace tessora {
CFolderDialog::CFolderDialog(std::string initialFolder, QWidget* parent)
    : QFileDialog(parent), m_strInitialFolder(std::move(initialFolder)) {
    setObjectName(QStringLiteral("CFolderDialog"));
    setWindowTitle(QStringLiteral("ﾌｫﾙﾀﾞの選択"));
    setAccessibleName(windowTitle());
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    setDirectory(StartFolder());
}

QString CFolderDialog::StartFolder() const {
    const QString here = QDir::currentPath();
    QString start;
    if (m_strInitialFolder.empty() || !SjisToQtFileName(ToNativePath(m_strInitialFolder), &start)) {
        return here;
    }
    // An absolute start passes through unchanged; a relative one gets the current folder put in
    // front.
    const QString folder = QDir::current().absoluteFilePath(start);
    const QFileInfo info(folder);
    if (!info.isDir()) {
        return here;
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

int CFolderDialog::DoModal(IUserPrompts& prompts) {
    // Cleared before the run, so a second run that is cancelled does not leave the earlier choice
    // behind.
    m_strPathName.clear();
    const int result = prompts.RunModal(*this);
    if (result != QDialog::Accepted) {
        return QDialog::Rejected;
    }
    // The folder the user confirmed: the one selected in the list, or the one shown.
    QString chosen = selectedFiles().value(0);
    // An empty selection, or one that is not a directory, falls back to the folder on display, so
    // an accepted run still has a path to convert.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) {
        chosen = directory().absolutePath();
    }
    m_strPathName = QtFileNameToSjis(QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()));
    return QDialog::Accepted;
}

std::optional<std::string> ChooseFolder(IUserPrompts& prompts, const std::string& initialFolder,
                                        QWidget* parent) {
    CFolderDialog dialog(initialFolder, parent);
    if (dialog.DoModal(prompts) != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.GetPathName();
}

}  // namespace tessora
