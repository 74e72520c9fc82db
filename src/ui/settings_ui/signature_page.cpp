/*
 * Configures the shared mailer source page for signatures: the constructor hands the base page the
 * adapter members, control ids and texts to work with, and OnEdit passes on to the injected
 * signature editor.
 */
#include "ui/settings_ui/signature_page.h"

#include "core/mailers/mailer.h"
#include "ui/settings_ui/source_page_services.h"

namespace tessora {

CSigPage::CSigPage(IFolderChooser& chooser, ISourceEditors& editors, IUserPrompts& prompts,
                   QWidget* parent)
    : CMailerSourcePage(
          Fields{
              &CMailer::m_strSigPath,
              &CMailer::m_strSigAccount,
              &CMailer::m_nSignatureType,
              &CMailer::FillSignatureAccountList,
              IDD_SIGNATURE_PAGE,
              IDC_OWN_SIGNATURES,
              IDC_MAILER_SIGNATURES,
              IDC_EDIT_SIGNATURES,
              QStringLiteral(u"Tessoraの署名を使用する"),
              QStringLiteral(u"ﾒｰﾗｰの署名を使用する"),
              QStringLiteral(u"署名の編集"),
              false,
          },
          chooser, prompts, parent),
      m_editors(editors) {}

void CSigPage::OnEdit() {
    // The working adapter is not passed along, so the editor runs the same whichever mailer is
    // chosen.
    m_editors.EditSignatures(this);
}

}  // namespace tessora
