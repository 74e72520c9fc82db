/*
 * Turns the schema's definitions into key names, reads and writes on CSettingsKey.
 * ListEntriesInOrder does the main work: it opens a list's subkeys, parses the number behind the
 * prefix and sorts by it, so it has to understand the names EntryKeyName builds. No state is kept
 * between calls.
 */
#include "core/settings/settings_schema.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

namespace tessora {

// The result points into the constexpr table, so it stays valid for the whole run.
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

std::vector<CSettingsKey> ListEntriesInOrder(const CSettingsKey& list, const ListKeyDef& def) {
    struct Ordered {
        bool numbered;
        unsigned long long number;
        CSettingsKey key;
    };
    const std::string_view prefix = def.entryPrefix;
    std::vector<Ordered> entries;
    const DWORD count = list.IsOpen() ? list.GetSubKeyCount() : 0;
    entries.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        CSettingsKey key = list.OpenSubKeyAt(i);
        if (!key.IsOpen()) {
            continue;
        }
        const std::string& name = key.GetName();
        unsigned long long number = 0;
        bool numbered = false;
        // At least one character must follow the prefix: "Sig" alone is not numbered, while "sig3"
        // is, since ASCII case is ignored.
        if (name.size() > prefix.size() &&
            SettingsNamesEqual(std::string_view(name).substr(0, prefix.size()), prefix)) {
            const char* first = name.data() + prefix.size();
            const char* last = name.data() + name.size();
            const auto [end, error] = std::from_chars(first, last, number);
            // Requiring end == last turns away "Sig2x"; a number too large for the type sets
            // error, so that entry counts as unnumbered too.
            numbered = error == std::errc() && end == last;
        }
        // name refers into key, so parsing must be finished before the key is moved.
        entries.push_back(Ordered{numbered, numbered ? number : 0, std::move(key)});
    }
    // The numbered entries are put back into the places the store listed numbered entries
    // at, in the order of their numbers; every other entry keeps its place.
    std::vector<std::size_t> slots;
    // Listed as Sig10, Sig1A, Sig2, the slots are 0 and 2: Sig2 goes to 0, Sig10 to 2, and Sig1A
    // stays at 1.
    std::vector<Ordered> numbered;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].numbered) {
            slots.push_back(i);
            numbered.push_back(std::move(entries[i]));
        }
    }
    // Stable, so Sig02 and Sig2, both number 2, keep the store's order.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const Ordered& a, const Ordered& b) { return a.number < b.number; });
    for (std::size_t i = 0; i < slots.size(); ++i) {
        entries[slots[i]] = std::move(numbered[i]);
    }
    std::vector<CSettingsKey> keys;
    keys.reserve(entries.size());
    for (Ordered& entry : entries) {
        keys.push_back(std::move(entry.key));
    }
    return keys;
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
