/*
 * Adapter for a freely chosen mail program that is started with the message file as its argument.
 * It adds a charset to the shared settings, kept under the same key. Send normally runs the
 * program and lets FinishSend deal with the file; without a program it succeeds only for a file
 * that is to stay.
 */
#include "core/mailers/normal_mailer.h"

#include "core/settings/settings_schema.h"

namespace tessora {

DWORD CNormalMailer::GetType() const {
    return MAILER_NORMAL;
}
void CNormalMailer::LoadSettings() {
    LoadMailerSettings(kNormalMailerKey.path);
    // LoadMailerSettings keeps its key to itself, so the key is opened again for the one value the
    // base class does not handle.
    const CSettingsKey product = GetServices().OpenProductKey();
    const CSettingsKey key = product.OpenSubKey(kNormalMailerKey.path, true);
    if (key.IsOpen()) {
        key.GetString(kNormalCharset.name, m_strCharset, kNormalCharset.def);
    }
}
void CNormalMailer::SaveSettings() {
    SaveMailerSettings(kNormalMailerKey.path);
    const CSettingsKey product = GetServices().OpenProductKey();
    CSettingsKey key = product.OpenSubKey(kNormalMailerKey.path, true);
    if (key.IsOpen()) {
        key.SetString(kNormalCharset.name, m_strCharset);
    }
}
bool CNormalMailer::KeepsFileLayout() const {
    return true;
}

// "一般のﾒｰﾗ"
const char* CNormalMailer::GetDisplayName() const {
    return "\x88\xEA\x94\xCA\x82\xCC\xD2\xB0\xD7";
}
// "ﾒｰﾗのﾊﾟｽ"
const char* CNormalMailer::GetMailerPathLabel() const {
    return "\xD2\xB0\xD7\x82\xCC\xCA\xDF\xBD";
}
const char* CNormalMailer::GetMailerExeName() const {
    return "*.exe";
}
// "実行ﾌｧｲﾙ|*.exe|全てのﾌｧｲﾙ|*.*||"
const char* CNormalMailer::GetMailerPathFilter() const {
    return "\x8E\xC0\x8Ds\xCC\xA7\xB2\xD9|*.exe|\x91S\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9|*.*||";
}

bool CNormalMailer::Send(const std::string& fileName) {
    // Drops the reason of an earlier Send, because the success paths below do not clear it.
    ClearLastError();
    // With an empty path and the flag still set, control goes on to RunProgram, which refuses the
    // empty argv[0]; Send then returns false before FinishSend could remove the file.
    if (m_strMailerPath.empty() && !m_bRemoveAfterSend) {
        m_bRemoveAfterSend = true;
        return true;
    }
    ProcessId process = 0;
    if (!RunProgram({m_strMailerPath, fileName}, &process)) {
        return false;
    }
    return FinishSend(fileName, process, m_strMailerPath);
}

}  // namespace tessora
