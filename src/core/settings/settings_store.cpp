#include "core/settings/settings_store.h"

#include <utility>

#include "core/text/sjis.h"

namespace tessora {
namespace {

std::shared_ptr<ISettingsStore>& DefaultStore() {
    static std::shared_ptr<ISettingsStore> store;
    return store;
}

}  // namespace

std::string FoldSettingsName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(folded[i]);
        if (IsSjisLeadByte(c)) {
            ++i;  // the second byte belongs to the same character
        } else if (c >= 'a' && c <= 'z') {
            folded[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

void SetDefaultSettingsStore(std::shared_ptr<ISettingsStore> store) {
    DefaultStore() = std::move(store);
}

std::shared_ptr<ISettingsStore> GetDefaultSettingsStore() {
    return DefaultStore();
}

}  // namespace tessora
