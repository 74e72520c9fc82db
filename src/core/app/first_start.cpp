#include "core/app/first_start.h"

#include "core/settings/settings_schema.h"

namespace tessora {

bool DefaultMailerCannotWorkHere(const HostSystem& host) {
    // The default kind is Al-Mail32, a Windows program.
    static_assert(kMailerType.def == kAlMail32Key.kind);
    return !host.runsWindowsPrograms;
}

bool ShouldGiveMailerNotice(const CSettingsKey& root, const HostSystem& host) {
    if (!root.IsOpen()) {
        return false;
    }
    // Any stored MailerType is a choice, whatever its type or value: the user (or a script)
    // made it, and the settings sheet is where it is changed.
    DWORD type = 0;
    DWORD size = 0;
    if (root.QueryValue(kMailerType.name, &type, nullptr, &size) == 0) {
        return false;
    }
    if (ReadSetting(root, kMailerNoticeGiven) != 0) {
        return false;
    }
    return DefaultMailerCannotWorkHere(host);
}

bool RememberMailerNotice(CSettingsKey& root) {
    return WriteSetting(root, kMailerNoticeGiven, 1);
}

}  // namespace tessora
