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
    bool Send(const std::string& fileName) override;
};

}  // namespace tessora
