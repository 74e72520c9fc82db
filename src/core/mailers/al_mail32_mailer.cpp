#include "core/mailers/al_mail32_mailer.h"

#include "core/settings/settings_schema.h"

namespace tessora {

DWORD CAlMail32Mailer::GetType() const {
    return MAILER_ALMAIL32;
}
void CAlMail32Mailer::LoadSettings() {
    LoadMailerSettings(kAlMail32Key.path);
}
void CAlMail32Mailer::SaveSettings() {
    SaveMailerSettings(kAlMail32Key.path);
}

int CAlMail32Mailer::ClassifyHeaderLine(std::string_view line) const {
    const int code = CMailer::ClassifyHeaderLine(line);
    if (code == HEADER_OTHER && line.starts_with("X-ALMail-Signature")) {
        return HEADER_SIGNATURE;
    }
    return code;
}

const char* CAlMail32Mailer::GetDisplayName() const {
    return "Al-Mail32";
}
// "Al-Mail32のﾊﾟｽ"
const char* CAlMail32Mailer::GetMailerPathLabel() const {
    return "Al-Mail32\x82\xCC\xCA\xDF\xBD";
}
const char* CAlMail32Mailer::GetMailerExeName() const {
    return "AlMail.exe";
}
// "AlMail.exe|AlMail.exe|全てのﾌｧｲﾙ|*.*||"
const char* CAlMail32Mailer::GetMailerPathFilter() const {
    return "AlMail.exe|AlMail.exe|\x91S\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9|*.*||";
}
// "MailBoxのﾊﾟｽ"
const char* CAlMail32Mailer::GetMailboxPathLabel() const {
    return "MailBox\x82\xCC\xCA\xDF\xBD";
}
const char* CAlMail32Mailer::GetMailboxPathLabel2() const {
    return "MailBox\x82\xCC\xCA\xDF\xBD";
}
const char* CAlMail32Mailer::GetMailboxName() const {
    return "MailBox";
}
// "ｱｶｳﾝﾄ"
const char* CAlMail32Mailer::GetExecPathLabel() const {
    return "\xB1\xB6\xB3\xDD\xC4";
}
const char* CAlMail32Mailer::GetExecDefaultName() const {
    return "Account1";
}

void CAlMail32Mailer::AppendSignatureHeader(std::string& header, const char* title) const {
    AppendAlMailSignatureHeader(header, title);
}

bool CAlMail32Mailer::Send(const std::string& fileName) {
    ClearLastError();
    ProcessId process = 0;
    if (!RunProgram({m_strMailerPath, "/file:" + fileName}, &process)) {
        return false;
    }
    return FinishSend(fileName, process);
}

}  // namespace tessora
