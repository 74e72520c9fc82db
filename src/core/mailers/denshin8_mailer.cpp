/*
 * Adapts the common mailer to a program whose header ends at a line of eight hyphens. Settings
 * pass through the base class under one key path, and sending only reports success.
 */
#include "core/mailers/denshin8_mailer.h"

#include "core/settings/settings_schema.h"

namespace tessora {

DWORD CDenshin8Mailer::GetType() const {
    return MAILER_DENSHIN8;
}
void CDenshin8Mailer::LoadSettings() {
    LoadMailerSettings(kDen8Key.path);
}
void CDenshin8Mailer::SaveSettings() {
    SaveMailerSettings(kDen8Key.path);
}

int CDenshin8Mailer::ClassifyHeaderLine(std::string_view line) const {
    const int code = CMailer::ClassifyHeaderLine(line);
    // The base class's codes take precedence. The match is exact: nine hyphens stay HEADER_OTHER.
    // GetHeaderSeparator must keep writing the same eight.
    if (code == HEADER_OTHER && line == "--------") {
        return HEADER_NONE;
    }
    return code;
}

const char* CDenshin8Mailer::GetHeaderSeparator() const {
    return "--------\r\n";
}
// "電信８号"
const char* CDenshin8Mailer::GetDisplayName() const {
    // 'd' is a hex digit, so it needs its own literal to stay out of the escape.
    return "\x93"
           "d\x90M\x82W\x8D\x86";
}
// "電信８号のﾊﾟｽ"
const char* CDenshin8Mailer::GetMailerPathLabel() const {
    return "\x93"
           "d\x90M\x82W\x8D\x86\x82\xCC\xCA\xDF\xBD";
}
const char* CDenshin8Mailer::GetMailerExeName() const {
    return "Denshin8.exe";
}
// "Denshin8.exe|Denshin8.exe|全てのﾌｧｲﾙ|*.*||"
const char* CDenshin8Mailer::GetMailerPathFilter() const {
    return "Denshin8.exe|Denshin8.exe|\x91S\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9|*.*||";
}

// Denshin8 picks the written file up itself.
bool CDenshin8Mailer::Send(const std::string& /*fileName*/) {
    // Keeps an earlier failure's reason from lingering after this success.
    ClearLastError();
    return true;
}

}  // namespace tessora
