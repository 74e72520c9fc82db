#pragma once
/// CAdrBookPage: where the addresses come from, the editor's own address book or the mailer's
/// files. Tree text "ｱﾄﾞﾚｽ帳" below "ﾒｰﾗｰ", caption "ｱﾄﾞﾚｽ帳の設定を行います". A click on
/// either choice writes the source into the working adapter at once (the mailer's address menu
/// then already follows it); the folder and the account go in on apply.

#include <QString>

#include "ui/settings_ui/mailer_source_page.h"

namespace tessora {

class CAdrBookPage : public CMailerSourcePage {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD_ADDRESS_PAGE = 142,
        IDC_EDIT_ADDRESS_BOOK = 1044,
        IDC_MAILER_ADDRESS_BOOK = 1071,
        IDC_OWN_ADDRESS_BOOK = 1072,
    };

    static QString TreeText() { return QStringLiteral(u"ｱﾄﾞﾚｽ帳"); }
    static QString Caption() { return QStringLiteral(u"ｱﾄﾞﾚｽ帳の設定を行います"); }

    /// `chooser`, `editors` and `prompts` must outlive the page.
    CAdrBookPage(IFolderChooser& chooser, ISourceEditors& editors, IUserPrompts& prompts,
                 QWidget* parent = nullptr);

  protected:
    /// Runs the address book editor on the working adapter.
    void OnEdit() override;

  private:
    ISourceEditors& m_editors;
};

}  // namespace tessora
