// Registry-script reader: any bytes must parse or be refused without crashing, and a script that
// parses must apply to a store.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/memory_settings_store.h"
#include "core/settings/reg_import.h"

namespace {

// ASCII only: enough to reach every path of the UTF-16 reader.
bool AsciiUtf16ToSjis(std::u16string_view text, std::string* sjis) {
    sjis->clear();
    for (char16_t c : text) {
        if (c >= 0x80) {
            return false;
        }
        *sjis += static_cast<char>(c);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tessora::RegScript script;
    std::vector<tessora::RegScriptError> errors;
    if (tessora::ParseRegistryScript(bytes, AsciiUtf16ToSjis, &script, &errors)) {
        tessora::CMemorySettingsStore store;
        tessora::SystemError error;
        tessora::ApplyRegistryScript(script, store, &error);
    } else if (errors.empty()) {
        __builtin_trap();  // a refused script must say why
    }
    return 0;
}
