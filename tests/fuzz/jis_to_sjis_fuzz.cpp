// JisToSjis on any bytes: never reads past the input, gives what the plain one-byte-at-a-time
// conversion below gives (the fast paths must not differ from it), gives at most one byte more than
// it was given (a last lone byte in two-byte mode becomes a pair), and the streaming converter
// gives the same bytes wherever the input is cut, escape sequences and pairs straddling the cuts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/kanji_convert.h"
#include "exact_room.h"

namespace {

// The conversion done one byte at a time, as its rules are written: escapes are looked for
// where a character would start, each takes three bytes, a last lone byte of a pair is paired
// with the zero that ends the text.
std::string PlainJisToSjis(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    const auto at = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    enum { kAscii, kTwoByte } mode = kAscii;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (at(i) == 0x1B) {
            const unsigned a = at(i + 1);
            const unsigned b = (a == '$' || a == '(') ? at(i + 2) : 0;
            if (a == '$' && b == 'B') {
                mode = kTwoByte;
            } else if (a == '(' && (b == 'B' || b == 'J')) {
                mode = kAscii;  // Roman is copied like ASCII
            }
            i += 3;
            continue;
        }
        if (mode == kAscii) {
            out += text[i++];
            continue;
        }
        const unsigned c1 = at(i);
        const unsigned c2 = at(i + 1);
        i += 2;
        unsigned second = (c1 & 1) != 0 ? (c2 + 0x1F) & 0xFF : (c2 + 0x7E) & 0xFF;
        if ((c1 & 1) != 0 && second >= 0x7F) {
            second = (second + 1) & 0xFF;
        }
        unsigned first = static_cast<unsigned>((static_cast<int>(c1) - 0x21) / 2 + 0x81) & 0xFF;
        if (first >= 0xA0) {
            first = (first + 0x40) & 0xFF;
        }
        out += static_cast<char>(first);
        out += static_cast<char>(second);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string sjis = tessora::JisToSjis(in);
    if (sjis.size() > size + 1 || sjis != PlainJisToSjis(in)) {
        std::abort();
    }

    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    tessora::CJisToSjisConverter converter;
    std::string pieces;
    converter.Convert(in.substr(0, cut), pieces);
    for (std::size_t i = cut; i < size && i < cut + 8; ++i) {
        converter.Convert(in.substr(i, 1), pieces);  // byte by byte across an escape
    }
    if (cut + 8 < size) {
        converter.Convert(in.substr(cut + 8), pieces);
    }
    converter.Finish(pieces);
    if (pieces != sjis) {
        std::abort();
    }
    if (tessora::fuzz::ConvertInExactRoom<tessora::CJisToSjisConverter>(
            {in.substr(0, cut), in.substr(cut)}) != sjis) {
        std::abort();
    }
    return 0;
}
