#pragma once
/// The message file in both directions, as pure operations over bytes. The file is Shift_JIS:
/// header lines, the adapter's separator, the body and, with the editor's own signatures, the
/// selected signature text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/header_fields.h"
#include "core/settings/settings_key.h"

namespace tessora {

class CMailer;

/// One line of `bytes` starting at `*pos`: the bytes up to the first LF or CR, without it.
/// A line end is LF, CR LF, or a lone CR (a CR followed by any other byte, which then begins
/// the next line). `*pos` moves past the line end. At the end of `bytes` the line is empty and
/// `*pos` stays at the end. Lines have no length limit.
std::string_view ReadMessageLine(std::string_view bytes, std::size_t* pos);

/// Stores one header line into `fields` by its code: 1 From, 2 To, 3 Subject, 4 Cc, 5 Bcc,
/// 6 Reply-To get the value, 7 selects the signature by the value (SelectSignature), 8 appends
/// the whole unchanged line to the other lines. The value is the text after the first ":"
/// (searched character by character; the whole line without ":") with leading blanks and tabs
/// removed; trailing white space stays. A field given twice keeps the last value. Code 0 and
/// unknown codes change nothing. Codes 1-8 also note the line in m_readLines.
void ApplyHeaderLine(HeaderFields& fields, std::string_view line, int code);

/// Reads a message file. Unless `bodyOnly` is set, lines are read and classified by
/// `mailer.ClassifyHeaderLine` until one gives HEADER_NONE (that line is dropped) and applied
/// to `fields` with ApplyHeaderLine; `fields` is not cleared first (the open clears it). Returns
/// the body: every byte after the last line read, unchanged. An empty file gives no header line
/// and an empty body; a file without an end-of-header line gives an empty body. With `bodyOnly`
/// the whole file is the body and `fields` is untouched.
std::string ReadMessageFile(std::string_view bytes, const CMailer& mailer, bool bodyOnly,
                            HeaderFields& fields);

/// The text with every line end (CR LF, lone LF, lone CR) written as CR LF; other bytes stay.
std::string ToCrLf(std::string_view text);

/// The text of the own signature whose Title equals `title` byte for byte: the first match in
/// the enumeration order of the product key's "Signature" subkey (opened without creating it).
/// std::nullopt when that key, or a matching entry, does not exist; a matching entry without a
/// "Signature" value gives an empty text.
std::optional<std::string> FindOwnSignatureText(const CSettingsKey& product,
                                                std::string_view title);

/// The message file: ComposeHeaderText, the adapter's separator, the body with its line ends
/// written as CR LF (ToCrLf) and, when `signature` is given, CR LF and the signature text
/// exactly as given.
std::string ComposeMessageFile(const HeaderFields& fields, const CMailer& mailer,
                               std::string_view body, const std::optional<std::string>& signature);

/// ComposeMessageFile with the signature the writer appends: only when the adapter's
/// m_nSignatureType is 0, the own signature titled like the selection (FindOwnSignatureText).
std::string WriteMessageFile(const HeaderFields& fields, const CMailer& mailer,
                             std::string_view body, const CSettingsKey& product);

}  // namespace tessora
