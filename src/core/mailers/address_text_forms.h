#pragma once
/// The two forms of an address entry's text. In the settings store (and in the address book
/// editor's tree) the addresses of one entry are one text separated by commas; in the editor's
/// address field they are shown one per line, lines ending in CR LF.
///
/// Both functions work on Shift_JIS bytes. They look for the single bytes ',', CR and LF only,
/// which are never the second byte of a double-byte character, so a byte search is a search by
/// character.

#include <string>
#include <string_view>

namespace tessora {

/// Stored form to field form. A text without a comma is returned unchanged. Otherwise it is cut
/// at every comma into parts p1 ... pk and the result is p1 CR LF p2 ... CR LF p(k-1), followed
/// by CR LF pk only when pk is not empty: a stored text ending in a comma shows no empty last
/// line. Empty parts in the middle give empty lines; blanks are kept.
///   "x,y" -> "x\r\ny";  "x,y," -> "x\r\ny";  "x,,y" -> "x\r\n\r\ny";  "," -> "".
std::string CommasToLines(std::string_view stored);

/// Field form to stored form. A text without a line feed is returned unchanged. Otherwise every
/// line before a line feed is a part (its CR, when the line ends in CR LF, is not part of it;
/// a bare LF ends a line just the same and takes no character with it); the parts are joined
/// with ",", and the rest after the last line feed is added after a further "," only when it is
/// not empty. So a final line break adds nothing and an empty line gives an empty part.
///   "x\r\ny\r\nz" -> "x,y,z";  "x\r\ny\r\n" -> "x,y";  "x\r\n\r\ny" -> "x,,y";  "\r\n" -> "".
std::string LinesToCommas(std::string_view field);

}  // namespace tessora
