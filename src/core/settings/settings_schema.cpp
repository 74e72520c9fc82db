#include "core/settings/settings_schema.h"

namespace tessora {

const MailerKeyDef* FindMailerKey(DWORD kind) {
    for (const MailerKeyDef& key : kMailerKeys) {
        if (key.kind == kind) {
            return &key;
        }
    }
    return nullptr;
}

std::string EntryKeyName(const ListKeyDef& list, std::size_t index) {
    return list.entryPrefix + std::to_string(index);
}

DWORD ReadSetting(const CSettingsKey& key, const DWordSetting& setting) {
    return key.GetDWord(setting.name, setting.def);
}

std::string ReadSetting(const CSettingsKey& key, const StringSetting& setting) {
    std::string value;
    key.GetString(setting.name, value, setting.def);
    return value;
}

bool WriteSetting(CSettingsKey& key, const DWordSetting& setting, DWORD value) {
    return key.SetDWord(setting.name, value);
}

bool WriteSetting(CSettingsKey& key, const StringSetting& setting, std::string_view value) {
    return key.SetString(setting.name, value);
}

}  // namespace tessora
