#pragma once
/// The adapter for Denshin8 (kind 3): header and body are separated by a line of eight hyphens; the
/// hand-over is the written file itself.

#include "core/mailers/mailer.h"

namespace tessora {

class CDenshin8Mailer : public CMailer {
  public:
    explicit CDenshin8Mailer(const MailerServices& services) : CMailer(services) {}

    DWORD GetType() const override;
    void LoadSettings() override;
    void SaveSettings() override;
    /// The base rule; HEADER_NONE when that gives HEADER_OTHER and the line is exactly
    /// "--------" (eight hyphen-minus characters; nine are an ordinary line).
    int ClassifyHeaderLine(std::string_view line) const override;
    /// "--------\r\n".
    const char* GetHeaderSeparator() const override;
    const char* GetDisplayName() const override;
    const char* GetMailerPathLabel() const override;
    const char* GetMailerExeName() const override;
    const char* GetMailerPathFilter() const override;
    /// Does nothing and returns TRUE: no program, no removal, m_bRemoveAfterSend untouched.
    bool Send(const std::string& fileName) override;
};

}  // namespace tessora
