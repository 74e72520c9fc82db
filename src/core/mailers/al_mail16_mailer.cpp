#include "core/mailers/al_mail16_mailer.h"

#include "core/settings/settings_schema.h"

namespace tessora {

DWORD CAlMail16Mailer::GetType() const {
    return MAILER_ALMAIL16;
}
void CAlMail16Mailer::LoadSettings() {
    LoadMailerSettings(kAlMail16Key.path);
}
void CAlMail16Mailer::SaveSettings() {
    SaveMailerSettings(kAlMail16Key.path);
}

// "Al-Mail16 Ver1.30以降"
const char* CAlMail16Mailer::GetDisplayName() const {
    return "Al-Mail16 Ver1.30\x88\xC8\x8D~";
}
// "AlSend.exe のﾊﾟｽ"
const char* CAlMail16Mailer::GetMailerPathLabel() const {
    return "AlSend.exe \x82\xCC\xCA\xDF\xBD";
}
const char* CAlMail16Mailer::GetMailerExeName() const {
    return "AlSend.exe";
}
// "AlSend.exe|AlSend.exe|全てのﾌｧｲﾙ|*.*||"
const char* CAlMail16Mailer::GetMailerPathFilter() const {
    return "AlSend.exe|AlSend.exe|\x91S\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9|*.*||";
}
// "MailBoxのﾊﾟｽ" for all three mailbox texts.
const char* CAlMail16Mailer::GetMailboxPathLabel() const {
    return "MailBox\x82\xCC\xCA\xDF\xBD";
}
const char* CAlMail16Mailer::GetMailboxPathLabel2() const {
    return "MailBox\x82\xCC\xCA\xDF\xBD";
}
const char* CAlMail16Mailer::GetMailboxName() const {
    return "MailBox\x82\xCC\xCA\xDF\xBD";
}
// "起動するAlMail.exe"
const char* CAlMail16Mailer::GetExecPathLabel() const {
    return "\x8BN\x93\xAE\x82\xB7\x82\xE9"
           "AlMail.exe";
}
const char* CAlMail16Mailer::GetExecDefaultName() const {
    return "AlMail.exe";
}
// "AlMail.exe|AlMail.exe|全てのﾌｧｲﾙ|*.*||"
const char* CAlMail16Mailer::GetExecPathFilter() const {
    return "AlMail.exe|AlMail.exe|\x91S\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9|*.*||";
}

void CAlMail16Mailer::AppendSignatureHeader(std::string& header, const char* title) const {
    AppendAlMailSignatureHeader(header, title);
}

bool CAlMail16Mailer::Send(const std::string& fileName) {
    ClearLastError();
    ProcessId process = 0;
    if (!RunProgram({m_strMailerPath, "/H=" + fileName}, &process)) {
        return false;
    }
    return FinishSend(fileName, process);
}

}  // namespace tessora
