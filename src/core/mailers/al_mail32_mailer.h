#pragma once
/// The adapter for Al-Mail32 (kind 2, the default): messages go to AlMail.exe with /file:; the
/// "X-ALMail-Signature" header line marks the chosen signature and reads back as code 7.

#include "core/mailers/mailer.h"

namespace tessora {

class CAlMail32Mailer : public CMailer {
  public:
    explicit CAlMail32Mailer(const MailerServices& services) : CMailer(services) {}

    DWORD GetType() const override;
    void LoadSettings() override;
    void SaveSettings() override;
    /// The base rule; HEADER_SIGNATURE when that gives HEADER_OTHER and the line's first 18
    /// bytes are exactly "X-ALMail-Signature" (case-sensitive).
    int ClassifyHeaderLine(std::string_view line) const override;
    const char* GetDisplayName() const override;
    const char* GetMailerPathLabel() const override;
    const char* GetMailerExeName() const override;
    const char* GetMailerPathFilter() const override;
    const char* GetMailboxPathLabel() const override;
    const char* GetMailboxPathLabel2() const override;
    const char* GetMailboxName() const override;
    const char* GetExecPathLabel() const override;
    const char* GetExecDefaultName() const override;
    /// The "X-ALMail-Signature: " line (CMailer::AppendAlMailSignatureHeader).
    void AppendSignatureHeader(std::string& header, const char* title) const override;
    /// Starts MailerPath with "/file:" + the file as its one argument, then waits for a window
    /// of class "ALMail32Class", at most kMailerWindowTimeoutMs; then the common end (removal
    /// after 1000 ms when m_bRemoveAfterSend is set). FALSE, with the file kept and the reason
    /// in GetLastError(), when MailerPath is empty, the program cannot be started or its window
    /// does not come up in time.
    bool Send(const std::string& fileName) override;

    /// With own addresses (m_nAddressType 0) the own book below a new root "ｱﾄﾞﾚｽ帳".
    /// Otherwise every file Mailbox.ini lists (ReadMailboxAddressFiles) below that root; a
    /// file that cannot be opened adds nothing. A missing or empty AddressFile value shows the
    /// missing-book message
    /// with Mailbox.ini's path, posts the settings command and gives FALSE.
    bool FillAddressTree(AddressTree& tree) override;
    /// As the tree, into the menu; a missing or empty value gives FALSE without a message.
    bool FillAddressMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                         unsigned int& nextId) override;
    /// With own signatures the base fill; otherwise the titles of the Signature file in the
    /// account folder m_strExecPath of m_strSigPath, then "(無し)", the first selected. A
    /// Signature file that cannot be opened leaves the list empty and disabled (FALSE).
    bool FillSignatureList(SelectorList& list) override;
    /// FillAccountList on m_strAddressPath.
    void FillAddressAccountList(AccountList& list, const std::string& selected) override;
    /// FillAccountList on m_strSigPath.
    void FillSignatureAccountList(AccountList& list, const std::string& selected) override;

    /// The accounts of a mailbox folder (FillAlMail32AccountList): shown, one entry per
    /// "Account*" folder with its Account.ini title, `selected` preselected.
    virtual void FillAccountList(AccountList& list, const std::string& mailboxFolder,
                                 const std::string& selected);
};

}  // namespace tessora
