// SjisToJis on any bytes: never reads past the input, gives what the plain one-character-at-a-
// time conversion below gives (the fast paths must not differ from it), the streaming converter
// gives the same bytes wherever the input is cut, and text made of JIS X 0208 characters and
// single-byte characters other than ESC comes back unchanged through JisToSjis.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/kanji_convert.h"
#include "exact_room.h"

namespace {

// The text up to its first zero, when it is made of characters that survive a round trip.
bool RoundTrips(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0) {
            return true;
        }
        if (c == 0x1B) {
            return false;
        }
        if (!tessora::IsSjisLeadByte(c)) {
            continue;
        }
        if (c > 0xEF || i + 1 == text.size()) {
            return false;
        }
        const auto l = static_cast<unsigned char>(text[++i]);
        if (l < 0x40 || l == 0x7F || l > 0xFC) {
            return false;
        }
    }
    return true;
}

// The conversion done one character at a time, as its rules are written: a run of two-byte
// characters in one ESC $ B ... ESC ( B pair, a lone last lead byte paired with a zero.
std::string PlainSjisToJis(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::string out;
    bool inRun = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!tessora::IsSjisLeadByte(c)) {
            if (inRun) {
                out += "\x1B(B";
                inRun = false;
            }
            out += text[i++];
            continue;
        }
        if (!inRun) {
            out += "\x1B$B";
            inRun = true;
        }
        const unsigned second = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const std::uint16_t code =
            tessora::SjisCharToJis(static_cast<std::uint16_t>(c << 8 | second));
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        i += 2;
    }
    if (inRun) {
        out += "\x1B(B";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string jis = tessora::SjisToJis(in);
    // ESC ( J is never written (an ESC in the input itself is copied like any single byte).
    const bool inputHasEsc = in.substr(0, in.find('\0')).find('\x1B') != std::string_view::npos;
    if ((!inputHasEsc && jis.find("\x1B(J") != std::string::npos) || jis.size() > 3 * size + 8) {
        std::abort();
    }
    if (jis != PlainSjisToJis(in)) {
        std::abort();
    }

    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    tessora::CSjisToJisConverter converter;
    std::string pieces;
    converter.Convert(in.substr(0, cut), pieces);
    converter.Convert(in.substr(cut, cut), pieces);
    converter.Convert(in.substr(2 * cut < size ? 2 * cut : size), pieces);
    converter.Finish(pieces);
    if (pieces != jis) {
        std::abort();
    }
    const std::size_t second = 2 * cut < size ? cut : size - cut;
    if (tessora::fuzz::ConvertInExactRoom<tessora::CSjisToJisConverter>(
            {in.substr(0, cut), in.substr(cut, second), in.substr(cut + second)}) != jis) {
        std::abort();
    }

    if (RoundTrips(in) && tessora::JisToSjis(jis) != in.substr(0, in.find('\0'))) {
        std::abort();
    }
    return 0;
}
