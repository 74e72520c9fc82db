#pragma once
/// The recipient dialog of tessora-pgptray: the encryption keys of the user's keyring with a
/// search field (name, address, user id or fingerprint, ignoring case); the keys to encrypt to
/// are ticked. OK with none ticked is allowed (the caller reports "no recipient").

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "pgptray_service.h"

class QLineEdit;
class QTreeWidget;

namespace tessora {

class CRecipientDlg : public QDialog {
    Q_OBJECT
  public:
    CRecipientDlg(const std::vector<PgpKey>& keys, const std::vector<std::string>& ticked,
                  QWidget* parent = nullptr);

    /// The fingerprints ticked, in list order.
    std::vector<std::string> Ticked() const;

    QLineEdit* SearchEdit() const { return m_pSearch; }
    QTreeWidget* KeyList() const { return m_pKeys; }

  private:
    void Filter(const QString& text);

    QLineEdit* m_pSearch;
    QTreeWidget* m_pKeys;
};

/// IRecipientChooser through CRecipientDlg, run modally and brought to the front.
class CRecipientDialogChooser : public IRecipientChooser {
  public:
    std::optional<std::vector<std::string>> Choose(const std::vector<PgpKey>& keys,
                                                   const std::vector<std::string>& ticked) override;
};

}  // namespace tessora
