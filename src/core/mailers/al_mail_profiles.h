#pragma once
/// Readers of the Al-Mail mailers' own files, apart from the address file format: the address
/// file lists of Mailbox.ini (Al-Mail32) and AlMail.prf (Al-Mail16), the titles in an Al-Mail32
/// account's Signature file and the signature sections of AlMail.prf.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mailers/account_list.h"
#include "core/mailers/mailer_services.h"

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
/// last character, counting a double-byte character as one ("{Begin Work}" gives "Work"; a line too
/// short for that gives ""). Lines end at LF, a CR before it is dropped; all other lines are
/// signature text and are skipped.
std::vector<std::string> ParseSignatureTitles(std::string_view text);

/// TRUE for an AlMail.prf section that holds a signature: its first 9 characters are
/// "Signature", ignoring letter case.
bool IsAlMail16SignatureSection(std::string_view sectionName);

// ---- Files ---------------------------------------------------------------------------------
// Folders and names come from the mailers' data and settings: "\" and "/" both separate
// folders, and a name in another letter case is found (JoinMailerPath, ResolveMailerPath).
// Every file is read through the IFileSystem given.

/// Mailbox.ini of an Al-Mail32 mailbox folder, as a native path.
std::string MailboxIniPath(std::string_view mailboxFolder);

/// The address files listed in Mailbox.ini (section "Property", key "AddressFile", split by
/// SplitMailboxAddressFiles, "*" standing for the folder's own file "Address") into `files`.
/// FALSE, with `files` empty, when the file or the value is missing or empty: the mailbox has
/// no address book. A value of separators only (";;") is a book without files: TRUE and no
/// files. Listed names are used as they are written (a relative name is taken from the current
/// folder, as Al-Mail32 writes full paths).
bool ReadMailboxAddressFiles(IFileSystem& fileSystem, std::string_view mailboxFolder,
                             std::vector<std::string>& files);

/// The path of an Al-Mail32 account's Signature file: mailbox folder + account folder +
/// "Signature", as a native path.
std::string AlMail32SignaturePath(std::string_view mailboxFolder, std::string_view account);

/// The signature titles of that Signature file (ParseSignatureTitles). FALSE when it cannot be
/// opened.
bool ReadAlMail32SignatureTitles(IFileSystem& files, std::string_view mailboxFolder,
                                 std::string_view account, std::vector<std::string>& titles);

/// Fills the account list of an Al-Mail32 mailbox: shows it, empties it, then adds one entry per
/// folder entry matching "Account*" (ListFolderEntries: any letter case, sorted by name), titled
/// with that folder's Account.ini Title (section "Property", empty when missing) and carrying the
/// entry's name. The first entry is selected, and a later one whose name equals `selected`
/// exactly. A mailbox folder that cannot be read, or an empty folder name, leaves the list
/// empty but shown. The current
/// folder of the process is never changed.
void FillAlMail32AccountList(IFileSystem& files, AccountList& list, std::string_view mailboxFolder,
                             std::string_view selected);

/// AlMail.prf in an Al-Mail16 folder, as a native path.
std::string AlMailPrfPath(std::string_view folder);

/// The pieces of AlMail.prf's address file list (section "WinMail", key "AddressFile", split by
/// SplitAlMail16AddressFiles); empty when the file or the value is missing or empty.
std::vector<std::string> ReadAlMail16AddressPieces(IFileSystem& files, std::string_view folder);

/// The titles of AlMail.prf's signature sections (IsAlMail16SignatureSection), in file order,
/// each the section's "Title" (empty when missing). FALSE when the file has no sections at all
/// (or cannot be read).
bool ReadAlMail16SignatureTitles(IFileSystem& files, std::string_view folder,
                                 std::vector<std::string>& titles);

/// The text shown when the mailer's address book list is missing or empty:
/// "アドレス帳が見つかりません\n" + `profilePath` + "\n設定を見直してください".
std::string MissingAddressBookMessage(std::string_view profilePath);

/// Shows MissingAddressBookMessage(profilePath) in a message box and then posts the command
/// that opens the settings dialog (kCommandOpenSettings), through the services' UI (nothing
/// happens without one).
void ReportMissingAddressBook(const MailerServices& services, std::string_view profilePath);

}  // namespace tessora
