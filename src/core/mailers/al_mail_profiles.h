#pragma once
/// Readers of the Al-Mail mailers' own files, apart from the address file format: the address
/// file lists of Mailbox.ini (Al-Mail32) and AlMail.prf (Al-Mail16), the titles in an Al-Mail32
/// account's Signature file and the signature sections of AlMail.prf.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessora {

/// Splits Mailbox.ini's AddressFile value at ";": runs of ";" count as one, empty pieces are
/// skipped, pieces are not trimmed. A piece that is exactly "*" stands for the mailbox's own
/// address file and becomes `defaultAddressFile`. An empty value gives an empty list.
std::vector<std::string> SplitMailboxAddressFiles(std::string_view value,
                                                  const std::string& defaultAddressFile);

/// Splits AlMail.prf's AddressFile value at blanks; runs of blanks count as one.
std::vector<std::string> SplitAlMail16AddressFiles(std::string_view value);

/// Reads AlMail.prf's address files, whose names may contain blanks: the pieces are joined
/// back one by one; after each piece the name gathered so far is handed to `tryRead`, and when
/// that could open it the gathered name starts afresh, otherwise one blank is appended and the
/// next piece joins it. A name that never opens thus absorbs every piece after it.
void ReadJoinedAddressFiles(const std::vector<std::string>& pieces,
                            const std::function<bool(const std::string&)>& tryRead);

/// The titles of an Al-Mail32 Signature file: every line whose first six characters are exactly
/// "{Begin" names a signature; the title is the line from its eighth character on without its
/// last character ("{Begin Work}" gives "Work"; a line too short for that gives ""). Lines end
/// at LF, a CR before it is dropped; all other lines are signature text and are skipped.
std::vector<std::string> ParseSignatureTitles(std::string_view text);

/// TRUE for an AlMail.prf section that holds a signature: its first 9 characters are
/// "Signature", ignoring letter case.
bool IsAlMail16SignatureSection(std::string_view sectionName);

}  // namespace tessora
