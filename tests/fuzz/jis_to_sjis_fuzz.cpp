// JisToSjis on any bytes: never reads past the input, gives at most one byte more than it was
// given (a last lone byte in two-byte mode becomes a pair), and the streaming converter gives
// the same bytes wherever the input is cut, escape sequences and pairs straddling the cuts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/kanji_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string sjis = tessora::JisToSjis(in);
    if (sjis.size() > size + 1) {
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
    return 0;
}
