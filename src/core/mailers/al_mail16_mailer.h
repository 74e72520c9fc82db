#pragma once
/// The adapter for Al-Mail16 Ver1.30 or later (kind 1): messages go to AlSend.exe with /H=,
/// AlMail.exe is started first when no Al-Mail window exists; a "X-ALMail-Signature" line marks the
/// signature.

#include "core/mailers/mailer.h"

namespace tessora {

class CAlMail16Mailer : public CMailer {
  public:
    explicit CAlMail16Mailer(const MailerServices& services) : CMailer(services) {}

    DWORD GetType() const override;
    void LoadSettings() override;
    void SaveSettings() override;

    const char* GetDisplayName() const override;
    const char* GetMailerPathLabel() const override;
    const char* GetMailerExeName() const override;
    const char* GetMailerPathFilter() const override;
    const char* GetMailboxPathLabel() const override;
    const char* GetMailboxPathLabel2() const override;
    const char* GetMailboxName() const override;
    const char* GetExecPathLabel() const override;
    const char* GetExecDefaultName() const override;
    const char* GetExecPathFilter() const override;
    /// The "X-ALMail-Signature: " line (CMailer::AppendAlMailSignatureHeader).
    void AppendSignatureHeader(std::string& header, const char* title) const override;
    /// When no window of class "almail" exists, starts ExecPath (AlMail.exe) and waits until
    /// its window accepts dropped files, at most kMailerWindowTimeoutMs; then starts MailerPath
    /// (AlSend.exe) with "/H=" + the file as its one argument, and ends as every hand-over does
    /// (removal after 1000 ms when m_bRemoveAfterSend is set). FALSE, with the file kept and
    /// the reason in GetLastError(), when a program cannot be started, or Al-Mail's window does
    /// not come up in time or closes while it is waited for.
    bool Send(const std::string& fileName) override;

    /// With own addresses (m_nAddressType 0) the own book below a new root "ｱﾄﾞﾚｽ帳".
    /// Otherwise the files AlMail.prf lists in m_strAddressPath, names with blanks joined back
    /// (ReadJoinedAddressFiles), below that root: TRUE even when none could be read. An empty
    /// list shows the missing-book message with AlMail.prf's path, posts the settings command
    /// and gives FALSE.
    bool FillAddressTree(AddressTree& tree) override;
    /// As the tree, into the menu; an empty list shows the same message, posts the same
    /// command and gives TRUE (the caller shows an empty address submenu).
    bool FillAddressMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                         unsigned int& nextId) override;
    /// With own signatures the base fill; otherwise the titles of the signature sections of the
    /// AlMail.prf in m_strSigPath, then "(無し)", the first selected. A profile without any
    /// section leaves the list empty and disabled (FALSE).
    bool FillSignatureList(SelectorList& list) override;
};

}  // namespace tessora
