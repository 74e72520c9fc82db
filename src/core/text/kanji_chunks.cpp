#include "core/text/kanji_chunks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include "core/text/sse2_bytes.h"
#endif

// AVX2 is compiled into functions of their own and chosen at run time. Not on Windows: GCC does
// not align the stack to 32 bytes there, and spilled 256-bit values would fault.
#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define TESSORA_KANJI_AVX2 1
#include <immintrin.h>
// Every processor with AVX2 also counts and finds bits in one instruction (POPCNT, BMI1, BMI2),
// which the baseline leaves to library calls and longer sequences.
#define TESSORA_AVX2_FN __attribute__((target("avx2,bmi,bmi2,popcnt")))
#endif

// Whole chunks of 64 bytes, classified and converted with no branch per character: the bytes
// of a chunk become masks of 64 bits (one bit per byte), the character boundaries and the
// places where escape sequences go are found with arithmetic on those masks, every byte is
// converted as if it were each of the parts a pair can have, and the right part is picked per
// byte. Only the escape sequences (a few per line of mixed text) are handled one by one.

namespace tessora::kanji_chunks {

namespace {

#if defined(__SSE2__)

// Inlined also into the AVX2 functions, so that the copies there are compiled as 32-byte moves.
#define TESSORA_KANJI_INLINE inline __attribute__((always_inline))

constexpr unsigned char kEsc = 0x1B;
// The escape sequences with one byte more, stored as one word; the fourth byte is always
// overwritten by the byte after the sequence.
constexpr char kToTwoByte4[] = {'\x1B', '$', 'B', '\0'};
constexpr char kToAscii4[] = {'\x1B', '(', 'B', '\0'};

constexpr std::uint64_t kEvenBits = 0x5555555555555555ULL;

// The lead bytes among the candidates `lead` (bytes in a lead byte's range) when the byte before
// the chunk is not a lead byte: in every run of consecutive candidates, the first, third, fifth
// and so on, since each lead byte takes the byte after it as its second byte whatever that is.
TESSORA_KANJI_INLINE std::uint64_t LeadBytesOf(std::uint64_t lead) {
    const std::uint64_t starts = lead & ~(lead << 1);
    // Adding a run's lowest bit carries through the run: the runs that start at an odd position.
    const std::uint64_t oddStarts = starts & ~kEvenBits;
    const std::uint64_t oddRuns = ((lead + oddStarts) ^ lead) & lead;
    return lead & (oddRuns ^ kEvenBits);
}

// The bit masks of one Shift_JIS chunk, one bit per byte.
struct SjisMasks {
    std::uint64_t leads;      // first bytes of pairs
    std::uint64_t seconds;    // second bytes of pairs
    std::uint64_t escapes;    // bytes an escape sequence goes before
    std::uint64_t runStarts;  // of those, the ones where a two-byte run starts
};

// What the writing of a converted chunk needs of its masks.
struct SjisEscapes {
    std::uint64_t escapes;
    std::uint64_t runStarts;
};

// The masks of a chunk from its bytes in a lead byte's range; moves `state` past the chunk.
TESSORA_KANJI_INLINE SjisMasks SjisMasksOf(std::uint64_t candidates, SjisState& state) {
    const std::uint64_t first = state.secondFirst ? 1 : 0;
    SjisMasks m{};
    m.leads = LeadBytesOf(candidates & ~first);
    m.seconds = m.leads << 1 | first;
    const std::uint64_t inPair = m.leads | m.seconds;
    const std::uint64_t before = inPair << 1 | (state.inRun ? 1 : 0);
    m.runStarts = inPair & ~before;
    m.escapes = inPair ^ before;  // where a run starts or ends
    state.secondFirst = (m.leads >> 63) != 0;
    state.inRun = (inPair >> 63) != 0;
    return m;
}

// JIS chunks are converted a span at a time in two passes. The first lists the ESC bytes of
// every chunk of the span from the chunks' bit masks; the second follows the escape sequences
// through the list and writes the runs between them, single-byte runs copied and two-byte runs
// converted pair by pair as they are written. Keeping the places in a list rather than acting on
// each chunk's bits where they are found means one loop over all the escapes of a span: a loop
// per chunk would end at an unforeseeable count, a mispredicted branch in about every chunk.
constexpr std::size_t kSpanChunks = 64;
constexpr std::size_t kSpan = kSpanChunks * kChunk;

// An ESC byte's offset in a span.
using Mark = std::uint16_t;
static_assert(kSpan <= 0xFFFF);

// Places listed past the count of a chunk's marks (and then overwritten), so that the usual
// few are listed without a branch.
constexpr std::size_t kMarkOverrun = 4;

// Lists the lowest bit of `bits` as the span offset `base` plus its index, and clears it. With
// no bit left the mark is a harmless one past the list: the top bit set here keeps the count
// well defined without a case of its own, which a compiler would turn into a branch.
TESSORA_KANJI_INLINE void ListMark(std::uint64_t& bits, std::size_t base, Mark* mark) {
    *mark = static_cast<Mark>(base + static_cast<std::size_t>(std::countr_zero(bits | 1ULL << 63)));
    bits &= bits - 1;
}

// Lists the bits of `bits` at `marks`; returns how many.
TESSORA_KANJI_INLINE std::size_t ListMarks(std::uint64_t bits, std::size_t base, Mark* marks) {
    const auto count = static_cast<std::size_t>(std::popcount(bits));
    for (std::size_t i = 0; i < kMarkOverrun; ++i) {
        ListMark(bits, base, marks + i);
    }
    // The rare rest one by one (a loop on the bits themselves, which no compiler turns into
    // vector code with a long set-up for the few it does).
    for (Mark* mark = marks + kMarkOverrun; bits != 0; ++mark) {
        ListMark(bits, base, mark);
    }
    return count;
}

// Thirty-two bytes anywhere in memory as one value. Copied as these, the moves take the widest
// registers of the function they are inlined into (AVX2's in the AVX2 functions); memcpy's moves
// are chosen by the tuning, which splits them.
typedef unsigned char Bytes32Any __attribute__((vector_size(32), aligned(1), may_alias));

// Copies the `n` bytes at `from` to `w` in moves of a chunk's length, at least one (up to 64
// bytes more are read and written). Most runs between escape sequences are shorter than a
// chunk, so the first move is made without a test (about 1% faster on mail-like text).
TESSORA_KANJI_INLINE void CopyRun(char* w, const unsigned char* from, std::size_t n) {
    std::size_t k = 0;
    do {
        const Bytes32Any low = *reinterpret_cast<const Bytes32Any*>(from + k);
        const Bytes32Any high = *reinterpret_cast<const Bytes32Any*>(from + k + 32);
        *reinterpret_cast<Bytes32Any*>(w + k) = low;
        *reinterpret_cast<Bytes32Any*>(w + k + 32) = high;
        k += kChunk;
    } while (k < n);
}

// Writes a converted Shift_JIS chunk with its escape sequences: `out` holds the chunk's 64
// converted bytes (and 64 readable ones after them), which are at `w` already and right there
// up to the first escape. Each escape sequence goes where it belongs, followed by the whole rest
// of the chunk moved up behind it. Returns the end of the result.
TESSORA_KANJI_INLINE char* PutEscapes(char* w, const unsigned char* out, const SjisEscapes& m) {
    std::uint64_t escapes = m.escapes;
    std::size_t k = 0;
    for (; escapes != 0; ++k) {
        const auto at = static_cast<std::size_t>(std::countr_zero(escapes));
        escapes &= escapes - 1;
        char* const to = w + at + 3 * k;
        // The fourth byte is overwritten by the rest of the chunk.
        std::memcpy(to, (m.runStarts >> at & 1) != 0 ? kToTwoByte4 : kToAscii4, 4);
        std::memcpy(to + 3, out + at, kChunk);
    }
    return w + kChunk + 3 * k;
}

// The loops over whole chunks are written once, for an instruction set `Set` that gives the
// work on one chunk:
//   SjisConvert(p, to, state)  one Shift_JIS chunk converted to `to`; its escapes
//   SjisZeroAt(p)              whether a zero is among the 64 bytes at `p`
//   JisEscapes(chunk, esc)     false when a zero is in the JIS chunk or the two bytes after it,
//                              else its ESC bytes in `esc`
//   JisPairs(w, from)          64 bytes of a two-byte run converted, first bytes at even offsets
// An AVX2 function cannot be inlined into a template compiled for the baseline, so the AVX2
// instances are flattened into AVX2 functions of their own (SjisChunksAvx2, JisSpansAvx2).

template <typename Set>
inline const unsigned char* SjisChunks(const unsigned char* p, const unsigned char* end, char*& w,
                                       SjisState& state) {
    // A chunk is converted before the one before it is written out: reading the converted bytes
    // back right after storing them would wait for the stores at every escape. Each chunk reads
    // the byte after it.
    alignas(32) unsigned char out[2][2 * kChunk];  // the second half of each only read
    if (end - p <= static_cast<std::ptrdiff_t>(kChunk) || Set::SjisZeroAt(p)) {
        return p;
    }
    SjisEscapes m = Set::SjisConvert(p, out[0], state);
    std::size_t current = 0;
    p += kChunk;
    while (end - p > static_cast<std::ptrdiff_t>(kChunk) && !Set::SjisZeroAt(p)) {
        const SjisEscapes next = Set::SjisConvert(p, out[current ^ 1], state);
        std::memcpy(w, out[current], kChunk);
        w = PutEscapes(w, out[current], m);
        m = next;
        current ^= 1;
        p += kChunk;
    }
    std::memcpy(w, out[current], kChunk);
    w = PutEscapes(w, out[current], m);
    return p;
}

// The first pass over up to `chunks` chunks of a JIS span, stopping before one that holds the
// end of the text or has it in the two bytes after it (`chunks` is then made the number taken):
// the ESC bytes listed in `marks`; returns how many.
template <typename Set>
inline std::size_t JisPass(const unsigned char* p, std::size_t& chunks, Mark* marks) {
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i < chunks; ++i) {
        std::uint64_t esc = 0;
        if (!Set::JisEscapes(p + kChunk * i, esc)) {
            break;
        }
        count += ListMarks(esc, kChunk * i, marks + count);
    }
    chunks = i;
    return count;
}

// Converts the pairs of a two-byte run of `n` bytes at `from` (first bytes at even offsets) to
// `w` a chunk at a time, at least one (up to 64 bytes more are read and written).
template <typename Set>
inline void ConvertRun(char* w, const unsigned char* from, std::size_t n) {
    std::size_t k = 0;
    do {
        Set::JisPairs(w + k, from + k);
        k += kChunk;
    } while (k < n);
}

// The second pass of a JIS span: the `size` bytes from `p` with the ESC bytes at the marked
// offsets written out, single-byte runs copied, two-byte runs converted (`p` has 64 readable
// bytes after the span, and the byte before it when it does not start the text).
template <typename Set>
inline char* PutJisSpan(const unsigned char* p, std::size_t size, const Mark* marks,
                        std::size_t count, JisState& state, char* w) {
    std::size_t pos = state.skip;
    std::size_t odd = state.odd;
    bool twoByte = state.twoByte;
    bool roman = state.roman;
    // A run from `pos` up to `end`. A two-byte run starts with a first byte, but for the span's
    // first when the span before ended with one: that pair is converted again from its first
    // byte, whose result is written again in its place.
    const auto put = [&](std::size_t end) {
        if (twoByte) {
            const std::size_t back = (pos ^ odd) & 1;
            ConvertRun<Set>(w - back, p + pos - back, end - pos + back);
        } else {
            CopyRun(w, p + pos, end - pos);
        }
        w += end - pos;
    };
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = marks[k];
        // An ESC inside the escape sequence just read, or in the place of a second byte (part
        // of a pair), starts nothing.
        if (at < pos || (twoByte && ((at ^ odd) & 1) != 0)) {
            continue;
        }
        put(at);
        const unsigned char b1 = p[at + 1];
        const unsigned char b2 = p[at + 2];
        const bool toTwoByte = b1 == '$' && b2 == 'B';
        const bool toSingle = b1 == '(' && (b2 == 'B' || b2 == 'J');
        roman = toSingle ? b2 == 'J' : roman;
        twoByte = toTwoByte || (twoByte && !toSingle);
        pos = at + 3;
        odd = pos & 1;
    }
    if (pos < size) {
        put(size);
        pos = size;
    }
    state.twoByte = twoByte;
    state.roman = roman;
    state.odd = odd;
    state.skip = pos - size;
    return w;
}

// The JIS span loop over whole chunks.
template <typename Set>
inline const unsigned char* JisSpans(const unsigned char* p, const unsigned char* end, char*& w,
                                     JisState& state) {
    Mark marks[kSpan + kMarkOverrun];
    while (end - p >= static_cast<std::ptrdiff_t>(kJisMinimum)) {
        std::size_t chunks =
            std::min(kSpanChunks, (static_cast<std::size_t>(end - p) - kJisMinimum) / kChunk + 1);
        const std::size_t count = JisPass<Set>(p, chunks, marks);
        if (chunks == 0) {
            break;  // a zero ends the text in the next chunk
        }
        w = PutJisSpan<Set>(p, chunks * kChunk, marks, count, state, w);
        p += chunks * kChunk;
    }
    return p;
}

// --- SSE2: sixteen bytes at a time ---

__m128i Bytes16(int c) {
    return _mm_set1_epi8(static_cast<char>(c));
}

// Unsigned byte comparisons with a constant, as masks of whole bytes.
__m128i AtLeast16(__m128i x, int c) {
    return _mm_cmpeq_epi8(_mm_max_epu8(x, Bytes16(c)), x);
}

__m128i AtMost16(__m128i x, int c) {
    return _mm_cmpeq_epi8(_mm_min_epu8(x, Bytes16(c)), x);
}

// Bytes of at least 0x80, as a mask of whole bytes.
__m128i HighBit16(__m128i x) {
    return _mm_cmpgt_epi8(_mm_setzero_si128(), x);
}

// The byte before each byte of `x`, the first one's being the last of `before`.
__m128i Previous16(__m128i x, __m128i before) {
    return _mm_or_si128(_mm_slli_si128(x, 1), _mm_srli_si128(before, 15));
}

std::uint64_t Bits16(__m128i m, int g) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (16 * g);
}

// Eight bits as eight bytes of 0x00 or 0xFF, for turning a mask of bits back into one of bytes.
struct SpreadTable {
    std::uint64_t bytes[256];
    constexpr SpreadTable() : bytes{} {
        for (unsigned bits = 0; bits < 256; ++bits) {
            for (unsigned i = 0; i < 8; ++i) {
                if ((bits >> i & 1) != 0) {
                    bytes[bits] |= 0xFFULL << (8 * i);
                }
            }
        }
    }
};
constexpr SpreadTable kSpread;

// Bits 16g to 16g+15 of `bits` as a mask of sixteen bytes.
__m128i Spread16(std::uint64_t bits, int g) {
    const auto b = static_cast<unsigned>(bits >> (16 * g));
    return _mm_unpacklo_epi64(
        _mm_cvtsi64_si128(static_cast<long long>(kSpread.bytes[b & 0xFF])),
        _mm_cvtsi64_si128(static_cast<long long>(kSpread.bytes[b >> 8 & 0xFF])));
}

SjisEscapes SjisConvert16(const unsigned char* p, unsigned char* to, SjisState& state) {
    __m128i x[4];
    std::uint64_t candidates = 0;
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g) {
        x[g] = Load16(p + 16 * g);
        // 0x81-0x9F and 0xE0-0xFC
        candidates |= Bits16(_mm_or_si128(AtMost16(_mm_sub_epi8(x[g], Bytes16(0x81)), 0x1E),
                                          AtMost16(_mm_sub_epi8(x[g], Bytes16(0xE0)), 0x1C)),
                             g);
    }
    const SjisMasks m = SjisMasksOf(candidates, state);

    __m128i prev = Bytes16(state.last);
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g) {
        const __m128i h = x[g];
        const __m128i next = Load16(p + 16 * g + 1);
        // As a lead byte with `next` after it: 2h' - 1 with h' = h - 0x70 below 0xA0 and
        // h - 0xB0 from 0xE0 on, which in eight bits is (2h | 0x80) - 0x61 for every lead byte;
        // one more when the second byte is in the upper half of its row (from 0x9F on).
        const __m128i asLead = _mm_sub_epi8(
            _mm_sub_epi8(_mm_or_si128(_mm_add_epi8(h, h), Bytes16(0x80)), Bytes16(0x61)),
            AtLeast16(next, 0x9F));
        // As a second byte: l' - 0x1F, or l' - 0x7D in the upper half.
        const __m128i low = _mm_add_epi8(h, HighBit16(h));
        const __m128i asSecond = _mm_sub_epi8(
            low, _mm_add_epi8(Bytes16(0x1F), _mm_and_si128(AtLeast16(low, 0x9E), Bytes16(0x5E))));
        // The user-defined area (lead bytes from 0xF0 on) keeps both bytes.
        const __m128i leadHere = Select16(AtLeast16(h, 0xF0), h, asLead);
        const __m128i secondHere = Select16(AtLeast16(Previous16(h, prev), 0xF0), h, asSecond);
        const __m128i converted = Select16(Spread16(m.leads, g), leadHere,
                                           Select16(Spread16(m.seconds, g), secondHere, h));
        prev = h;
        Store16(to + 16 * g, converted);
    }
    state.last = p[kChunk - 1];
    return {m.escapes, m.runStarts};
}

// Sixty-four bytes of a two-byte run converted, first bytes at even offsets.
TESSORA_KANJI_INLINE void JisPairs16(char* w, const unsigned char* from) {
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g) {
        const __m128i c = Load16(from + 16 * g);
        // As a first byte: (c - 0x21) / 2 + 0x81, which is (c + 0xE1) >> 1 in nine bits, the
        // rounding average of c and 0xE0; below 0x21, where the halving truncates toward
        // zero, the average of c and 0xE1. Then 0x40 more from 0x5F on (results from 0xA0).
        const __m128i first0 = _mm_avg_epu8(c, _mm_sub_epi8(Bytes16(0xE0), AtMost16(c, 0x20)));
        const __m128i asFirst =
            _mm_add_epi8(first0, _mm_and_si128(AtLeast16(c, 0x5F), Bytes16(0x40)));
        // As a second byte: after an odd first byte (the low byte of its 16 bits) c + 0x1F,
        // one more from 0x7F on; after an even one c + 0x7E.
        const __m128i afterOdd = _mm_add_epi8(c, Bytes16(0x1F));
        const __m128i oddFirst =
            _mm_cmpeq_epi8(_mm_and_si128(_mm_slli_epi16(c, 8), Bytes16(1)), Bytes16(1));
        const __m128i asSecond =
            Select16(oddFirst, _mm_sub_epi8(afterOdd, AtLeast16(afterOdd, 0x7F)),
                     _mm_add_epi8(c, Bytes16(0x7E)));
        Store16(w + 16 * g, Select16(_mm_set1_epi16(0x00FF), asFirst, asSecond));
    }
}

// Whether a zero byte (the end of the text) is among the 64 bytes at `p`: a chunk that has one
// is left to the converter, which ends the text there.
bool SjisZeroAt16(const unsigned char* p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i found = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(Load16(p), zero), _mm_cmpeq_epi8(Load16(p + 16), zero)),
        _mm_or_si128(_mm_cmpeq_epi8(Load16(p + 32), zero), _mm_cmpeq_epi8(Load16(p + 48), zero)));
    return _mm_movemask_epi8(found) != 0;
}

// Whether the JIS chunk at `chunk` and the two bytes after it are free of zeros; its ESC bytes
// then in `esc`.
TESSORA_KANJI_INLINE bool JisEscapes16(const unsigned char* chunk, std::uint64_t& esc) {
    const __m128i x[4] = {Load16(chunk), Load16(chunk + 16), Load16(chunk + 32),
                          Load16(chunk + 48)};
    const __m128i least = _mm_min_epu8(
        _mm_min_epu8(_mm_min_epu8(x[0], x[1]), _mm_min_epu8(x[2], x[3])), Load16(chunk + 50));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0) {
        return false;
    }
    esc = 0;
    for (int g = 0; g < 4; ++g) {
        esc |= Bits16(_mm_cmpeq_epi8(x[g], Bytes16(kEsc)), g);
    }
    return true;
}

struct Sse2 {
    static TESSORA_KANJI_INLINE SjisEscapes SjisConvert(const unsigned char* p, unsigned char* to,
                                                        SjisState& state) {
        return SjisConvert16(p, to, state);
    }
    static TESSORA_KANJI_INLINE bool SjisZeroAt(const unsigned char* p) { return SjisZeroAt16(p); }
    static TESSORA_KANJI_INLINE bool JisEscapes(const unsigned char* chunk, std::uint64_t& esc) {
        return JisEscapes16(chunk, esc);
    }
    static TESSORA_KANJI_INLINE void JisPairs(char* w, const unsigned char* from) {
        JisPairs16(w, from);
    }
};

#endif  // __SSE2__

#if defined(TESSORA_KANJI_AVX2)

// --- AVX2: the same arithmetic thirty-two bytes at a time ---

TESSORA_AVX2_FN __m256i Load32(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

TESSORA_AVX2_FN void Store32(void* w, __m256i v) {
    _mm256_storeu_si256(static_cast<__m256i*>(w), v);
}

TESSORA_AVX2_FN __m256i Bytes32(int c) {
    return _mm256_set1_epi8(static_cast<char>(c));
}

TESSORA_AVX2_FN __m256i Select32(__m256i mask, __m256i yes, __m256i no) {
    return _mm256_blendv_epi8(no, yes, mask);
}

TESSORA_AVX2_FN __m256i AtLeast32(__m256i x, int c) {
    return _mm256_cmpeq_epi8(_mm256_max_epu8(x, Bytes32(c)), x);
}

TESSORA_AVX2_FN __m256i AtMost32(__m256i x, int c) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(x, Bytes32(c)), x);
}

TESSORA_AVX2_FN __m256i HighBit32(__m256i x) {
    return _mm256_cmpgt_epi8(_mm256_setzero_si256(), x);
}

// The byte before each byte of `x`, the first one's being the last of `before`.
TESSORA_AVX2_FN __m256i Previous32(__m256i x, __m256i before) {
    return _mm256_alignr_epi8(x, _mm256_permute2x128_si256(before, x, 0x21), 15);
}

TESSORA_AVX2_FN std::uint64_t Bits32(__m256i m, int g) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(m))) << (32 * g);
}

// Bits 32g to 32g+31 of `bits` as a mask of thirty-two bytes: each byte picks the byte of the
// word that holds its bit and tests the bit.
TESSORA_AVX2_FN __m256i Spread32(std::uint64_t bits, int g) {
    const __m256i word =
        _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(bits >> (32 * g))));
    const __m256i which = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                           2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    return _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(word, which), bit), bit);
}

// The 64 bytes `x` of a Shift_JIS chunk converted to `w` and `out`, each byte as what the masks
// say it is. With `kUserArea` false the chunk has no pair of the user-defined area (lead bytes
// from 0xF0 on, which keep both bytes), so none needs to be looked for.
template <bool kUserArea>
TESSORA_AVX2_FN inline __attribute__((always_inline)) void ConvertSjis32(
    const __m256i (&x)[2], const unsigned char* p, const SjisMasks& m, bool firstIsSecond,
    unsigned char last, unsigned char* to) {
    __m256i prev = Bytes32(last);
    __m256i prevLeads = firstIsSecond ? Bytes32(0xFF) : _mm256_setzero_si256();
#pragma GCC unroll 2
    for (int g = 0; g < 2; ++g) {
        const __m256i h = x[g];
        const __m256i next = Load32(p + 32 * g + 1);
        // As a lead byte with `next` after it: (2h | 0x80) - 0x61, one more when the second
        // byte is in the upper half of its row (from 0x9F on).
        __m256i asLead = _mm256_sub_epi8(
            _mm256_sub_epi8(_mm256_or_si256(_mm256_add_epi8(h, h), Bytes32(0x80)), Bytes32(0x61)),
            AtLeast32(next, 0x9F));
        // As a second byte: l' - 0x1F, or l' - 0x7D in the upper half; l' = l - 1 from 0x80 on.
        const __m256i low = _mm256_add_epi8(h, HighBit32(h));
        __m256i asSecond = _mm256_sub_epi8(
            low,
            _mm256_add_epi8(Bytes32(0x1F), _mm256_and_si256(AtLeast32(h, 0x9F), Bytes32(0x5E))));
        if constexpr (kUserArea) {
            asLead = Select32(AtLeast32(h, 0xF0), h, asLead);
            asSecond = Select32(AtLeast32(Previous32(h, prev), 0xF0), h, asSecond);
        }
        // The second bytes are the bytes after the lead bytes.
        const __m256i leads = Spread32(m.leads, g);
        const __m256i seconds = Previous32(leads, prevLeads);
        const __m256i converted = Select32(leads, asLead, Select32(seconds, asSecond, h));
        prev = h;
        prevLeads = leads;
        Store32(to + 32 * g, converted);
    }
}

TESSORA_AVX2_FN inline __attribute__((always_inline)) SjisEscapes SjisConvert32(
    const unsigned char* p, unsigned char* to, SjisState& state) {
    __m256i x[2];
    std::uint64_t candidates = 0;
    std::uint64_t high = 0;
#pragma GCC unroll 2
    for (int g = 0; g < 2; ++g) {
        x[g] = Load32(p + 32 * g);
        candidates |= Bits32(_mm256_or_si256(AtMost32(_mm256_sub_epi8(x[g], Bytes32(0x81)), 0x1E),
                                             AtMost32(_mm256_sub_epi8(x[g], Bytes32(0xE0)), 0x1C)),
                             g);
        high |= Bits32(AtLeast32(x[g], 0xF0), g);
    }
    const bool firstIsSecond = state.secondFirst;
    const unsigned char last = state.last;
    const SjisMasks m = SjisMasksOf(candidates, state);

    // Lead bytes of the user-defined area are rare; second bytes from 0xF0 on are not.
    if ((m.leads & high) == 0 && !(firstIsSecond && last >= 0xF0)) {
        ConvertSjis32<false>(x, p, m, firstIsSecond, last, to);
    } else {
        ConvertSjis32<true>(x, p, m, firstIsSecond, last, to);
    }
    state.last = p[kChunk - 1];
    return {m.escapes, m.runStarts};
}

// As JisPairs16 does.
TESSORA_AVX2_FN inline __attribute__((always_inline)) void JisPairs32(char* w,
                                                                      const unsigned char* from) {
#pragma GCC unroll 2
    for (int g = 0; g < 2; ++g) {
        const __m256i c = Load32(from + 32 * g);
        const __m256i first0 =
            _mm256_avg_epu8(c, _mm256_sub_epi8(Bytes32(0xE0), AtMost32(c, 0x20)));
        const __m256i asFirst =
            _mm256_add_epi8(first0, _mm256_and_si256(AtLeast32(c, 0x5F), Bytes32(0x40)));
        // The first byte's lowest bit, moved to the top of the second byte, is the blend's
        // selector.
        const __m256i afterOdd = _mm256_add_epi8(c, Bytes32(0x1F));
        const __m256i asSecond =
            Select32(_mm256_slli_epi16(c, 15), _mm256_sub_epi8(afterOdd, AtLeast32(afterOdd, 0x7F)),
                     _mm256_add_epi8(c, Bytes32(0x7E)));
        Store32(w + 32 * g, Select32(_mm256_set1_epi16(0x00FF), asFirst, asSecond));
    }
}

TESSORA_AVX2_FN inline __attribute__((always_inline)) bool SjisZeroAt32(const unsigned char* p) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i found = _mm256_or_si256(_mm256_cmpeq_epi8(Load32(p), zero),
                                          _mm256_cmpeq_epi8(Load32(p + 32), zero));
    return _mm256_movemask_epi8(found) != 0;
}

TESSORA_AVX2_FN inline __attribute__((always_inline)) bool JisEscapes32(const unsigned char* chunk,
                                                                        std::uint64_t& esc) {
    const __m256i x[2] = {Load32(chunk), Load32(chunk + 32)};
    const __m256i least = _mm256_min_epu8(_mm256_min_epu8(x[0], x[1]), Load32(chunk + 34));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) != 0) {
        return false;
    }
    esc = Bits32(_mm256_cmpeq_epi8(x[0], Bytes32(kEsc)), 0) |
          Bits32(_mm256_cmpeq_epi8(x[1], Bytes32(kEsc)), 1);
    return true;
}

// Not forced inline (see the loops above): flattened into SjisChunksAvx2 and JisSpansAvx2.
struct Avx2 {
    static TESSORA_AVX2_FN SjisEscapes SjisConvert(const unsigned char* p, unsigned char* to,
                                                   SjisState& state) {
        return SjisConvert32(p, to, state);
    }
    static TESSORA_AVX2_FN bool SjisZeroAt(const unsigned char* p) { return SjisZeroAt32(p); }
    static TESSORA_AVX2_FN bool JisEscapes(const unsigned char* chunk, std::uint64_t& esc) {
        return JisEscapes32(chunk, esc);
    }
    static TESSORA_AVX2_FN void JisPairs(char* w, const unsigned char* from) {
        JisPairs32(w, from);
    }
};

TESSORA_AVX2_FN __attribute__((flatten)) const unsigned char* SjisChunksAvx2(
    const unsigned char* p, const unsigned char* end, char*& w, SjisState& state) {
    return SjisChunks<Avx2>(p, end, w, state);
}

TESSORA_AVX2_FN __attribute__((flatten)) const unsigned char* JisSpansAvx2(const unsigned char* p,
                                                                           const unsigned char* end,
                                                                           char*& w,
                                                                           JisState& state) {
    return JisSpans<Avx2>(p, end, w, state);
}

// Whether the AVX2 functions may run: the processor and the system support them, and
// TESSORA_KANJI_NO_AVX2 is not set (it lets the tests and benchmarks run the SSE2 path on any
// machine).
bool UseAvx2() {
    static const bool use = [] {
        const char* off = std::getenv("TESSORA_KANJI_NO_AVX2");
        if (off != nullptr && *off != '\0') {
            return false;
        }
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
               __builtin_cpu_supports("bmi2") != 0 && __builtin_cpu_supports("popcnt") != 0;
    }();
    return use;
}

#endif  // TESSORA_KANJI_AVX2

}  // namespace

const unsigned char* SjisToJis(const unsigned char* p, const unsigned char* end, char*& w,
                               SjisState& state) {
#if defined(TESSORA_KANJI_AVX2)
    if (UseAvx2()) {
        return SjisChunksAvx2(p, end, w, state);
    }
#endif
#if defined(__SSE2__)
    return SjisChunks<Sse2>(p, end, w, state);
#else
    (void)end, (void)w, (void)state;
    return p;
#endif
}

const unsigned char* JisToSjis(const unsigned char* p, const unsigned char* end, char*& w,
                               JisState& state) {
#if defined(TESSORA_KANJI_AVX2)
    if (UseAvx2()) {
        return JisSpansAvx2(p, end, w, state);
    }
#endif
#if defined(__SSE2__)
    return JisSpans<Sse2>(p, end, w, state);
#else
    (void)end, (void)w, (void)state;
    return p;
#endif
}

}  // namespace tessora::kanji_chunks
