#pragma once
/// Searching a text for a single-byte delimiter in the encoding it is in. In Shift_JIS the
/// second byte of a double-byte character can look like "]" or "\\", so the search steps over
/// double-byte characters; in UTF-8 no byte of a multi-byte character is ASCII, so a byte
/// search is exact, and a Shift_JIS search would be wrong (a byte that looks like a lead byte
/// would swallow the ASCII delimiter after it).

#include <cstddef>
#include <string_view>

#include "core/text/sjis.h"

namespace tessora {

enum class TextEncoding { ShiftJis, Utf8 };

/// Position of the first single-byte character `ch` (ASCII) at or after `from`;
/// std::string_view::npos when there is none.
inline std::size_t FindChar(std::string_view text, char ch, TextEncoding encoding,
                            std::size_t from = 0) {
    if (encoding == TextEncoding::Utf8) {
        return text.find(ch, from);
    }
    return SjisFind(text, ch, from);
}

}  // namespace tessora
