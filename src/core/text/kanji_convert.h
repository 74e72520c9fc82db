#pragma once
/// Kanji code conversion between Shift_JIS (code page 932) and JIS (ISO-2022-JP style 7-bit text
/// with escape sequences), as PGP's clipboard exchange needs it.
///
/// Input text ends at the end of the view or at its first zero byte, whichever comes first: the
/// zero and everything after it are not part of the text (clipboard text ends at its first zero,
/// so a zero inside a view is treated the same way). Nothing past the end of the view is read.
/// Both conversions are pure: no state between calls, no settings, no platform calls.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/sjis.h"

namespace tessora {

/// The JIS X 0208 code (first byte * 256 + second byte) of one Shift_JIS character given as lead
/// byte * 256 + second byte. Codes with a lead byte of 0xF0 or above (the user-defined area) are
/// returned unchanged. The second byte is used whatever its value; a second byte outside
/// 0x40-0xFC gives a code outside the 0x21-0x7E cells (the result is then not a JIS character).
std::uint16_t SjisCharToJis(std::uint16_t code);

/// Shift_JIS to JIS. Every maximal run of two-byte characters (a lead byte and the byte after it,
/// whatever that is) is wrapped in one ESC $ B ... ESC ( B pair; every other byte, half-width
/// katakana and 0x80, 0xA0, 0xFD-0xFF included, is copied unchanged outside any escape. A lead
/// byte that is the last byte of the text is converted with a zero second byte. ESC ( J is never
/// written. Empty input gives empty output.
std::string SjisToJis(std::string_view sjis);

/// JIS to Shift_JIS. Starts in ASCII mode; ESC $ B switches to two-byte mode, ESC ( B to ASCII and
/// ESC ( J to JIS X 0201 Roman (copied like ASCII). Every ESC and the two bytes after it are
/// removed, whether recognised or not (ESC $ @ and ESC ( I leave the mode unchanged); an escape
/// cut off by the end of the text is dropped. In two-byte mode every two bytes form one character
/// whatever their values (a line end included); a last lone byte is paired with a zero. Malformed
/// input never fails: it always gives some bytes.
///
/// For text that SjisToJis made from JIS X 0208 characters (lead bytes up to 0xEF) and single-byte
/// characters other than ESC, JisToSjis gives back the same bytes.
std::string JisToSjis(std::string_view jis);

/// SjisToJis over text that arrives in pieces (a stream read block by block). Feeding the pieces
/// to Convert and then calling Finish gives exactly the bytes SjisToJis gives for the whole text:
/// a two-byte run or a character may straddle two pieces. After a zero byte the text has ended
/// and later pieces are ignored. After Finish the converter starts a new text.
class CSjisToJisConverter {
  public:
    /// The room Convert needs for a piece of `size` bytes; kMaxFinish is the room Finish needs.
    static constexpr std::size_t MaxOutput(std::size_t size) { return 3 * size + 128; }
    static constexpr std::size_t kMaxFinish = 5;

    /// Converts `piece`, appending to `out` (never clears it).
    void Convert(std::string_view piece, std::string& out);
    /// Converts `piece` into the room at `out`, which must hold MaxOutput(piece.size()) bytes
    /// (bytes past the result may be overwritten); returns the end of the result.
    char* Convert(std::string_view piece, char* out);
    /// Ends the text: converts a lead byte still waiting for its second byte (with a zero one) and
    /// closes an open two-byte run. Appends to `out`.
    void Finish(std::string& out);
    /// Finish into the room at `out` (kMaxFinish bytes); returns the end of what it wrote.
    char* Finish(char* out);

  private:
    bool m_bInRun = false;        // ESC $ B written, ESC ( B not yet
    bool m_bPendingLead = false;  // the last piece ended between a lead byte and its second byte
    unsigned char m_nPendingLead = 0;
    bool m_bEnded = false;  // a zero byte ended the text
};

/// JisToSjis over text that arrives in pieces, with the same promise as CSjisToJisConverter: an
/// escape sequence or a two-byte character may straddle two pieces.
class CJisToSjisConverter {
  public:
    /// The room Convert needs for a piece of `size` bytes; kMaxFinish is the room Finish needs.
    static constexpr std::size_t MaxOutput(std::size_t size) { return size + 128; }
    static constexpr std::size_t kMaxFinish = 2;

    /// Converts `piece`, appending to `out` (never clears it).
    void Convert(std::string_view piece, std::string& out);
    /// Converts `piece` into the room at `out`, which must hold MaxOutput(piece.size()) bytes
    /// (bytes past the result may be overwritten); returns the end of the result.
    char* Convert(std::string_view piece, char* out);
    /// Ends the text: a first byte of a two-byte character still waiting is paired with a zero,
    /// an unfinished escape sequence is dropped. Appends to `out`.
    void Finish(std::string& out);
    /// Finish into the room at `out` (kMaxFinish bytes); returns the end of what it wrote.
    char* Finish(char* out);

  private:
    enum class Mode { Ascii, Roman, TwoByte };
    // Where a piece ended inside an escape sequence.
    enum class Escape { None, AfterEsc, AfterDollar, AfterParen, SkipOne };

    Mode m_nMode = Mode::Ascii;
    Escape m_nEscape = Escape::None;
    bool m_bPendingFirst = false;  // two-byte mode: a first byte waits for its second
    unsigned char m_nPendingFirst = 0;
    bool m_bEnded = false;  // a zero byte ended the text
};

}  // namespace tessora
