#pragma once
/// The general mailer adapter (kind 100): any mail program that takes a message file name as its
/// argument.

#include "core/mailers/mailer.h"

namespace tessora {

class CNormalMailer : public CMailer {
  public:
    explicit CNormalMailer(const MailerServices& services) : CMailer(services) {}

    DWORD GetType() const override;
    void LoadSettings() override;
    void SaveSettings() override;

    const char* GetDisplayName() const override;
    const char* GetMailerPathLabel() const override;
    const char* GetMailerExeName() const override;
    const char* GetMailerPathFilter() const override;

    bool Send(const std::string& fileName) override;
};

}  // namespace tessora
