#include "core/text/kanji_convert.h"

#include "core/text/kanji_chunks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include "core/text/sse2_bytes.h"
#endif

namespace tessora {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr char kToTwoByte[] = {'\x1B', '$', 'B'};
constexpr char kToAscii[] = {'\x1B', '(', 'B'};

// The string forms convert in blocks of this size, so that the room made for the worst case of
// a block stays small.
constexpr std::size_t kBlock = 64 * 1024;

// The word-at-a-time scans below find the first marked byte of a word by counting trailing
// zero bits, which needs the first byte in memory to be the lowest one.
constexpr bool kWordScan = std::endian::native == std::endian::little;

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

// The high bit of each byte of `w` that equals `byte`, and possibly of bytes after the first such
// one (a borrow can run on upwards); the lowest mark is exact.
std::uint64_t MarkByte(std::uint64_t w, unsigned char byte) {
    const std::uint64_t x = w ^ (kLowBits * byte);
    return (x - kLowBits) & ~x & kHighBits;
}

std::size_t FirstMarked(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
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

// A code as the two bytes it is written as, packed so that storing the 16-bit value puts the
// first byte first.
constexpr std::uint16_t InMemoryOrder(std::uint16_t code) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::uint16_t>(code >> 8 | (code & 0xFF) << 8);
    } else {
        return code;
    }
}

// Every pair of bytes, indexed by first byte * 256 + second byte, converted once by the
// reference arithmetic: a character costs one lookup. The tables are filled on first use (too
// large to be built by every compiler at compile time) and then only read.
using PairTable = std::array<std::uint16_t, 65536>;

template <std::uint16_t (*Pair)(unsigned, unsigned)>
const PairTable& PairTableOf() {
    static PairTable table;
    [[maybe_unused]] static const bool filled = [] {
        for (unsigned code = 0; code < 65536; ++code) {
            table[code] = InMemoryOrder(Pair(code >> 8, code & 0xFF));
        }
        return true;
    }();
    return table;
}

// The room the converters ask for covers what the wide paths store past their result.
static_assert(CSjisToJisConverter::MaxOutput(0) >= kanji_chunks::kSlack);
static_assert(CJisToSjisConverter::MaxOutput(0) >= kanji_chunks::kSlack);

static_assert(SjisPairToJis(0x81, 0x40) == 0x2121);
static_assert(SjisPairToJis(0xEA, 0xA4) == 0x7426);
static_assert(JisPairToSjis(0x21, 0x60) == 0x8180);
static_assert(JisPairToSjis(0x5F, 0x21) == 0xE040);

char* PutPair(char* w, const PairTable& table, unsigned char first, unsigned char second) {
    const std::uint16_t v = table[static_cast<unsigned>(first) << 8 | second];
    std::memcpy(w, &v, 2);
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

#if defined(__SSE2__)

__m128i Set16(int v) {
    return _mm_set1_epi16(static_cast<short>(v));
}

// The run-converting loops below take sixteen bytes as eight pairs in lanes of 16 bits (first
// byte low), convert all eight by the same arithmetic as the tables, store all sixteen result
// bytes, and then keep only the pairs up to the end of the run: the output has room for the
// bytes stored past it, and they are overwritten by what follows.

// Shift_JIS pairs while the first byte of each is a lead byte; the second byte may be anything.
// Returns where the run stopped (at a byte that is not a lead byte) or where fewer than sixteen
// bytes are left.
const unsigned char* SjisRunBy8(const unsigned char* p, const unsigned char* end, char*& w) {
    while (end - p >= 16) {
        const __m128i v = Load16(p);
        const __m128i h = _mm_and_si128(v, Set16(0xFF));
        const __m128i l = _mm_srli_epi16(v, 8);
        const __m128i belowA0 = _mm_cmplt_epi16(h, Set16(0xA0));
        const __m128i lead = _mm_or_si128(
            _mm_and_si128(_mm_cmpgt_epi16(h, Set16(0x80)), belowA0),
            _mm_and_si128(_mm_cmpgt_epi16(h, Set16(0xDF)), _mm_cmplt_epi16(h, Set16(0xFD))));
        // h' = h - 0x70 below 0xA0, h - 0xB0 above; l' = l - 1 from 0x80 on (masks are -1).
        const __m128i hh = _mm_sub_epi16(h, Select16(belowA0, Set16(0x70), Set16(0xB0)));
        const __m128i ll = _mm_add_epi16(l, _mm_cmpgt_epi16(l, Set16(0x7F)));
        const __m128i upper = _mm_cmpgt_epi16(ll, Set16(0x9D));
        // first = 2h' - 1, one more in the upper half; second = l' - 0x1F, or l' - 0x7D there;
        // both in eight bits. The user-defined area (0xF0 and up) stays as it is.
        const __m128i first = _mm_and_si128(
            _mm_sub_epi16(_mm_sub_epi16(_mm_add_epi16(hh, hh), Set16(1)), upper), Set16(0xFF));
        const __m128i second =
            _mm_and_si128(_mm_sub_epi16(ll, Select16(upper, Set16(0x7D), Set16(0x1F))), Set16(0xFF));
        const __m128i converted = _mm_or_si128(first, _mm_slli_epi16(second, 8));
        Store16(w, Select16(_mm_cmpgt_epi16(h, Set16(0xEF)), v, converted));
        const auto leads = static_cast<unsigned>(_mm_movemask_epi8(lead));
        if (leads == 0xFFFF) {
            p += 16;
            w += 16;
            continue;
        }
        const auto n = static_cast<std::size_t>(std::countr_zero(~leads & 0xFFFF)) & ~1u;
        p += n;
        w += n;
        return p;
    }
    return p;
}

// JIS pairs in two-byte mode up to the next ESC in the place of a first byte. Returns where it
// stopped: at that ESC, at a first byte below 0x21 (whose halving the scalar form does), or
// where fewer than sixteen bytes are left.
const unsigned char* JisRunBy8(const unsigned char* p, const unsigned char* end, char*& w) {
    while (end - p >= 16) {
        const __m128i v = Load16(p);
        const __m128i c1 = _mm_and_si128(v, Set16(0xFF));
        const __m128i c2 = _mm_srli_epi16(v, 8);
        // Odd first byte: c2 + 0x1F, one more when that reaches 0x7F; even: c2 + 0x7E. In eight
        // bits, like the first byte.
        const __m128i odd = _mm_cmpeq_epi16(_mm_and_si128(c1, Set16(1)), Set16(1));
        const __m128i sum = _mm_and_si128(_mm_add_epi16(c2, Set16(0x1F)), Set16(0xFF));
        const __m128i secondOdd = _mm_sub_epi16(sum, _mm_cmpgt_epi16(sum, Set16(0x7E)));
        const __m128i second =
            _mm_and_si128(Select16(odd, secondOdd, _mm_add_epi16(c2, Set16(0x7E))), Set16(0xFF));
        __m128i first =
            _mm_add_epi16(_mm_srli_epi16(_mm_sub_epi16(c1, Set16(0x21)), 1), Set16(0x81));
        first =
            _mm_add_epi16(first, _mm_and_si128(_mm_cmpgt_epi16(first, Set16(0x9F)), Set16(0x40)));
        first = _mm_and_si128(first, Set16(0xFF));
        Store16(w, _mm_or_si128(first, _mm_slli_epi16(second, 8)));
        const auto stops =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi16(c1, Set16(0x21))));
        if (stops == 0) {
            p += 16;
            w += 16;
            continue;
        }
        const auto n = static_cast<std::size_t>(std::countr_zero(stops)) & ~1u;
        p += n;
        w += n;
        return p;
    }
    return p;
}

#else

const unsigned char* SjisRunBy8(const unsigned char* p, const unsigned char*, char*&) {
    return p;
}

const unsigned char* JisRunBy8(const unsigned char* p, const unsigned char*, char*&) {
    return p;
}

#endif

// One step over bytes below 0x80: copies sixteen (or eight) at a time while `end` is at least
// that far away (the output has room for the whole block), then byte by byte. Returns true when
// a whole block held none with the high bit set (so there may be more), false when `p` stopped
// at such a byte or at `end`.
bool CopyAsciiStep(const unsigned char*& p, const unsigned char* end, char*& w) {
#if defined(__SSE2__)
    if (end - p >= 16) {
        const __m128i v = Load16(p);
        Store16(w, v);
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
        const std::size_t n = high == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(high));
        p += n;
        w += n;
        return high == 0;
    }
#endif
    if (kWordScan && end - p >= 8) {
        const std::uint64_t word = Load8(p);
        Store8(w, word);
        const std::uint64_t high = word & kHighBits;
        const std::size_t n = high == 0 ? 8 : FirstMarked(high);
        p += n;
        w += n;
        return high == 0;
    }
    while (p < end && *p < 0x80) {
        *w++ = static_cast<char>(*p++);
    }
    return false;
}

// Copies single-byte characters from `p` up to the next lead byte or `end`; returns where it
// stopped.
const unsigned char* CopySingleBytes(const unsigned char* p, const unsigned char* end, char*& w) {
    for (;;) {
        if (CopyAsciiStep(p, end, w)) {
            continue;
        }
        if (p == end || IsSjisLeadByte(*p)) {
            return p;
        }
        *w++ = static_cast<char>(*p++);  // half-width katakana and the other high single bytes
    }
}

// Copies bytes from `p` up to the next ESC or `end`, in the same way.
const unsigned char* CopyUpToEsc(const unsigned char* p, const unsigned char* end, char*& w) {
#if defined(__SSE2__)
    const __m128i esc = _mm_set1_epi8(static_cast<char>(kEsc));
    while (end - p >= 16) {
        const __m128i v = Load16(p);
        Store16(w, v);
        const int marks = _mm_movemask_epi8(_mm_cmpeq_epi8(v, esc));
        if (marks != 0) {
            const auto n = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(marks)));
            w += n;
            return p + n;
        }
        p += 16;
        w += 16;
    }
#endif
    while (kWordScan && end - p >= 8) {
        const std::uint64_t word = Load8(p);
        Store8(w, word);
        const std::uint64_t marks = MarkByte(word, kEsc);
        if (marks != 0) {
            const std::size_t n = FirstMarked(marks);
            w += n;
            return p + n;
        }
        p += 8;
        w += 8;
    }
    while (p < end && *p != kEsc) {
        *w++ = static_cast<char>(*p++);
    }
    return p;
}

// Appends through the raw form, block by block, growing `out` so that each block has the room
// its worst case needs. The room is made once and reused by the blocks after it, so the bytes
// the growth fills in cost about as much as the result itself.
template <typename Converter>
void AppendConverted(Converter& converter, std::string_view piece, std::string& out) {
    std::size_t used = out.size();
    // Room for the whole piece is never needed beyond this; up to it, the capacity the string
    // already has is taken in one step.
    const std::size_t wholeRoom = used + Converter::MaxOutput(piece.size());
    while (!piece.empty()) {
        const std::string_view block = piece.substr(0, kBlock);
        piece.remove_prefix(block.size());
        const std::size_t need = used + Converter::MaxOutput(block.size());
        if (out.size() < need) {
            out.resize(std::max(need, std::min(out.capacity(), wholeRoom)));
        }
        used = static_cast<std::size_t>(converter.Convert(block, out.data() + used) - out.data());
    }
    out.resize(used);
}

template <typename Converter>
void AppendFinish(Converter& converter, std::string& out) {
    char tail[Converter::kMaxFinish];
    const char* end = converter.Finish(tail);
    out.append(tail, static_cast<std::size_t>(end - tail));
}

}  // namespace

std::uint16_t SjisCharToJis(std::uint16_t code) {
    return SjisPairToJis(code >> 8, code & 0xFF);
}

char* CSjisToJisConverter::Convert(std::string_view piece, char* w) {
    const PairTable& sjisPairs = PairTableOf<SjisPairToJis>();
    if (m_bEnded) {
        return w;
    }
    auto p = reinterpret_cast<const unsigned char*>(piece.data());
    auto end = p + piece.size();
    if (m_bPendingLead && p < end) {
        if (*p == 0) {
            m_bEnded = true;  // the lead byte ended the text: Finish pairs it with a zero
            return w;
        }
        w = PutPair(w, sjisPairs, m_nPendingLead, *p++);
        m_bPendingLead = false;
    }
    // The wide path stops before a zero byte; what is left is cut at it.
    if (end - p > static_cast<std::ptrdiff_t>(kanji_chunks::kChunk)) {
        kanji_chunks::SjisState state;
        state.inRun = m_bInRun;
        p = kanji_chunks::SjisToJis(p, end, w, state);
        m_bInRun = state.inRun;
        if (state.secondFirst) {
            // The pair's first result byte ended the last chunk (its second byte is a zero when
            // the lead byte ended the text).
            *w++ = reinterpret_cast<const char*>(&sjisPairs[p[-1] << 8 | p[0]])[1];
            if (*p == 0) {
                m_bEnded = true;
                return w;
            }
            ++p;
        }
    }
    end = p + UpToZero({reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)},
                       m_bEnded)
                  .size();
    while (p < end) {
        if (!m_bInRun) {
            p = CopySingleBytes(p, end, w);
            if (p == end) {
                break;
            }
            w = Put3(w, kToTwoByte);
            m_bInRun = true;
        }
        p = SjisRunBy8(p, end, w);
        while (end - p >= 2 && IsSjisLeadByte(*p)) {
            w = PutPair(w, sjisPairs, p[0], p[1]);
            p += 2;
        }
        if (p == end) {
            break;
        }
        if (IsSjisLeadByte(*p)) {
            // The last byte of the piece: its second byte comes with the next one.
            m_bPendingLead = true;
            m_nPendingLead = *p++;
            break;
        }
        w = Put3(w, kToAscii);
        m_bInRun = false;
    }
    return w;
}

char* CSjisToJisConverter::Finish(char* w) {
    const PairTable& sjisPairs = PairTableOf<SjisPairToJis>();
    if (m_bPendingLead) {
        w = PutPair(w, sjisPairs, m_nPendingLead, 0);
    }
    if (m_bInRun) {
        w = Put3(w, kToAscii);
    }
    *this = CSjisToJisConverter();
    return w;
}

void CSjisToJisConverter::Convert(std::string_view piece, std::string& out) {
    AppendConverted(*this, piece, out);
}

void CSjisToJisConverter::Finish(std::string& out) {
    AppendFinish(*this, out);
}

char* CJisToSjisConverter::Convert(std::string_view piece, char* w) {
    const PairTable& jisPairs = PairTableOf<JisPairToSjis>();
    if (m_bEnded) {
        return w;
    }
    auto p = reinterpret_cast<const unsigned char*>(piece.data());
    auto end = p + piece.size();

    // Finish what the previous piece left open (up to a zero, which ends the text).
    while (p < end && (m_nEscape != Escape::None || m_bPendingFirst)) {
        if (*p == 0) {
            m_bEnded = true;
            return w;
        }
        if (m_bPendingFirst) {
            w = PutPair(w, jisPairs, m_nPendingFirst, *p++);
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

    // Whole chunks from a character boundary with no escape sequence open.
    if (m_nEscape == Escape::None && !m_bPendingFirst &&
        end - p >= static_cast<std::ptrdiff_t>(kanji_chunks::kJisMinimum)) {
        kanji_chunks::JisState state;
        state.twoByte = m_nMode == Mode::TwoByte;
        state.roman = m_nMode == Mode::Roman;
        p = kanji_chunks::JisToSjis(p, end, w, state);
        m_nMode = state.twoByte ? Mode::TwoByte : state.roman ? Mode::Roman : Mode::Ascii;
        // The wide path stops before a zero byte, also where the bytes that end an escape
        // sequence or pair the last first byte would be one.
        if (state.skip != 0) {
            p += state.skip;
        } else if (state.twoByte && state.odd != 0) {
            // The pair's first result byte ended the last chunk.
            *w++ = reinterpret_cast<const char*>(&jisPairs[p[-1] << 8 | p[0]])[1];
            ++p;
        }
    }
    end = p + UpToZero({reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)},
                       m_bEnded)
                  .size();
    while (p < end) {
        if (*p == kEsc) {
            if (end - p < 3) {
                // The sequence goes on in the next piece (or is cut off by the end).
                m_nEscape = end - p == 1  ? Escape::AfterEsc
                            : p[1] == '$' ? Escape::AfterDollar
                            : p[1] == '(' ? Escape::AfterParen
                                          : Escape::SkipOne;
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
            p = CopyUpToEsc(p, end, w);
            continue;
        }
        // Eight pairs at a time, one at a time where a first byte is below 0x21.
        for (;;) {
            p = JisRunBy8(p, end, w);
            if (end - p < 2 || *p == kEsc) {
                break;
            }
            if (*p < 0x21) {
                w = PutPair(w, jisPairs, p[0], p[1]);
                p += 2;
                continue;
            }
            while (end - p >= 2 && *p != kEsc) {  // fewer than sixteen bytes left
                w = PutPair(w, jisPairs, p[0], p[1]);
                p += 2;
            }
            break;
        }
        if (end - p == 1 && *p != kEsc) {
            // The last byte of the piece: its partner comes with the next one.
            m_bPendingFirst = true;
            m_nPendingFirst = *p++;
        }
    }
    return w;
}

char* CJisToSjisConverter::Finish(char* w) {
    const PairTable& jisPairs = PairTableOf<JisPairToSjis>();
    if (m_bPendingFirst) {
        w = PutPair(w, jisPairs, m_nPendingFirst, 0);
    }
    *this = CJisToSjisConverter();
    return w;
}

void CJisToSjisConverter::Convert(std::string_view piece, std::string& out) {
    AppendConverted(*this, piece, out);
}

void CJisToSjisConverter::Finish(std::string& out) {
    AppendFinish(*this, out);
}

std::string SjisToJis(std::string_view sjis) {
    std::string out;
    // Mail text grows by an eighth or less; with the room the last block needs on top, the
    // string is neither moved nor filled twice.
    out.reserve(sjis.size() + sjis.size() / 8 + CSjisToJisConverter::MaxOutput(kBlock));
    CSjisToJisConverter converter;
    converter.Convert(sjis, out);
    converter.Finish(out);
    return out;
}

std::string JisToSjis(std::string_view jis) {
    std::string out;
    out.reserve(CJisToSjisConverter::MaxOutput(jis.size()));
    CJisToSjisConverter converter;
    converter.Convert(jis, out);
    converter.Finish(out);
    return out;
}

}  // namespace tessora
