#pragma once
// A mixed Japanese and ASCII mail text in Shift_JIS for the kanji conversion benchmarks: lines
// of hiragana, katakana, kanji and punctuation runs between ASCII words, numbers and addresses,
// ending in CR LF. Only characters that every compared converter (iconv's CP932, nkf) takes.
// The same size always gives the same bytes.

#include <cstdint>
#include <string>

namespace tessora::bench {

class CKanjiTextMaker {
  public:
    std::string Make(std::size_t size) {
        std::string text;
        text.reserve(size + 256);
        while (text.size() < size) {
            AppendLine(text);
        }
        text.resize(size);
        // Do not end inside a double-byte character.
        std::size_t i = 0;
        while (i < text.size()) {
            const auto c = static_cast<unsigned char>(text[i]);
            const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
            if (lead && i + 1 == text.size()) {
                text.back() = '\n';
            }
            i += lead ? 2 : 1;
        }
        return text;
    }

  private:
    std::uint32_t Next(std::uint32_t n) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % n;
    }

    void Put(std::string& s, unsigned lead, unsigned trail) {
        s += static_cast<char>(lead);
        s += static_cast<char>(trail);
    }

    // A second byte of the 188 in a Shift_JIS row: 0x40-0x7E and 0x80-0xFC.
    unsigned Trail(std::uint32_t k) { return k < 63 ? 0x40 + k : 0x80 + (k - 63); }

    void AppendJapanese(std::string& s) {
        const std::uint32_t count = 3 + Next(18);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t kind = Next(20);
            if (kind < 9) {  // hiragana 82 9F-82 F1
                Put(s, 0x82, 0x9F + Next(0x53));
            } else if (kind < 12) {  // katakana 83 40-83 96 without 83 7F
                unsigned t = 0x40 + Next(0x56);
                Put(s, 0x83, t >= 0x7F ? t + 1 : t);
            } else if (kind < 19) {  // level 1 kanji 88 9F-97 FC
                const unsigned lead = 0x88 + Next(0x10);
                Put(s, lead, lead == 0x88 ? 0x9F + Next(0x5E) : Trail(Next(188)));
            } else {  // 、 。 「 」
                static const unsigned punct[] = {0x41, 0x42, 0x75, 0x76};
                Put(s, 0x81, punct[Next(4)]);
            }
        }
    }

    void AppendAscii(std::string& s) {
        static const char* const words[] = {
            " ",
            " ",
            "PGP",
            " the ",
            "2026",
            "-",
            " mail ",
            "http://www.example.jp/",
            "user@example.co.jp",
            " (",
            ") ",
            ", ",
            "Tessora",
            " 10:30 ",
            "OK",
            "> ",
        };
        const std::uint32_t count = 1 + Next(4);
        for (std::uint32_t i = 0; i < count; ++i) {
            s += words[Next(sizeof words / sizeof words[0])];
        }
    }

    void AppendLine(std::string& s) {
        const std::uint32_t parts = 2 + Next(5);
        for (std::uint32_t i = 0; i < parts; ++i) {
            if ((i + Next(2)) % 2 == 0) {
                AppendJapanese(s);
            } else {
                AppendAscii(s);
            }
        }
        s += "\r\n";
    }

    std::uint32_t m_state = 20261222u;
};

}  // namespace tessora::bench
