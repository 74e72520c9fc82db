#pragma once
/// CFolderDialog: lets the user pick a folder, starting in a given one. Names cross as the
/// core's Shift_JIS through platform/file_names.h. The dialog never changes the process's
/// current folder (Qt's file dialog keeps its own), so relative paths elsewhere keep their
/// meaning whatever the user does here.

#include <QFileDialog>

#include <optional>
#include <string>

namespace tessora {

class IUserPrompts;

class CFolderDialog : public QFileDialog {
    Q_OBJECT
  public:
    /// `initialFolder` (Shift_JIS) is where the dialog starts; "\" separators are read as "/"
    /// and a relative folder is taken from the current folder. A folder that does not exist or
    /// cannot be spelled for the system starts the dialog in the current folder.
    explicit CFolderDialog(std::string initialFolder, QWidget* parent = nullptr);

    /// The folder to start in, as given.
    std::string m_strInitialFolder;

    /// The folder the dialog opens in, as the system spells it (absolute).
    QString StartFolder() const;
    /// Runs the dialog through `prompts`; QDialog::Accepted or Rejected.
    int DoModal(IUserPrompts& prompts);
    /// After Accepted: the chosen folder as an absolute path in Shift_JIS, without a trailing
    /// separator (except for the root "/"). Empty before.
    std::string GetPathName() const { return m_strPathName; }

  private:
    std::string m_strPathName;
};

/// Runs a CFolderDialog starting in `initialFolder`; the chosen folder, or nothing for Cancel.
std::optional<std::string> ChooseFolder(IUserPrompts& prompts, const std::string& initialFolder,
                                        QWidget* parent = nullptr);

}  // namespace tessora
