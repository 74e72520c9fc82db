#pragma once
/// The general mailer adapter (kind 100): any mail program that takes a message file name as its
/// argument.

#include <string>

#include "core/mailers/mailer.h"
#include "core/settings/settings_schema.h"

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

    /// Starts MailerPath with the file as its one argument, then ends as every hand-over does
    /// (removal after 1000 ms when m_bRemoveAfterSend is set, or when the mailer has ended).
    /// A program that cannot be started fails the hand-over and keeps the file (FALSE, reason
    /// in GetLastError()).
    ///
    /// An empty MailerPath means "start nothing": Tessora then serves as the editor of a mail
    /// program that starts an editor on a file and waits for it to end (mutt, aerc, an
    /// external-editor add-on). For a file that is to stay (the Send command has cleared
    /// m_bRemoveAfterSend: the mailer's own file, or a temporary file kept on request) the
    /// written file is the hand-over and Send succeeds, touching nothing and resetting the
    /// flag. For a temporary file that would be removed, nobody would get the message, so
    /// Send fails and the file is kept.
    bool Send(const std::string& fileName) override;

    /// TRUE: the file a mail program gave keeps its layout and charset.
    bool KeepsFileLayout() const override;
    std::string* MessageCharsetSetting() override { return &m_strCharset; }
    const std::string* MessageCharsetSetting() const override { return &m_strCharset; }

    /// The Charset value of Mailer\Normal ("auto", "Shift_JIS", "UTF-8", "ISO-2022-JP"),
    /// loaded and saved with the other values.
    std::string m_strCharset = kNormalCharset.def;
};

}  // namespace tessora
