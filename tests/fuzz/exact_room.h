#pragma once
// Feeds pieces to a kanji converter through its room form, each piece into a heap block of
// exactly the room the converter asks for, so that AddressSanitizer sees a write past it (the
// string forms make their room inside a larger std::string, where such a write goes unseen).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessora::fuzz {

template <class Converter>
std::string ConvertInExactRoom(const std::vector<std::string_view>& pieces) {
    Converter converter;
    std::string out;
    for (const std::string_view piece : pieces) {
        const auto room = std::make_unique<char[]>(Converter::MaxOutput(piece.size()));
        char* end = converter.Convert(piece, room.get());
        out.append(room.get(), end);
    }
    const auto room = std::make_unique<char[]>(Converter::kMaxFinish);
    char* end = converter.Finish(room.get());
    out.append(room.get(), end);
    return out;
}

}  // namespace tessora::fuzz
