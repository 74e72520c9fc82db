#include "core/text/kanji_convert.h"

#include <array>
#include <cstring>

namespace tessora {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr char kToTwoByte[] = {'\x1B', '$', 'B'};
constexpr char kToAscii[] = {'\x1B', '(', 'B'};

// Pieces are converted in blocks of this size so that the output can be written through a raw
// pointer into room made once per block, without a capacity check per byte.
constexpr std::size_t kBlock = 16 * 1024;

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

std::uint64_t Load8(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void Store8(char* p, std::uint64_t w) {
    std::memcpy(p, &w, sizeof w);
}

// True when one of the eight bytes of `w` equals `byte` (the classic has-zero-byte test on
// w ^ byte-pattern; exact, no false positives).
bool HasByte(std::uint64_t w, unsigned char byte) {
    const std::uint64_t x = w ^ (kLowBits * byte);
    return ((x - kLowBits) & ~x & kHighBits) != 0;
}

// The two result bytes of one Shift_JIS character, by the reference arithmetic.
constexpr std::uint16_t SjisPairToJis(unsigned h, unsigned l) {
    if (h >= 0xF0) {
        return static_cast<std::uint16_t>(h << 8 | l);
    }
    const int hh = static_cast<int>(h) - (h < 0xA0 ? 0x70 : 0xB0);
    if (l >= 0x80) {
        --l;
    }
    unsigned first;
    unsigned second;
    if (l >= 0x9E) {
        first = static_cast<unsigned>(2 * hh) & 0xFF;
        second = (l - 0x7D) & 0xFF;
    } else {
        first = static_cast<unsigned>(2 * hh - 1) & 0xFF;
        second = (l - 0x1F) & 0xFF;
    }
    return static_cast<std::uint16_t>(first << 8 | second);
}

// The two Shift_JIS bytes of one pair met in two-byte mode, computed in 8-bit arithmetic.
constexpr std::uint16_t JisPairToSjis(unsigned c1, unsigned c2) {
    unsigned second;
    if ((c1 & 1) != 0) {
        second = (c2 + 0x1F) & 0xFF;
        if (second >= 0x7F) {
            second = (second + 1) & 0xFF;
        }
    } else {
        second = (c2 + 0x7E) & 0xFF;
    }
    // The halving truncates toward zero, also for first bytes below 0x21.
    unsigned first = static_cast<unsigned>((static_cast<int>(c1) - 0x21) / 2 + 0x81) & 0xFF;
    if (first >= 0xA0) {
        first = (first + 0x40) & 0xFF;
    }
    return static_cast<std::uint16_t>(first << 8 | second);
}

// Lookup tables built from the reference arithmetic above. For a lead byte below 0xF0 the JIS
// first byte is kSjisLead[h] plus kSjisTrailCarry[l]; the JIS second byte is kSjisTrail[l].
struct Tables {
    std::array<unsigned char, 256> sjisLead{};
    std::array<unsigned char, 256> sjisTrail{};
    std::array<unsigned char, 256> sjisTrailCarry{};
    std::array<unsigned char, 256> jisFirst{};
    std::array<unsigned char, 256> jisSecondOdd{};
    std::array<unsigned char, 256> jisSecondEven{};
};

constexpr Tables MakeTables() {
    Tables t;
    for (unsigned b = 0; b < 256; ++b) {
        // The lead 0x81 gives 0x21 with a low second byte; the carry says whether a high
        // second byte moved the result to the next JIS row.
        const std::uint16_t low = SjisPairToJis(0x81, b);
        t.sjisTrail[b] = static_cast<unsigned char>(low & 0xFF);
        t.sjisTrailCarry[b] = static_cast<unsigned char>((low >> 8) - 0x21);
        if (b < 0xF0) {
            t.sjisLead[b] = static_cast<unsigned char>(SjisPairToJis(b, 0x40) >> 8);
        }
        t.jisFirst[b] = static_cast<unsigned char>(JisPairToSjis(b, 0) >> 8);
        t.jisSecondOdd[b] = static_cast<unsigned char>(JisPairToSjis(1, b) & 0xFF);
        t.jisSecondEven[b] = static_cast<unsigned char>(JisPairToSjis(0, b) & 0xFF);
    }
    return t;
}

constexpr Tables kTables = MakeTables();

// The tables must agree with the arithmetic for every lead byte and every second byte; a few
// corners are checked here at compile time, the tests check all of them.
static_assert(SjisPairToJis(0x81, 0x40) == 0x2121);
static_assert(SjisPairToJis(0xEA, 0xA4) == 0x7426);
static_assert(JisPairToSjis(0x21, 0x60) == 0x8180);
static_assert(JisPairToSjis(0x5F, 0x21) == 0xE040);

char* PutSjisChar(char* w, unsigned char h, unsigned char l) {
    if (h >= 0xF0) {
        w[0] = static_cast<char>(h);
        w[1] = static_cast<char>(l);
    } else {
        w[0] = static_cast<char>(kTables.sjisLead[h] + kTables.sjisTrailCarry[l]);
        w[1] = static_cast<char>(kTables.sjisTrail[l]);
    }
    return w + 2;
}

char* PutJisChar(char* w, unsigned char c1, unsigned char c2) {
    w[0] = static_cast<char>(kTables.jisFirst[c1]);
    w[1] = static_cast<char>((c1 & 1) != 0 ? kTables.jisSecondOdd[c2] : kTables.jisSecondEven[c2]);
    return w + 2;
}

char* Put3(char* w, const char (&seq)[3]) {
    std::memcpy(w, seq, 3);
    return w + 3;
}

// The text of a piece: up to its first zero byte. Sets `ended` when a zero was found.
std::string_view UpToZero(std::string_view piece, bool& ended) {
    const std::size_t zero = piece.find('\0');
    if (zero != std::string_view::npos) {
        ended = true;
        return piece.substr(0, zero);
    }
    return piece;
}

// Makes room for `extra` bytes at the end of `out` and returns where they start.
char* Grow(std::string& out, std::size_t extra) {
    const std::size_t base = out.size();
    out.resize(base + extra);
    return out.data() + base;
}

void Trim(std::string& out, const char* end) {
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

std::uint16_t SjisCharToJis(std::uint16_t code) {
    return SjisPairToJis(code >> 8, code & 0xFF);
}

void CSjisToJisConverter::Convert(std::string_view piece, std::string& out) {
    if (m_bEnded) {
        return;
    }
    piece = UpToZero(piece, m_bEnded);
    while (!piece.empty()) {
        const std::string_view block = piece.substr(0, kBlock);
        piece.remove_prefix(block.size());

        auto p = reinterpret_cast<const unsigned char*>(block.data());
        const auto end = p + block.size();
        // Worst case: every character of a block opens and closes a run (3 bytes in, 9 out),
        // plus the escape bytes of a run carried in from the previous block.
        char* w = Grow(out, 3 * block.size() + 8);

        if (m_bPendingLead) {
            w = PutSjisChar(w, m_nPendingLead, *p++);
            m_bPendingLead = false;
        }
        while (p < end) {
            if (!m_bInRun) {
                // Copy single-byte characters, eight at a time while none has its high bit set.
                for (;;) {
                    while (end - p >= 8) {
                        const std::uint64_t word = Load8(p);
                        if ((word & kHighBits) != 0) {
                            break;
                        }
                        Store8(w, word);
                        p += 8;
                        w += 8;
                    }
                    if (p == end || IsSjisLeadByte(*p)) {
                        break;
                    }
                    *w++ = static_cast<char>(*p++);
                }
                if (p == end) {
                    break;
                }
                w = Put3(w, kToTwoByte);
                m_bInRun = true;
            }
            while (p < end && IsSjisLeadByte(*p)) {
                if (end - p == 1) {
                    m_bPendingLead = true;
                    m_nPendingLead = *p++;
                    break;
                }
                w = PutSjisChar(w, p[0], p[1]);
                p += 2;
            }
            if (p < end) {
                w = Put3(w, kToAscii);
                m_bInRun = false;
            }
        }
        Trim(out, w);
    }
}

void CSjisToJisConverter::Finish(std::string& out) {
    if (m_bPendingLead) {
        char pair[2];
        PutSjisChar(pair, m_nPendingLead, 0);
        out.append(pair, 2);
    }
    if (m_bInRun) {
        out.append(kToAscii, 3);
    }
    *this = CSjisToJisConverter();
}

void CJisToSjisConverter::Convert(std::string_view piece, std::string& out) {
    if (m_bEnded) {
        return;
    }
    piece = UpToZero(piece, m_bEnded);
    while (!piece.empty()) {
        const std::string_view block = piece.substr(0, kBlock);
        piece.remove_prefix(block.size());

        auto p = reinterpret_cast<const unsigned char*>(block.data());
        const auto end = p + block.size();
        // Escapes are removed and every other byte gives at most one byte, except a first
        // byte that waited for this block, which gives two.
        char* w = Grow(out, block.size() + 2);

        // Finish what the previous block left open.
        while (p < end && (m_nEscape != Escape::None || m_bPendingFirst)) {
            if (m_bPendingFirst) {
                w = PutJisChar(w, m_nPendingFirst, *p++);
                m_bPendingFirst = false;
                continue;
            }
            const unsigned char c = *p++;
            switch (m_nEscape) {
                case Escape::AfterEsc:
                    m_nEscape = c == '$'   ? Escape::AfterDollar
                                : c == '(' ? Escape::AfterParen
                                           : Escape::SkipOne;
                    break;
                case Escape::AfterDollar:
                    if (c == 'B') {
                        m_nMode = Mode::TwoByte;
                    }
                    m_nEscape = Escape::None;
                    break;
                case Escape::AfterParen:
                    if (c == 'B') {
                        m_nMode = Mode::Ascii;
                    } else if (c == 'J') {
                        m_nMode = Mode::Roman;
                    }
                    m_nEscape = Escape::None;
                    break;
                case Escape::SkipOne:
                case Escape::None:
                    m_nEscape = Escape::None;
                    break;
            }
        }

        while (p < end) {
            if (*p == kEsc) {
                if (end - p < 3) {
                    // The sequence goes on in the next piece (or is cut off by the end).
                    m_nEscape = end - p == 1  ? Escape::AfterEsc
                                : p[1] == '$' ? Escape::AfterDollar
                                : p[1] == '(' ? Escape::AfterParen
                                              : Escape::SkipOne;
                    p = end;
                    break;
                }
                if (p[1] == '$' && p[2] == 'B') {
                    m_nMode = Mode::TwoByte;
                } else if (p[1] == '(' && p[2] == 'B') {
                    m_nMode = Mode::Ascii;
                } else if (p[1] == '(' && p[2] == 'J') {
                    m_nMode = Mode::Roman;
                }
                p += 3;
                continue;
            }
            if (m_nMode != Mode::TwoByte) {
                // Copy up to the next ESC, eight bytes at a time while a word holds none.
                while (end - p >= 8) {
                    const std::uint64_t word = Load8(p);
                    if (HasByte(word, kEsc)) {
                        break;
                    }
                    Store8(w, word);
                    p += 8;
                    w += 8;
                }
                while (p < end && *p != kEsc) {
                    *w++ = static_cast<char>(*p++);
                }
                continue;
            }
            while (p < end && *p != kEsc) {
                if (end - p == 1) {
                    m_bPendingFirst = true;
                    m_nPendingFirst = *p++;
                    break;
                }
                w = PutJisChar(w, p[0], p[1]);
                p += 2;
            }
        }
        Trim(out, w);
    }
}

void CJisToSjisConverter::Finish(std::string& out) {
    if (m_bPendingFirst) {
        char pair[2];
        PutJisChar(pair, m_nPendingFirst, 0);
        out.append(pair, 2);
    }
    *this = CJisToSjisConverter();
}

std::string SjisToJis(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 8 + 16);
    CSjisToJisConverter converter;
    converter.Convert(sjis, out);
    converter.Finish(out);
    return out;
}

std::string JisToSjis(std::string_view jis) {
    std::string out;
    out.reserve(jis.size() + 2);
    CJisToSjisConverter converter;
    converter.Convert(jis, out);
    converter.Finish(out);
    return out;
}

}  // namespace tessora
