#pragma once
/// The editor's own signatures in the settings store (key Signature below the product key):
/// entries "Sig%d" with the values Title and Signature, in the store's enumeration order.

#include <string>
#include <vector>

#include "core/mailers/selector_list.h"
#include "core/settings/settings_key.h"

namespace tessora {

/// Text of the selector entry that stands for "no signature": "(無し)" in Shift_JIS.
inline constexpr const char* kNoSignatureTitle = "(\x96\xB3\x82\xB5)";

/// Shows signature titles in the selector, the way every signature source does: the list is
/// emptied; when `found` is FALSE (no signature source) it stays empty, is disabled and the
/// result is FALSE; otherwise it shows `titles` and "(無し)" last, the first entry selected,
/// enabled, and the result is TRUE.
bool ShowSignatureTitles(SelectorList& list, bool found, std::vector<std::string> titles);

/// Empties the list, then adds every signature's Title and "(無し)" last, selects the first
/// entry and enables the list. Without a Signature subkey the list stays empty and is disabled,
/// and the result is FALSE.
bool FillSignatureListFromOwn(const CSettingsKey& product, SelectorList& list);

}  // namespace tessora
