#include "core/mailers/own_signatures.h"

#include <string>
#include <utility>

#include "core/settings/settings_schema.h"

namespace tessora {

bool FillSignatureListFromOwn(const CSettingsKey& product, SelectorList& list) {
    list.Clear();
    CSettingsKey signatures = product.OpenSubKey(kSignatureKey.name, false);
    if (!signatures.IsOpen()) {
        list.SetEnabled(false);
        return false;
    }
    const DWORD count = signatures.GetSubKeyCount();
    for (DWORD i = 0; i < count; ++i) {
        CSettingsKey entry = signatures.OpenSubKeyAt(i);
        if (!entry.IsOpen()) {
            continue;
        }
        std::string title;
        entry.GetString(kSignatureEntryTitle.name, title, kSignatureEntryTitle.def);
        list.Add(std::move(title));
    }
    list.Add(kNoSignatureTitle);
    list.Select(0);
    list.SetEnabled(true);
    return true;
}

}  // namespace tessora
