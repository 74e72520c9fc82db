/*
 * Reads the lists that surround the Al-Mail address format: the address files a profile names, the
 * signature titles and the account folders of a mailbox. Text helpers split values and cut titles
 * by Shift_JIS characters; the functions that take an IFileSystem build a path, fetch the text or
 * INI value and pass it to those helpers. A failed read comes back as false or as an empty list,
 * and telling the user is a separate call left to the caller.
 */
#include "core/mailers/al_mail_profiles.h"

#include <cstddef>

#include "core/files/mailer_paths.h"
#include "core/ini/ini_file.h"
#include "core/mailers/al_mail_address_file.h"
#include "core/text/sjis.h"

namespace tessora {
namespace {

// Splits on whole Shift_JIS characters, so a trail byte equal to the separator does not cut a
// name. With ';', the value ";;a;b;" gives "a" and "b", since a piece is kept only when its end
// lies past its start.
std::vector<std::string> SplitAt(std::string_view value, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // `start` may equal the size after a trailing separator; substr then gives an empty view and
    // the loop ends with start at size + 1. Going any further would make substr throw.
    while (start <= value.size()) {
        // Each search starts at the piece (always on a character boundary, just after a
        // separator), so a long list is split in one pass.
        const std::size_t found = SjisFind(value.substr(start), separator);
        // `found` counts from the current piece, so `start` is added back: in "ab;c;d" the second
        // search starts at 3, finds 1 and ends the piece at 4.
        const std::size_t end = found == std::string_view::npos ? value.size() : start + found;
        if (end > start) {
            pieces.emplace_back(value.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

// Byte length of the first `count` characters of `text` (all of it when it is shorter); a
// double-byte character counts as one.
std::size_t LengthOfCharacters(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (; i < text.size() && count > 0; --count) {
        // A lead byte at the very end, without its second byte, counts as one byte. The result
        // therefore never exceeds the text's size and can be passed to substr.
        i += (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    }
    return i;
}

// Byte length of `text` without its last character; a double-byte character goes whole.
std::size_t LengthWithoutLastCharacter(std::string_view text) {
    // The walk has to start at the front, because a byte seen from the end may be a whole
    // character or the second half of one. `last` holds the start of the character reached most
    // recently; an empty text gives 0.
    std::size_t i = 0;
    std::size_t last = 0;
    while (i < text.size()) {
        last = i;
        i += (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    }
    return last;
}

}  // namespace

std::vector<std::string> SplitMailboxAddressFiles(std::string_view value,
                                                  const std::string& defaultAddressFile) {
    std::vector<std::string> files = SplitAt(value, ';');
    for (std::string& file : files) {
        if (file == "*") {
            file = defaultAddressFile;
        }
    }
    return files;
}

std::vector<std::string> SplitAlMail16AddressFiles(std::string_view value) {
    return SplitAt(value, ' ');
}

// Calls `tryRead` once per piece with the shortest name gathered so far. For "My", "book", "x" it
// tries "My", then "My book"; if that opens, "x" starts a new name. Had "My" opened, "book" would
// have been tried alone. Each gap comes back as a single blank, as the split merges runs of them.
void ReadJoinedAddressFiles(const std::vector<std::string>& pieces,
                            const std::function<bool(const std::string&)>& tryRead) {
    std::string name;
    for (const std::string& piece : pieces) {
        name += piece;
        if (tryRead(name)) {
            name.clear();
        } else {
            name += ' ';
        }
    }
}

std::vector<std::string> ParseSignatureTitles(std::string_view text) {
    std::vector<std::string> titles;
    ForEachAlMailLine(text, [&titles](std::string_view line) {
        // On a line shorter than six bytes substr just returns what there is, so the comparison
        // fails without a length check.
        if (line.substr(0, 6) == "{Begin") {
            // The title runs from the eighth character: after "{Begin" and one more character.
            const std::string_view rest = line.substr(LengthOfCharacters(line, 7));
            // For "{Begin Work}" `rest` is "Work}", whose last character starts at byte 4, leaving
            // "Work". The closing character is not checked, whatever it is.
            titles.emplace_back(rest.substr(0, LengthWithoutLastCharacter(rest)));
        }
    });
    return titles;
}

bool IsAlMail16SignatureSection(std::string_view sectionName) {
    return AsciiStartsWithIgnoreCase(sectionName, "Signature");
}

std::string MailboxIniPath(std::string_view mailboxFolder) {
    return JoinMailerPath(mailboxFolder, "Mailbox.ini");
}

bool ReadMailboxAddressFiles(IFileSystem& fileSystem, std::string_view mailboxFolder,
                             std::vector<std::string>& files) {
    const std::string value = GetPrivateProfileString(fileSystem, "Property", "AddressFile", "",
                                                      MailboxIniPath(mailboxFolder));
    // Assigned even when the value is empty, so entries from an earlier call do not survive a
    // FALSE result.
    files = SplitMailboxAddressFiles(value, JoinMailerPath(mailboxFolder, "Address"));
    return !value.empty();
}

std::string AlMail32SignaturePath(std::string_view mailboxFolder, std::string_view account) {
    return JoinMailerPath(JoinMailerPath(mailboxFolder, account), "Signature");
}

bool ReadAlMail32SignatureTitles(IFileSystem& files, std::string_view mailboxFolder,
                                 std::string_view account, std::vector<std::string>& titles) {
    titles.clear();
    std::string text;
    // The reader opens exactly the path it gets, so a name stored in another letter case has to be
    // resolved first.
    if (!ReadAlMailAddressFileText(
            files, ResolveMailerPath(files, AlMail32SignaturePath(mailboxFolder, account)), text)) {
        return false;
    }
    titles = ParseSignatureTitles(text);
    return true;
}

void FillAlMail32AccountList(IFileSystem& files, AccountList& list, std::string_view mailboxFolder,
                             std::string_view selected) {
    list.SetShown(true);
    list.Clear();
    // No folder is named "": listing it would show the accounts of the folder the editor runs in.
    std::vector<std::string> names;
    if (mailboxFolder.empty() ||
        !ListFolderEntries(files, mailboxFolder, "Account*", &names, nullptr)) {
        return;
    }
    // Resolved once, before the loop, so each account's Account.ini path builds on the folder's
    // real spelling.
    const std::string folder = ResolveMailerPath(files, mailboxFolder);
    for (const std::string& name : names) {
        std::string title =
            GetPrivateProfileString(files, "Property", "Title", "",
                                    JoinMailerPath(JoinMailerPath(folder, name), "Account.ini"));
        int index = list.Add(std::move(title), name);
        // Index 0 is the fallback choice. With Account1 and Account2 listed and "Account2" wanted,
        // Select runs for 0 and then for 1, and the later call decides.
        if (index == 0 || name == selected) {
            list.Select(index);
        }
    }
}

std::string AlMailPrfPath(std::string_view folder) {
    return JoinMailerPath(folder, "AlMail.prf");
}

// The pieces are not file names yet: "My book" arrives as "My" and "book", and
// ReadJoinedAddressFiles has to put them together.
std::vector<std::string> ReadAlMail16AddressPieces(IFileSystem& files, std::string_view folder) {
    return SplitAlMail16AddressFiles(
        GetPrivateProfileString(files, "WinMail", "AddressFile", "", AlMailPrfPath(folder)));
}

bool ReadAlMail16SignatureTitles(IFileSystem& files, std::string_view folder,
                                 std::vector<std::string>& titles) {
    titles.clear();
    CIniFile prf;
    prf.Load(files, AlMailPrfPath(folder));
    const std::vector<std::string> sections = prf.GetSectionNames();
    // Load's outcome is not examined; an unreadable file shows up here as one without sections. A
    // file that has sections but no signatures gives TRUE with no titles.
    if (sections.empty()) {
        return false;
    }
    for (const std::string& section : sections) {
        if (IsAlMail16SignatureSection(section)) {
            titles.push_back(prf.GetString(section, "Title", ""));
        }
    }
    return true;
}

// A hex escape takes in every hex digit that follows, so "\x83" and the "A" after it must stay
// separate literals; joined, they would read as one escape too large for a char.
std::string MissingAddressBookMessage(std::string_view profilePath) {
    // "アドレス帳が見つかりません\n", the path, "\n設定を見直してください"
    std::string text =
        "\x83"
        "A\x83h\x83\x8C\x83X\x92\xA0\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82"
        "\xB9\x82\xF1\n";
    text += profilePath;
    text +=
        "\n\x90\xDD\x92\xE8\x82\xF0\x8C\xA9\x92\xBC\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
        "\xA2";
    return text;
}

void ReportMissingAddressBook(const MailerServices& services, std::string_view profilePath) {
    if (services.ui == nullptr) {
        return;
    }
    services.ui->ShowMessage(MissingAddressBookMessage(profilePath));
    services.ui->PostCommand(kCommandOpenSettings);
}

}  // namespace tessora
