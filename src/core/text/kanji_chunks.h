#pragma once
// The kanji converters' wide path: whole chunks of 64 bytes converted with vector instructions
// and no branch per character (SSE2 everywhere on x86-64, AVX2 where the processor has it).
// Used by the converters in kanji_convert.cpp for the middle of long pieces; the converters
// keep the state between pieces and do the ends byte by byte.
//
// Where no vector instructions are available the functions convert nothing and return `p`.

#include <cstddef>
#include <cstdint>

namespace tessora::kanji_chunks {

constexpr std::size_t kChunk = 64;

// Room the chunk functions may write past the end of their result (whole vectors are stored and
// then partly overwritten).
constexpr std::size_t kSlack = 96;

// The JIS chunk loop runs while this many bytes are left: an escape sequence may end two bytes
// into the next chunk, and single bytes are copied a whole chunk's length from where they start.
constexpr std::size_t kJisMinimum = 2 * kChunk + 4;

// What the Shift_JIS to JIS chunk loop carries from one chunk to the next.
struct SjisState {
    bool secondFirst = false;  // the next chunk's first byte is the second byte of a pair
    bool inRun = false;        // the byte before the next chunk belongs to a two-byte run
    unsigned char last = 0;    // the byte before the next chunk
};

// Converts Shift_JIS at `p` to JIS at `w` chunk by chunk while more than kChunk bytes are left
// before `end` (each chunk looks at the byte after it), up to the chunk that holds a zero byte
// (the end of the text, which the caller finds); returns where it stopped and advances `w`. `state`
// comes in with `inRun` set as the converter is and `secondFirst` clear. When `secondFirst` is set
// on return, the last chunk ended with a lead byte and only the first result byte of its pair was
// written: the caller writes the second from the pair at p[-1], p[0]. The room at `w` must hold 3
// bytes for each input byte plus kSlack.
const unsigned char* SjisToJis(const unsigned char* p, const unsigned char* end, char*& w,
                               SjisState& state);

// What the JIS to Shift_JIS chunk loop carries from one chunk to the next.
struct JisState {
    bool twoByte = false;  // JIS X 0208 mode
    bool roman = false;    // JIS X 0201 Roman (copied like ASCII) rather than ASCII
    std::size_t odd = 0;   // two-byte mode: 1 when first bytes are at odd offsets
    std::size_t skip = 0;  // bytes at the next chunk's start that end an escape sequence
};

// Converts JIS at `p`, a character boundary with no escape sequence open, to Shift_JIS at `w`
// chunk by chunk while at least kJisMinimum bytes are left before `end`, up to a zero byte (the
// end of the text, which the caller finds) in a chunk or in the two bytes after it; returns where
// it stopped and advances `w`. On return `skip` bytes at the returned position still belong to an
// escape sequence; otherwise, in two-byte mode with `odd` set, the last chunk ended with a first
// byte and only the first result byte of its pair was written: the caller writes the second from
// p[-1], p[0]. The room at `w` must hold one byte for each input byte plus kSlack.
const unsigned char* JisToSjis(const unsigned char* p, const unsigned char* end, char*& w,
                               JisState& state);

}  // namespace tessora::kanji_chunks
