/*
 * Puts signature titles into a selector: FillSignatureListFromOwn collects them from the store,
 * and ShowSignatureTitles makes all the changes to the selector.
 */
#include "core/mailers/own_signatures.h"

#include <string>
#include <utility>

#include "core/settings/settings_schema.h"

namespace tessora {

bool ShowSignatureTitles(SelectorList& list, bool found, std::vector<std::string> titles) {
    list.Clear();
    if (!found) {
        list.SetEnabled(false);
        return false;
    }
    for (std::string& title : titles) {
        list.Add(std::move(title));
    }
    list.Add(kNoSignatureTitle);
    // Needs the entry added above: without titles, index 0 is the "no signature" entry.
    list.Select(0);
    list.SetEnabled(true);
    return true;
}

bool FillSignatureListFromOwn(const CSettingsKey& product, SelectorList& list) {
    const CSettingsKey signatures = product.OpenSubKey(kSignatureKey.name, false);
    std::vector<std::string> titles;
    for (const CSettingsKey& entry : ListEntriesInOrder(signatures, kSignatureKey)) {
        entry.GetString(kSignatureEntryTitle.name, titles.emplace_back(),
                        kSignatureEntryTitle.def);
    }
    // An open key without entries counts as found, so the selector is enabled with "(無し)" alone.
    return ShowSignatureTitles(list, signatures.IsOpen(), std::move(titles));
}

}  // namespace tessora
