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
    bool Send(const std::string& fileName) override;
};

}  // namespace tessora
