/*
 * Checks the conversion between Shift_JIS and escape-switched JIS in both directions, for whole
 * strings and for converter objects fed in pieces. Two plain byte-by-byte reference converters are
 * first held to the same hand-written tables as the real ones. They then act as the judge on
 * exhaustive pairs, random text and mail-like text, where no expected bytes could be written by
 * hand. The piecewise tests compare the converter classes with the whole-string functions instead.
 * Texts end at their first zero byte, so the generators avoid zero and the tests place it on
 * purpose. Random engines have fixed seeds, so a failing text comes back on the next run.
 */
#include "core/text/kanji_convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tessora {
namespace {

using namespace std::string_literals;

// Switches JIS text to two-byte mode; kEscAscii switches it back to single bytes. Expected outputs
// are built from these two, so a run of two-byte characters costs six extra bytes however long it
// is.
const std::string kEscTwoByte = "\x1B$B";
const std::string kEscAscii = "\x1B(B";

// Both conversions written the plain way, byte by byte over a zero-terminated text exactly as
// the algorithm reads: the fast block converters are compared against these.
std::string ReferenceSjisToJis(std::string text) {
    // Cuts at the first zero byte, so that the terminator of c_str() is the only zero the loop can
    // meet.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    const char* s = text.c_str();  // s[text.size()] is the terminating zero
    std::string out;
    std::size_t i = 0;
    while (s[i] != '\0') {
        if (!IsSjisLeadByte(static_cast<unsigned char>(s[i]))) {
            out += s[i++];
            continue;
        }
        out += kEscTwoByte;
        // Stays in the run while lead bytes follow one another, so neighbouring two-byte
        // characters share one pair of escapes. A single byte between them, such as half-width
        // katakana 0xB1, ends the run and the next lead byte opens a new one.
        while (s[i] != '\0' && IsSjisLeadByte(static_cast<unsigned char>(s[i]))) {
            const unsigned char h = static_cast<unsigned char>(s[i]);
            // When the lead byte is the last byte this reads the terminating zero, which is still
            // inside the buffer. "a\x82" therefore converts the code 0x8200.
            const unsigned char l = static_cast<unsigned char>(s[i + 1]);
            const std::uint16_t j = SjisCharToJis(static_cast<std::uint16_t>(h << 8 | l));
            out += static_cast<char>(j >> 8);
            out += static_cast<char>(j & 0xFF);
            // Steps over the lead byte only, leaving i on the terminator so that the outer loop
            // stops. Adding 2 here would carry i past the zero, and the loop has no other bound.
            if (l == 0) {
                i += 1;  // the lead byte was the last one
                break;
            }
            i += 2;
        }
        out += kEscAscii;
    }
    return out;
}

// Keeps one mode flag and starts in single-byte mode. In two-byte mode bytes are taken strictly in
// pairs, so line ends are converted like other characters, and ESC is only recognised where a pair
// would begin.
std::string ReferenceJisToSjis(std::string text) {
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    // Read as unsigned, since the arithmetic and comparisons below need bytes above 0x7F as 128 to
    // 255, and plain char may be signed.
    const auto* s = reinterpret_cast<const unsigned char*>(text.c_str());
    const std::size_t n = text.size();
    std::string out;
    bool twoByte = false;
    std::size_t i = 0;
    // Bounded by the length and not by a zero test, because the steps of 2 and 3 below can carry i
    // beyond the terminator.
    while (i < n) {
        // Each ESC met here removes three bytes, known designation or not, but only ESC $ B, ESC (
        // B and ESC ( J change the mode. "\x1BXYZ" leaves "Z", and "\x1B$@" inside a run leaves
        // the run in two-byte mode.
        if (s[i] == 0x1B) {
            if (s[i + 1] == '$' && s[i + 2] == 'B') {
                twoByte = true;
            } else if (s[i + 1] == '(' && (s[i + 2] == 'B' || s[i + 2] == 'J')) {
                twoByte = false;
            }
            // A byte after the end is only looked at when the one before it was "$" or "(",
            // and then it is the terminating zero; never further.
            i += 3;
            continue;
        }
        if (!twoByte) {
            out += static_cast<char>(s[i++]);
            continue;
        }
        const int c1 = s[i];
        // For an odd number of bytes this is the terminating zero. A last 0x24 pairs with 0 and
        // gives 0x82 0x7E.
        const int c2 = s[i + 1];
        i += 2;
        int second;
        // Two JIS rows share one Shift_JIS lead byte: odd rows take the lower second bytes from
        // 0x40, even rows those from 0x9F. In an odd row, cell 0x60 gives 0x7F and is moved to
        // 0x80, as Shift_JIS leaves 0x7F out. In an even row, cell 0x22 gives 0xA0.
        if (c1 % 2 == 1) {
            second = (c2 + 0x1F) % 256;
            if (second >= 0x7F) {
                second = (second + 1) % 256;
            }
        } else {
            second = (c2 + 0x7E) % 256;
        }
        // The division truncates toward zero, which matters for first bytes below 0x21: 0x20 gives
        // -1 / 2 = 0 and so 0x81, where rounding down would give 0x80. The result wraps in eight
        // bits, so 0x01 gives 0x71.
        int first = ((c1 - 0x21) / 2 + 0x81) % 256;
        // Jumps over 0xA0 to 0xDF, the single-byte katakana area. Row 0x5F gives 0xA0 and becomes
        // 0xE0. Out-of-range first bytes can wrap: 0xA0 ends as 0x00, so the output may hold a
        // zero byte.
        if (first >= 0xA0) {
            first = (first + 0x40) % 256;
        }
        out += static_cast<char>(first);
        out += static_cast<char>(second);
    }
    return out;
}

// Builds a string from numbers, which keeps zero bytes and avoids hex escapes in literals running
// on into a following letter or digit.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) {
        s += static_cast<char>(b);
    }
    return s;
}

// Every JIS X 0208 row/cell pair 0x21-0x7E x 0x21-0x7E as a two-byte JIS code.
std::vector<std::uint16_t> AllJisCodes() {
    // Gives 94 x 94 = 8836 codes in ascending order, whether or not a character is assigned to the
    // cell.
    std::vector<std::uint16_t> codes;
    for (int row = 0x21; row <= 0x7E; ++row) {
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            codes.push_back(static_cast<std::uint16_t>(row << 8 | cell));
        }
    }
    return codes;
}

// High byte first, as both encodings store their pairs: 0x2422 becomes 0x24 0x22.
std::string TwoBytes(std::uint16_t code) {
    return Bytes({code >> 8, code & 0xFF});
}

TEST(SjisCharToJis, ConvertsTheDocumentedExamples) {
    // The pairs sit on the edges of the formula. 0x817E and 0x8180 must give neighbouring cells
    // 0x5F and 0x60 although 0x7F lies between them, and 0x819F must start row 0x22 under the same
    // lead byte as row 0x21.
    const struct {
        std::uint16_t sjis;
        std::uint16_t jis;
    } cases[] = {
        {0x8140, 0x2121}, {0x82A0, 0x2422}, {0x889F, 0x3021},
        {0xE040, 0x5F21}, {0xEAA4, 0x7426}, {0xF040, 0xF040},  // user-defined area: unchanged
        {0xFCFC, 0xFCFC}, {0x817E, 0x215F},                    // last cell before the 0x7F gap
        {0x8180, 0x2160},                                      // first cell after it
        {0x819E, 0x217E}, {0x819F, 0x2221},  // a high second byte moves on one row
        {0x9FFC, 0x5E7E}, {0xEFFC, 0x7E7E},  // last character before the user-defined area
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SjisCharToJis(c.sjis), c.jis) << std::hex << c.sjis;
    }
}

TEST(SjisToJis, WrapsRunsOfTwoByteCharacters) {
    const struct {
        const char* name;
        // A std::string and not a pointer, because some cases contain a zero byte followed by more
        // data; a C string would lose that part before the converter saw it.
        std::string in;
        std::string out;
    } cases[] = {
        {"empty", "", ""},
        {"ascii unchanged", "Hello, World!\r\n~\\", "Hello, World!\r\n~\\"},
        {"documented example", Bytes({0x41, 0x82, 0xA0, 0x82, 0xA2, 0x0D, 0x0A}),
         Bytes({0x41, 0x1B, 0x24, 0x42, 0x24, 0x22, 0x24, 0x24, 0x1B, 0x28, 0x42, 0x0D, 0x0A})},
        {"ends with a two-byte character", "a\x88\x9F", "a" + kEscTwoByte + "\x30\x21" + kEscAscii},
        {"lone lead byte at the end pairs with zero", "a\x82",
         "a" + kEscTwoByte + TwoBytes(SjisCharToJis(0x8200)) + kEscAscii},
        {"half-width katakana splits two runs", "\x88\x9F\xB1\x88\x9F",
         kEscTwoByte + "\x30\x21" + kEscAscii + "\xB1" + kEscTwoByte + "\x30\x21" + kEscAscii},
        {"single bytes above 0x7F pass through", "\x80\xA0\xA1\xDF\xFD\xFE\xFF",
         "\x80\xA0\xA1\xDF\xFD\xFE\xFF"},
        {"second byte taken whatever its value", "\x82\x0Ax",
         kEscTwoByte + TwoBytes(SjisCharToJis(0x820A)) + kEscAscii + "x"},
        {"a lead byte as second byte", "\x82\x82\x82\xA0",
         kEscTwoByte + TwoBytes(SjisCharToJis(0x8282)) + "\x24\x22" + kEscAscii},
        {"user-defined area kept", "\xF0\x40", kEscTwoByte + "\xF0\x40" + kEscAscii},
        {"zero byte ends the text", "A\0\x82\xA0"s, "A"},
        {"lead byte before a zero pairs with zero", "\x82\0\xA0"s,
         kEscTwoByte + TwoBytes(SjisCharToJis(0x8200)) + kEscAscii},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SjisToJis(c.in), c.out) << c.name;
        // Holding the reference to the same hand-written bytes is what lets the later tests use it
        // as the expected result.
        EXPECT_EQ(ReferenceSjisToJis(c.in), c.out) << c.name;
    }
}

TEST(SjisToJis, NeverWritesRomanOrStartsWithAnEscapeForSingleBytes) {
    // Bytes 1 to 255 in ascending order; zero is left out because it would end the text. Lead
    // bytes pair with their successors here, 0x81 with 0x82 for instance, so the text also
    // contains two-byte runs.
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string jis = SjisToJis(all);
    EXPECT_EQ(jis.find("\x1B(J"), std::string::npos);
    EXPECT_EQ(jis.substr(0, 1), "\x01");
}

TEST(SjisToJis, EveryLeadAndSecondByteMatchesTheCharacterFormula) {
    // The converter works from tables; they must agree with SjisCharToJis for every pair.
    for (int h = 0x81; h <= 0xFC; ++h) {
        // The loop range includes 0xA0 to 0xDF, which are single bytes and come out without
        // escapes, so the expectation below would not hold for them.
        if (!IsSjisLeadByte(static_cast<unsigned char>(h))) {
            continue;
        }
        // Second bytes outside the Shift_JIS range are included, since the converter pairs a lead
        // byte with whatever follows. Only zero is left out, as it ends the text.
        for (int l = 1; l <= 0xFF; ++l) {
            const std::uint16_t code = static_cast<std::uint16_t>(h << 8 | l);
            ASSERT_EQ(SjisToJis(TwoBytes(code)),
                      kEscTwoByte + TwoBytes(SjisCharToJis(code)) + kEscAscii)
                << std::hex << code;
        }
    }
}

TEST(KanjiConvert, EveryPairInOneLongRunMatchesThePlainAlgorithm) {
    // Long runs go through the converters' wide paths; every lead byte with every second byte,
    // and in two-byte mode every first byte but ESC with every second byte, in one text each.
    std::string sjis;
    // Only lead bytes start a pair here, so the whole text stays a single run with one escape at
    // each end.
    for (int h = 0x81; h <= 0xFC; ++h) {
        if (IsSjisLeadByte(static_cast<unsigned char>(h))) {
            for (int l = 1; l <= 0xFF; ++l) {
                sjis += TwoBytes(static_cast<std::uint16_t>(h << 8 | l));
            }
        }
    }
    EXPECT_EQ(SjisToJis(sjis), ReferenceSjisToJis(sjis));
    std::string jis = kEscTwoByte;
    for (int c1 = 1; c1 <= 0xFF; ++c1) {
        // The test on c1 leaves out ESC as a first byte: it would be read as an escape, remove
        // three bytes and shift the pairing of all that follows. ESC as a second byte stays in,
        // since there it is data.
        for (int c2 = 1; c2 <= 0xFF && c1 != 0x1B; ++c2) {
            jis += TwoBytes(static_cast<std::uint16_t>(c1 << 8 | c2));
        }
    }
    EXPECT_EQ(JisToSjis(jis), ReferenceJisToSjis(jis));
    // Runs of every length from 1 to 40 characters between single bytes, at every alignment.
    for (std::size_t offset = 0; offset < 16; ++offset) {
        // The leading single bytes shift everything after them by 0 to 15 positions.
        std::string text(offset, 'a');
        std::string run;
        for (int length = 1; length <= 40; ++length) {
            text += "\x88\x9F\x82\xA0\xF0\x40\x95\x5C" + std::string(1, static_cast<char>(0xB1));
            // Grows by one character per round and is appended whole, so the two-byte runs in the
            // JIS part get longer step by step. The Shift_JIS part keeps a fixed run of four
            // characters closed by 0xB1.
            run += "\x24\x22";
            // The line end stands before the closing escape, so in two-byte mode it is converted
            // as one more pair.
            text += kEscTwoByte + run + "\r\n" + kEscAscii + "x";
        }
        ASSERT_EQ(SjisToJis(text), ReferenceSjisToJis(text)) << offset;
        ASSERT_EQ(JisToSjis(text), ReferenceJisToSjis(text)) << offset;
    }
}

TEST(JisToSjis, ConvertsEscapesAndPairs) {
    // The expected bytes follow the pair arithmetic of the reference even where the input is no
    // real character. For 0x24 0x1B the even row gives 0x1B + 0x7E = 0x99 under lead byte 0x82,
    // and the "(B" left behind is then read as a pair, giving 0x84 0xC0.
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"empty", "", ""},
        {"ascii unchanged", "Hello\r\n\\~", "Hello\r\n\\~"},
        {"documented examples", kEscTwoByte + "\x21\x21\x21\x60\x24\x22\x30\x21\x5F\x21",
         "\x81\x40\x81\x80\x82\xA0\x88\x9F\xE0\x40"},
        {"ascii escape then two-byte escape", "a" + kEscAscii + kEscTwoByte + "\x24\x22",
         "a\x82\xA0"},
        {"odd byte count pairs the last with zero", kEscTwoByte + "\x24\x22\x24",
         "\x82\xA0" + Bytes({0x82, 0x7E})},
        {"roman copies a backslash", "\x1B(J\x5C", "\x5C"},
        {"roman after two-byte", kEscTwoByte + "\x24\x22\x1B(J\x5C~", "\x82\xA0\x5C~"},
        {"old kanji designation removed, mode kept", "\x1B$@\x24\x22", "\x24\x22"},
        {"old kanji designation inside a run", kEscTwoByte + "\x1B$@\x24\x22", "\x82\xA0"},
        {"katakana designation removed, mode kept", "\x1B(I\x31", "\x31"},
        {"unknown escape skips three bytes", "\x1BXYZ", "Z"},
        {"escape at the very end", "ab\x1B", "ab"},
        {"two bytes of an escape at the end", "ab\x1B$", "ab"},
        {"two bytes of an unknown escape at the end", "ab\x1Bx", "ab"},
        {"line end inside a run is a character", kEscTwoByte + "\r\n", Bytes({0x77, 0x29})},
        {"second byte ESC is taken as a character", kEscTwoByte + "\x24\x1B" + "(B",
         Bytes({0x82, 0x99}) + Bytes({0x84, 0xC0})},
        {"zero byte ends the text", "a\0b"s, "a"},
        {"first byte before a zero pairs with zero", kEscTwoByte + "\x24\0\x22"s,
         Bytes({0x82, 0x7E})},
        {"first bytes below 0x21 halve toward zero", kEscTwoByte + "\x20\x21\x01\x21",
         Bytes({0x81, 0x9F, 0x71, 0x40})},
        {"high first bytes wrap in eight bits", kEscTwoByte + "\xFF\x21\xA0\x21",
         Bytes({0x30, 0x40, 0x00, 0x9F})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JisToSjis(c.in), c.out) << c.name;
        EXPECT_EQ(ReferenceJisToSjis(c.in), c.out) << c.name;
    }
}

TEST(JisToSjis, ModeDoesNotCarryOverBetweenCalls) {
    EXPECT_EQ(JisToSjis(kEscTwoByte + "\x24\x22"), "\x82\xA0");
    // Without an escape of its own the second text is single-byte, so the same two bytes come out
    // unchanged.
    EXPECT_EQ(JisToSjis("\x24\x22"), "\x24\x22");
}

TEST(KanjiRoundTrip, EveryJisX0208CharacterComesBack) {
    std::string sjisText;
    std::string jisText;
    for (const std::uint16_t code : AllJisCodes()) {
        const std::string sjis = JisToSjis(kEscTwoByte + TwoBytes(code));
        // Must be an ASSERT: the lines below index both bytes.
        ASSERT_EQ(sjis.size(), 2u);
        const auto lead = static_cast<unsigned char>(sjis[0]);
        ASSERT_TRUE(IsSjisLeadByte(lead)) << std::hex << code;
        // The last row, 0x7E, gives 0xEF. A higher lead byte would fall in the user-defined area,
        // which SjisCharToJis returns unchanged, so the way back would fail.
        ASSERT_LE(lead, 0xEF) << std::hex << code;
        // The mask undoes sign extension where char is signed; without it a second byte of 0xA0
        // would turn the code into 0xFFA0.
        const std::uint16_t back = static_cast<std::uint16_t>(lead << 8 | (sjis[1] & 0xFF));
        ASSERT_EQ(SjisCharToJis(back), code) << std::hex << code;
        ASSERT_EQ(SjisToJis(sjis), kEscTwoByte + TwoBytes(code) + kEscAscii);
        ASSERT_EQ(JisToSjis(SjisToJis(sjis)), sjis);
        sjisText += sjis;
        jisText += TwoBytes(code);
    }
    // The whole set as one run, and mixed with every single-byte character but ESC and zero.
    EXPECT_EQ(SjisToJis(sjisText), kEscTwoByte + jisText + kEscAscii);
    EXPECT_EQ(JisToSjis(SjisToJis(sjisText)), sjisText);
    std::string mixed;
    int single = 1;
    for (std::size_t i = 0; i < sjisText.size(); i += 2) {
        mixed.append(sjisText, i, 2);
        // The index moves in steps of two, so this adds a single byte after the first character
        // and after every third one from there.
        if (i % 6 == 0) {
            // ESC would pass through SjisToJis as a plain byte and then be taken for an escape on
            // the way back, losing three bytes.
            if (single == 0x1B) {
                ++single;
            }
            // A lead byte would swallow the first byte of the next character and shift the pairs
            // after it. Its turn passes without adding anything.
            if (!IsSjisLeadByte(static_cast<unsigned char>(single))) {
                mixed += static_cast<char>(single);
            }
            // Cycles through 1 to 255 and never gives 0: 254 leads to 255, and 255 leads back to
            // 1.
            single = single % 255 + 1;
        }
    }
    EXPECT_EQ(JisToSjis(SjisToJis(mixed)), mixed);
}

// Random texts drawn mostly from the bytes that matter (lead bytes, ESC and its designation
// letters, line ends), long enough to cross the converters' internal blocks.
std::string RandomText(std::mt19937& rng, std::size_t size) {
    static const unsigned char interesting[] = {0x1B, '$',  '(',  'B',  'J',  '@',  'I',  0x81,
                                                0x82, 0x9F, 0xA0, 0xE0, 0xEF, 0xF0, 0xFC, 0x0D,
                                                0x0A, 0x21, 0x7E, 0x7F, 0x80, 0xB1, 0xFD, 'a'};
    std::uniform_int_distribution<int> pick(0, 3);
    // Starts at 1, since a zero would end the text early and leave the rest untested.
    std::uniform_int_distribution<int> anyByte(1, 255);
    std::uniform_int_distribution<std::size_t> which(0, sizeof interesting - 1);
    std::string s;
    s.reserve(size);
    while (s.size() < size) {
        switch (pick(rng)) {
            case 0:
                s += static_cast<char>(interesting[which(rng)]);
                break;
            case 1:
                s += static_cast<char>(anyByte(rng));
                break;
            case 2:
                s += "plain ascii text ";
                break;
            default:
                s += "\x88\x9F\x82\xA0\x8A\xBF";
                break;
        }
    }
    // The multi-byte pieces can overshoot the size. Cutting them back gives the exact length, and
    // may leave a lone lead byte or half an escape at the end.
    s.resize(size);
    return s;
}

TEST(KanjiConvert, MatchesThePlainAlgorithmOnRandomText) {
    std::mt19937 rng(20261222);
    // The sizes include neighbours on both sides of 8 and of 16384, so a mistake at such a
    // boundary shows up as a difference of one byte.
    for (const std::size_t size :
         {1u, 2u, 3u, 7u, 8u, 9u, 63u, 1000u, 16383u, 16384u, 16385u, 40000u}) {
        for (int round = 0; round < 20; ++round) {
            const std::string text = RandomText(rng, size);
            ASSERT_EQ(SjisToJis(text), ReferenceSjisToJis(text)) << size << "/" << round;
            ASSERT_EQ(JisToSjis(text), ReferenceJisToSjis(text)) << size << "/" << round;
        }
    }
}

// Mail-like text: runs of ASCII (with line ends) and of two-byte characters of every kind of
// lead byte (the user-defined area included), and half-width katakana, in the lengths real
// mail has, so that escape sequences fall at every place of the converters' chunks.
std::string MixedText(std::mt19937& rng, std::size_t size) {
    std::uniform_int_distribution<int> length(0, 40);
    // One kind holds for a whole run: 0 to 3 is ASCII, 4 to 8 two-byte and 9 katakana, so about
    // half of the runs are two-byte.
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> ascii(0x20, 0x7E);
    std::uniform_int_distribution<int> lead(0, 59);  // 0x81-0x9F, 0xE0-0xFC
    std::uniform_int_distribution<int> trail(0x40, 0xFC);
    std::uniform_int_distribution<int> kana(0xA1, 0xDF);
    std::string s;
    while (s.size() < size) {
        const int n = length(rng);
        const int k = kind(rng);
        for (int i = 0; i < n; ++i) {
            if (k < 4) {
                s += static_cast<char>(i % 30 == 29 ? '\n' : ascii(rng));
            } else if (k < 9) {
                const int l = lead(rng);
                // Maps 0 to 59 onto the two lead byte ranges: 30 gives 0x9F, 31 gives 0xE0 and 59
                // gives 0xFC.
                s += static_cast<char>(l < 31 ? 0x81 + l : 0xE0 + (l - 31));
                s += static_cast<char>(trail(rng));
            } else {
                s += static_cast<char>(kana(rng));
            }
        }
        if (k == 0) {
            s += "\r\n";
        }
    }
    // Not cut to size, so the text may be longer than asked but does not end in half a character.
    return s;
}

// JIS with what mail in the wild also has: JIS X 0201 Roman, designations the converter does not
// know (skipped as three bytes), and ESC as the second byte of a pair.
std::string NoisyJis(std::mt19937& rng, std::string jis) {
    static const char* const noise[] = {"\x1B(J", "\x1B$@", "\x1B", "\x1B(I", "\x1B$B"};
    // Positions are drawn from the original length. They stay valid because the text only grows,
    // and they ignore pair boundaries, so an insertion can split a character.
    std::uniform_int_distribution<std::size_t> where(0, jis.size());
    std::uniform_int_distribution<std::size_t> which(0, std::size(noise) - 1);
    // The bound is read again after each insertion, but at most three bytes are added per round,
    // so it moves far more slowly than i and the loop ends.
    for (std::size_t i = 0; i < jis.size() / 200; ++i) {
        jis.insert(where(rng), noise[which(rng)]);
    }
    return jis;
}

TEST(KanjiConvert, MatchesThePlainAlgorithmOnMailLikeText) {
    std::mt19937 rng(20270103);
    for (int round = 0; round < 4; ++round) {
        const std::string sjis = MixedText(rng, 6000);
        const std::string jis = SjisToJis(sjis);
        const std::string noisy = NoisyJis(rng, jis);
        // Every start within the first chunks: each byte comes at every offset of a chunk.
        for (std::size_t from = 0; from < 140; ++from) {
            // Starting in the middle of a character or an escape is intended: the bytes are then
            // read differently, and both implementations must read them the same way.
            const std::string sjisTail = sjis.substr(from);
            ASSERT_EQ(SjisToJis(sjisTail), ReferenceSjisToJis(sjisTail)) << round << "/" << from;
            const std::string jisTail = jis.substr(from);
            ASSERT_EQ(JisToSjis(jisTail), ReferenceJisToSjis(jisTail)) << round << "/" << from;
            const std::string noisyTail = noisy.substr(from);
            ASSERT_EQ(JisToSjis(noisyTail), ReferenceJisToSjis(noisyTail)) << round << "/" << from;
        }
        // A zero ends the text wherever it is: inside a chunk, right after a lead byte or an ESC
        // at a chunk's end, or where an escape sequence or a pair would go on.
        for (std::size_t zero = 0; zero < 300; ++zero) {
            // A fresh copy each time, so that a text holds only the one zero under test.
            std::string sjisCut = sjis;
            sjisCut[zero] = '\0';
            ASSERT_EQ(SjisToJis(sjisCut), ReferenceSjisToJis(sjisCut)) << round << "/" << zero;
            std::string jisCut = noisy;
            jisCut[zero] = '\0';
            ASSERT_EQ(JisToSjis(jisCut), ReferenceJisToSjis(jisCut)) << round << "/" << zero;
        }
    }
}

// Feeds the text to one converter object, split at the given offsets. These must ascend and not
// exceed the length, or the unsigned cut - from would wrap. Equal offsets give an empty piece,
// which must change nothing.
template <typename Converter>
std::string ConvertInPieces(std::string_view text, const std::vector<std::size_t>& cuts) {
    Converter converter;
    std::string out;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        converter.Convert(text.substr(from, cut - from), out);
        from = cut;
    }
    converter.Convert(text.substr(from), out);
    // Only here does the converter learn that no more input comes, so a pending half character is
    // settled now.
    converter.Finish(out);
    return out;
}

TEST(KanjiConvert, PiecesGiveTheSameBytesAsTheWholeText) {
    // The first three samples stop in the middle of something: a lone lead byte, half a pair in
    // two-byte mode, and ESC with one byte after it. The first literal is broken before "b"
    // because that letter is a hex digit and would join the escape in front of it.
    const std::string samples[] = {
        "a\x88\x9F\x82\xA0"
        "b\xB1\x88\x9F\x82",
        kEscTwoByte + "\x24\x22\x24\x24" + kEscAscii + "x\x1B(J\\" + kEscTwoByte + "\x30",
        "\x1BXYZ\x1B$@\x24\x22\x1B(I1\x1B$",
        "ab\0cd\x82\xA0"s,
    };
    for (const std::string& text : samples) {
        // Each sample goes through both directions, whichever encoding it was written in; bytes
        // foreign to a converter must survive the cuts as well.
        const std::string jis = SjisToJis(text);
        const std::string sjis = JisToSjis(text);
        for (std::size_t a = 0; a <= text.size(); ++a) {
            // With b starting at a and both reaching the length, empty pieces occur at the front,
            // in the middle and at the end.
            for (std::size_t b = a; b <= text.size(); ++b) {
                ASSERT_EQ(ConvertInPieces<CSjisToJisConverter>(text, {a, b}), jis) << a << "," << b;
                ASSERT_EQ(ConvertInPieces<CJisToSjisConverter>(text, {a, b}), sjis)
                    << a << "," << b;
            }
        }
        // One byte per call, so each escape is spread over three calls and each pair over two, and
        // all state must be carried inside the converter.
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < text.size(); ++i) {
            everyByte.push_back(i);
        }
        EXPECT_EQ(ConvertInPieces<CSjisToJisConverter>(text, everyByte), jis);
        EXPECT_EQ(ConvertInPieces<CJisToSjisConverter>(text, everyByte), sjis);
    }

    // Long random text cut at random places.
    std::mt19937 rng(7);
    const std::string text = RandomText(rng, 100000);
    std::vector<std::size_t> cuts;
    // Steps of at least 1 keep the offsets strictly ascending, as ConvertInPieces needs.
    std::uniform_int_distribution<std::size_t> step(1, 5000);
    for (std::size_t at = step(rng); at < text.size(); at += step(rng)) {
        cuts.push_back(at);
    }
    EXPECT_EQ(ConvertInPieces<CSjisToJisConverter>(text, cuts), SjisToJis(text));
    EXPECT_EQ(ConvertInPieces<CJisToSjisConverter>(text, cuts), JisToSjis(text));
}

TEST(KanjiConvert, ConverterStartsAfreshAfterFinish) {
    CJisToSjisConverter toSjis;
    std::string out;
    // Leaves a lone 0x24 and two-byte mode behind. Finish must pair the byte with zero, giving
    // 0x82 0x7E, and drop the mode, so that the next 0x24 0x22 passes through unchanged.
    toSjis.Convert(kEscTwoByte + "\x24\x22\x24", out);
    toSjis.Finish(out);
    toSjis.Convert("\x24\x22", out);
    toSjis.Finish(out);
    EXPECT_EQ(out, "\x82\xA0\x82\x7E\x24\x22");

    CSjisToJisConverter toJis;
    std::string jis;
    // The zero ends the text for later calls too, until Finish: "b" and "c" are dropped, while "d"
    // belongs to a new text and is converted.
    toJis.Convert("a\0b"s, jis);
    toJis.Convert("c", jis);  // the text ended at the zero
    toJis.Finish(jis);
    toJis.Convert("d", jis);
    toJis.Finish(jis);
    EXPECT_EQ(jis, "ad");
}

}  // namespace
}  // namespace tessora
