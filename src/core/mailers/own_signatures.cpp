#include "core/mailers/own_signatures.h"

#include <string>
#include <utility>

namespace tessora {

bool FillSignatureListFromOwn(const CSettingsKey& product, SelectorList& list) {
    list.Clear();
    CSettingsKey signatures = product.OpenSubKey("Signature", false);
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
        entry.GetString("Title", title, "");
        list.Add(std::move(title));
    }
    list.Add(kNoSignatureTitle);
    list.Select(0);
    list.SetEnabled(true);
    return true;
}

}  // namespace tessora
