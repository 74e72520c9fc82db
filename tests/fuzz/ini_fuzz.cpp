// Profile (INI) reader and the mailer path helpers: any bytes must parse without crashing, the
// section list must hold each name once, and the path helpers must keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/mailer_paths.h"
#include "core/ini/ini_file.h"
#include "core/text/sjis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    tessora::CIniFile ini;
    ini.Parse(text);
    const std::vector<std::string> names = ini.GetSectionNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) {
            std::abort();
        }
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            if (tessora::SjisEqualsIgnoreCase(names[i], names[j])) {
                std::abort();  // each name once
            }
        }
        // A key that no line can hold ("=" ends a key) gives the default.
        if (ini.GetString(names[i], "=", "dflt") != "dflt") {
            std::abort();
        }
    }

    // One separator is turned into one separator: the length stays.
    if (tessora::ToNativePath(text).size() != text.size()) {
        std::abort();
    }
    if (!tessora::EndsWithPathSeparator(tessora::JoinMailerPath(text, ""))) {
        std::abort();
    }
    if (!tessora::MatchesWildcard(text, "*")) {
        std::abort();
    }
    if (text.find_first_of("*?") == std::string_view::npos &&
        !tessora::MatchesWildcard(text, text)) {
        std::abort();  // a name without wildcards matches itself
    }
    return 0;
}
