// SjisToJis set against glibc's iconv (CP932 to ISO-2022-JP) over the whole JIS X 0208 code
// space. The two agree on every JIS X 0208 character except the ones listed below, each with the
// reason; the list is part of the expectation, so a new difference in either direction fails.

#include "core/text/kanji_convert.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#if __has_include(<iconv.h>)
#include <iconv.h>
#endif

#if defined(__GLIBC__)

namespace tessora {
namespace {

const std::string kEscTwoByte = "\x1B$B";
const std::string kEscAscii = "\x1B(B";

// The assigned cells of JIS X 0208-1990, by row (first byte): 6879 characters.
struct CellRange {
    int row;
    int first;
    int last;
};
constexpr CellRange kAssigned[] = {
    {0x21, 0x21, 0x7E}, {0x22, 0x21, 0x2E}, {0x22, 0x3A, 0x41}, {0x22, 0x4A, 0x50},
    {0x22, 0x5C, 0x6A}, {0x22, 0x72, 0x79}, {0x22, 0x7E, 0x7E}, {0x23, 0x30, 0x39},
    {0x23, 0x41, 0x5A}, {0x23, 0x61, 0x7A}, {0x24, 0x21, 0x73}, {0x25, 0x21, 0x76},
    {0x26, 0x21, 0x38}, {0x26, 0x41, 0x58}, {0x27, 0x21, 0x41}, {0x27, 0x51, 0x71},
    {0x28, 0x21, 0x40},  // rows 16-47 (level 1 kanji) and 48-83 (level 2) follow
};

bool IsAssigned(int row, int cell) {
    if (row >= 0x30 && row <= 0x73) {
        return row != 0x4F || cell <= 0x53;
    }
    if (row == 0x74) {
        return cell <= 0x26;
    }
    for (const CellRange& r : kAssigned) {
        if (r.row == row && cell >= r.first && cell <= r.last) {
            return true;
        }
    }
    return false;
}

// Assigned JIS X 0208 characters that iconv refuses: CP932 maps their Shift_JIS codes to other
// Unicode characters than glibc's JIS X 0208 table does (CP932 / JIS X 0208):
// 81 60 FULLWIDTH TILDE U+FF5E / WAVE DASH U+301C, 81 61 PARALLEL TO U+2225 / DOUBLE VERTICAL
// LINE U+2016, 81 7C FULLWIDTH HYPHEN-MINUS U+FF0D / MINUS SIGN U+2212, 81 91 FULLWIDTH CENT
// U+FFE0 / CENT U+00A2, 81 92 FULLWIDTH POUND U+FFE1 / POUND U+00A3, 81 CA FULLWIDTH NOT SIGN
// U+FFE2 / NOT SIGN U+00AC. SjisToJis, working on codes only, gives the JIS X 0208 code.
const std::set<std::uint16_t> kRefusedAssigned = {0x2141, 0x2142, 0x215D, 0x2171, 0x2172, 0x224C};

// Codes outside JIS X 0208 that CP932 fills with NEC special characters (row 13, Shift_JIS
// 87 40-87 9C) which are duplicates of row 2 symbols: iconv writes the row 2 code, SjisToJis the
// row 13 code (≒ ≡ ∫ √ ⊥ ∠ ∵ ∩ ∪).
const std::map<std::uint16_t, std::uint16_t> kRemapped = {
    {0x2D70, 0x2262}, {0x2D71, 0x2261}, {0x2D72, 0x2269}, {0x2D75, 0x2265}, {0x2D76, 0x225D},
    {0x2D77, 0x225C}, {0x2D7A, 0x2268}, {0x2D7B, 0x2241}, {0x2D7C, 0x2240},
};
// Every other code outside JIS X 0208 is refused by iconv: the empty cells, the rest of the NEC
// special characters of row 13 (circled numbers, Roman numerals, units; they have no JIS X 0208
// code), and the NEC-selected IBM extensions at Shift_JIS ED 40-EE FC (rows 89-92).
// SjisToJis converts them by the arithmetic all the same.

class Iconv {
  public:
    Iconv() : m_cd(iconv_open("ISO-2022-JP", "CP932")) {}
    ~Iconv() {
        if (Ok()) {
            iconv_close(m_cd);
        }
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole text and resets the shift state at its end; false when iconv refuses.
    bool Convert(const std::string& in, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.assign(in.size() * 4 + 16, '\0');
        char* ip = const_cast<char*>(in.data());
        std::size_t il = in.size();
        char* op = out.data();
        std::size_t ol = out.size();
        if (iconv(m_cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) ||
            iconv(m_cd, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) {
            return false;
        }
        out.resize(out.size() - ol);
        return true;
    }

  private:
    iconv_t m_cd;
};

std::string TwoBytes(int code) {
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

TEST(KanjiIconv, AgreesOnJisX0208ExceptTheListedCodes) {
    Iconv iconv;
    if (!iconv.Ok()) {
        GTEST_SKIP() << "glibc's iconv has no CP932 here";
    }
    int assigned = 0;
    for (int row = 0x21; row <= 0x7E; ++row) {
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            const int code = row << 8 | cell;
            const std::string sjis = JisToSjis(kEscTwoByte + TwoBytes(code));
            const std::string ours = SjisToJis(sjis);
            ASSERT_EQ(ours, kEscTwoByte + TwoBytes(code) + kEscAscii);
            std::string theirs;
            const bool converted = iconv.Convert(sjis, theirs);
            SCOPED_TRACE(testing::Message() << std::hex << "JIS " << code);
            if (IsAssigned(row, cell)) {
                ++assigned;
                if (kRefusedAssigned.count(static_cast<std::uint16_t>(code)) != 0) {
                    EXPECT_FALSE(converted);
                } else {
                    EXPECT_TRUE(converted);
                    EXPECT_EQ(theirs, ours);
                }
            } else if (const auto it = kRemapped.find(static_cast<std::uint16_t>(code));
                       it != kRemapped.end()) {
                EXPECT_TRUE(converted);
                EXPECT_EQ(theirs, kEscTwoByte + TwoBytes(it->second) + kEscAscii);
            } else {
                EXPECT_FALSE(converted);
            }
        }
    }
    EXPECT_EQ(assigned, 6879);
}

TEST(KanjiIconv, SameEscapesAndLineEndsInMixedText) {
    Iconv iconv;
    if (!iconv.Ok()) {
        GTEST_SKIP() << "glibc's iconv has no CP932 here";
    }
    // Runs of kanji and kana between ASCII, at the start, before CR LF and at the very end: both
    // open one ESC $ B per run, go back with ESC ( B before any single byte and at the end.
    const std::string texts[] = {
        "\x8A\xBF\x8E\x9A and \x82\xA9\x82\xC8\r\n",
        "Subject: \x88\xC0\x91\x53\r\n\r\n\x96\x7B\x95\xB6\r\n",
        "\x82\xA0",
        "tab\t\x81\x40\x81\x40x\x1B",
        "",
    };
    for (const std::string& text : texts) {
        std::string theirs;
        ASSERT_TRUE(iconv.Convert(text, theirs)) << text;
        EXPECT_EQ(SjisToJis(text), theirs) << text;
    }
}

TEST(KanjiIconv, SingleBytesIconvRefusesPassThrough) {
    // ISO-2022-JP has no half-width katakana and no 8-bit bytes: iconv refuses 0x80, 0xA0-0xDF
    // and 0xFD-0xFF, while SjisToJis copies them unchanged (the 7-bit promise holds only for
    // text without them).
    Iconv iconv;
    if (!iconv.Ok()) {
        GTEST_SKIP() << "glibc's iconv has no CP932 here";
    }
    for (int b = 1; b < 256; ++b) {
        if (IsSjisLeadByte(static_cast<unsigned char>(b))) {
            continue;
        }
        const std::string one(1, static_cast<char>(b));
        std::string theirs;
        const bool converted = iconv.Convert(one, theirs);
        EXPECT_EQ(SjisToJis(one), one);
        if (b < 0x80) {
            EXPECT_TRUE(converted && theirs == one) << std::hex << b;
        } else {
            EXPECT_FALSE(converted) << std::hex << b;
        }
    }
}

}  // namespace
}  // namespace tessora

#endif  // __GLIBC__
