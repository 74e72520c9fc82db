/*
 * Turns a message being edited into length-prefixed bytes and back, names the file those bytes go
 * to, and times the next write. Nothing here touches the disk: callers pass bytes, paths and clock
 * readings in and do the reading, writing and locking themselves. For a save, FieldsToJournal
 * fills the header part of a RecoveryJournal, the caller adds path, time, charset and body, and
 * ComposeJournal serialises it; recovery runs ParseJournal and then JournalToFields. The schedule
 * at the end is told of edits and writes and answers from those alone.
 */
#include "core/app/recovery_journal.h"

#include <array>
#include <cstdio>

namespace tessora {
namespace {

// "Tessora のジャーナルではないか、新しい版のジャーナルです。"
constexpr const char* kNotJournal =
    "Tessora \x82\xcc\x83\x57\x83\x83\x81\x5b\x83\x69\x83\x8b\x82\xc5\x82\xcd\x82\xc8\x82\xa2"
    "\x82\xa9\x81\x41\x90\x56\x82\xb5\x82\xa2\x94\xc5\x82\xcc\x83\x57\x83\x83\x81\x5b\x83\x69"
    "\x83\x8b\x82\xc5\x82\xb7\x81\x42";
// "ジャーナルが壊れています"
constexpr const char* kDamaged =
    "\x83\x57\x83\x83\x81\x5b\x83\x69\x83\x8b\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xdc"
    "\x82\xb7";
// "ジャーナルが途中で切れています。"
constexpr const char* kCutOff =
    "\x83\x57\x83\x83\x81\x5b\x83\x69\x83\x8b\x82\xaa\x93\x72\x92\x86\x82\xc5\x90\xd8\x82\xea"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42";
// "。"
constexpr const char* kPeriod = "\x81\x42";

// The version digit is part of the compared prefix, so a journal with another number is refused as
// kNotJournal before any item is read.
constexpr std::string_view kMagic = "TESSORA-JOURNAL 1\n";
constexpr std::string_view kEnd = "END\n";

// The single-valued items in the order they are written; Other may repeat.
enum Item { kMessage, kWritten, kCharset, kSubject, kTo, kCc, kBcc, kFrom, kReplyTo,
            kSignature, kBody, kItemCount };
// Indexed by Item, so the two lists must keep the same order; a name out of place would file
// values under the wrong field.
constexpr std::array<std::string_view, kItemCount> kNames = {
    "Message", "Written", "Charset", "Subject", "To", "Cc", "Bcc", "From", "Reply-To",
    "Signature", "Body"};
constexpr std::string_view kOther = "Other";

// The count covers the value alone, not the LF after it: "To" with "a@b" gives "To 3", LF, "a@b",
// LF. Because the reader goes by the count, a value may itself hold line ends or the text "END".
void Put(std::string& out, std::string_view name, std::string_view value) {
    out += name;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out += value;
    out += '\n';
}

bool ParseDecimal(std::string_view text, std::uint64_t max, std::uint64_t* value) {
    // Nineteen digits is the longest length that cannot wrap: 9999999999999999999 still fits 64
    // unsigned bits, while some twenty-digit numbers do not.
    if (text.empty() || text.size() > 19)
        return false;
    std::uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > max)
        return false;
    *value = v;
    return true;
}

bool Fail(std::string* error, std::string text) {
    if (error != nullptr)
        *error = std::move(text);
    return false;
}

bool Damaged(std::string* error, std::string_view what) {
    return Fail(error, std::string(kDamaged) + " (" + std::string(what) + ")" + kPeriod);
}

std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte from 0x80 up would be sign-extended, flip
        // the upper bits of the hash and give the same path another journal name.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Fills from the right, four bits per digit, with leading zeros: 42 with 8 digits is "0000002a".
// Bits that do not fit into `digits` are dropped.
std::string Hex(std::uint64_t value, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 15];
        value >>= 4;
    }
    return text;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

std::string ComposeJournal(const RecoveryJournal& j) {
    std::string out(kMagic);
    out.reserve(kMagic.size() + j.m_strBody.size() + j.m_strMessagePath.size() + 256);
    Put(out, kNames[kMessage], j.m_strMessagePath);
    // A negative time is written as 0, since ParseDecimal takes digits only and a "-" would make
    // the whole journal unreadable.
    Put(out, kNames[kWritten], std::to_string(j.m_nWrittenSecs < 0 ? 0 : j.m_nWrittenSecs));
    Put(out, kNames[kCharset], MessageCharsetName(j.m_nCharset));
    Put(out, kNames[kSubject], j.m_strSubject);
    Put(out, kNames[kTo], j.m_strTo);
    Put(out, kNames[kCc], j.m_strCc);
    Put(out, kNames[kBcc], j.m_strBcc);
    Put(out, kNames[kFrom], j.m_strFrom);
    Put(out, kNames[kReplyTo], j.m_strReplyTo);
    for (const std::string& line : j.m_otherLines)
        Put(out, kOther, line);
    Put(out, kNames[kSignature], j.m_strSignature);
    Put(out, kNames[kBody], j.m_strBody);
    out += kEnd;
    return out;
}

std::optional<RecoveryJournal> ParseJournal(std::string_view bytes, std::string* error) {
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        Fail(error, kNotJournal);
        return std::nullopt;
    }
    RecoveryJournal j;
    std::array<bool, kItemCount> seen{};
    std::string_view rest = bytes.substr(kMagic.size());
    for (;;) {
        // The whole remainder has to equal the end mark, so END counts only as the very last
        // bytes. With anything after it, the line "END" is taken as an item head, has no blank and
        // is refused below.
        if (rest == kEnd)
            break;
        const std::size_t nl = rest.find('\n');
        // Also reached when nothing is left after a complete item, which is how a file that lost
        // its END line shows up.
        if (nl == std::string_view::npos) {
            Fail(error, kCutOff);
            return std::nullopt;
        }
        const std::string_view head = rest.substr(0, nl);
        const std::size_t blank = head.find(' ');
        std::uint64_t count = 0;
        if (blank == std::string_view::npos || blank == 0 ||
            !ParseDecimal(head.substr(blank + 1), rest.size(), &count)) {
            if (head == kEnd.substr(0, 3))  // END followed by more bytes
                Damaged(error, "END");
            else
                Damaged(error, head.substr(0, 32));
            return std::nullopt;
        }
        const std::string_view name = head.substr(0, blank);
        rest.remove_prefix(nl + 1);
        // The value and its closing LF must both be there. The limit given to ParseDecimal keeps
        // `count` no larger than the bytes left at that point, so adding 1 cannot wrap.
        if (count + 1 > rest.size()) {
            Fail(error, kCutOff);
            return std::nullopt;
        }
        // A count that is too small or too large normally lands on some other byte here, which
        // exposes it before the value is used.
        if (rest[count] != '\n') {
            Damaged(error, name);
            return std::nullopt;
        }
        const std::string_view value = rest.substr(0, count);
        rest.remove_prefix(count + 1);

        // Tested before the lookup because this item may repeat and may be absent, so it has no
        // entry in `seen`.
        if (name == kOther) {
            j.m_otherLines.emplace_back(value);
            continue;
        }
        std::size_t item = 0;
        while (item < kItemCount && kNames[item] != name)
            ++item;
        if (item == kItemCount)
            continue;  // an item of a later version
        if (seen[item]) {
            Damaged(error, name);
            return std::nullopt;
        }
        seen[item] = true;
        switch (item) {
            case kMessage:
                j.m_strMessagePath = std::string(value);
                break;
            case kWritten: {
                std::uint64_t secs = 0;
                // The INT64_MAX limit keeps the cast to the signed member from overflowing.
                if (!ParseDecimal(value, static_cast<std::uint64_t>(INT64_MAX), &secs)) {
                    Damaged(error, name);
                    return std::nullopt;
                }
                j.m_nWrittenSecs = static_cast<std::int64_t>(secs);
                break;
            }
            case kCharset:
                // Compared with exact letter case; "auto" is refused too, since a journal records
                // a settled charset and not a choice.
                if (value == kCharsetShiftJis) {
                    j.m_nCharset = MessageCharset::ShiftJis;
                } else if (value == kCharsetUtf8) {
                    j.m_nCharset = MessageCharset::Utf8;
                } else if (value == kCharsetIso2022Jp) {
                    j.m_nCharset = MessageCharset::Iso2022Jp;
                } else {
                    Damaged(error, name);
                    return std::nullopt;
                }
                break;
            case kSubject: j.m_strSubject = std::string(value); break;
            case kTo: j.m_strTo = std::string(value); break;
            case kCc: j.m_strCc = std::string(value); break;
            case kBcc: j.m_strBcc = std::string(value); break;
            case kFrom: j.m_strFrom = std::string(value); break;
            case kReplyTo: j.m_strReplyTo = std::string(value); break;
            case kSignature: j.m_strSignature = std::string(value); break;
            case kBody: j.m_strBody = std::string(value); break;
            default: break;
        }
    }
    // An empty field still needs its item ("Cc 0", LF, LF). The first one missing in Item order is
    // named in the error.
    for (std::size_t item = 0; item < kItemCount; ++item) {
        if (!seen[item]) {
            Damaged(error, kNames[item]);
            return std::nullopt;
        }
    }
    return j;
}

void JournalToFields(const RecoveryJournal& j, HeaderFields& fields) {
    fields.ClearHeaderFields();
    fields.SetSubject(j.m_strSubject);
    fields.SetTo(j.m_strTo);
    fields.SetCc(j.m_strCc);
    fields.SetBcc(j.m_strBcc);
    fields.SetFrom(j.m_strFrom);
    fields.SetReplyTo(j.m_strReplyTo);
    fields.m_otherLines = j.m_otherLines;
}

// Leaves the path, time, charset and body of `j` as they were, so the caller must set those before
// ComposeJournal.
void FieldsToJournal(const HeaderFields& fields, RecoveryJournal& j) {
    j.m_strSubject = fields.m_strSubject;
    j.m_strTo = fields.m_strTo;
    j.m_strCc = fields.m_strCc;
    j.m_strBcc = fields.m_strBcc;
    j.m_strFrom = fields.m_strFrom;
    j.m_strReplyTo = fields.m_strReplyTo;
    j.m_otherLines = fields.m_otherLines;
    j.m_strSignature = fields.GetSelectedSignature();
}

// "/home/t/a.txt" gives "/home/t/.a.txt.tessora-journal"; a path without "/" gives a relative
// name.
std::string JournalBesideMessage(const std::string& messagePath) {
    // "/" is never the second byte of a Shift_JIS character, so the last one ends the folder.
    const std::size_t slash = messagePath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : messagePath.substr(0, slash + 1);
    const std::string name =
        slash == std::string::npos ? messagePath : messagePath.substr(slash + 1);
    return folder + "." + name + std::string(kJournalSuffix);
}

// The hash runs over the path's exact bytes, so two spellings of one path get different names.
std::string JournalInStateFolder(const std::string& stateFolder, const std::string& messagePath) {
    return WithSlash(stateFolder) + "m-" + Hex(Fnv1a64(messagePath), 16) +
           std::string(kJournalSuffix);
}

std::string NewMessageJournal(const std::string& stateFolder, std::int64_t writtenSecs,
                              std::uint32_t unique) {
    // The time is kept from going negative because IsNewMessageJournalName expects digits up to
    // the first "-". Time 1700000000 and unique 42 give "new-1700000000-0000002a.tessora-journal".
    return WithSlash(stateFolder) + "new-" + std::to_string(writtenSecs < 0 ? 0 : writtenSecs) +
           "-" + Hex(unique, 8) + std::string(kJournalSuffix);
}

std::string JournalLockName(const std::string& journalPath) {
    return journalPath + ".lock";
}

bool IsNewMessageJournalName(std::string_view name) {
    // The size test ensures something lies between prefix and suffix, so the lengths subtracted
    // below cannot wrap. A lock file's name ends in ".lock" and fails the suffix test.
    if (name.substr(0, 4) != "new-" || name.size() <= 4 + kJournalSuffix.size() ||
        name.substr(name.size() - kJournalSuffix.size()) != kJournalSuffix)
        return false;
    const std::string_view middle = name.substr(4, name.size() - 4 - kJournalSuffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || middle.size() - dash - 1 != 8)
        return false;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        const char c = middle[i];
        const bool digit = c >= '0' && c <= '9';
        const bool hex = digit || (c >= 'a' && c <= 'f');
        if (i == dash)
            continue;
        // Decimal digits before the dash, lower-case hex after it, as Hex writes them; a second
        // dash fails as a non-hex character.
        if (i < dash ? !digit : !hex)
            return false;
    }
    return true;
}

bool IsInTemporaryFolder(const std::string& messagePath,
                         const std::vector<std::string>& temporaryFolders) {
    const std::size_t slash = messagePath.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::string folder = messagePath.substr(0, slash + 1);
    // An empty entry is skipped because WithSlash would turn it into "/" and match messages in the
    // root folder. The comparison is of plain bytes and whole folders: "/tmp" does not cover
    // "/tmp/a/x.txt".
    for (const std::string& temp : temporaryFolders)
        if (!temp.empty() && WithSlash(temp) == folder)
            return true;
    return false;
}

void CJournalSchedule::Edit(std::int64_t nowMs, std::int64_t chars) {
    m_bDirty = true;
    // Each edit restarts the idle wait: edits at 0 and 3000 ms make the write due at 7000. The
    // character count keeps steady typing from postponing it for ever.
    m_nLastEditMs = nowMs;
    m_nChars += chars > 0 ? chars : 1;
}

bool CJournalSchedule::IsDue(std::int64_t nowMs) const {
    return m_bDirty && (m_nChars >= kEditChars || nowMs - m_nLastEditMs >= kIdleMs);
}

std::int64_t CJournalSchedule::DueAtMs() const {
    // Past the character limit this is the time of the last edit, already reached, so a caller
    // waiting for it need not wait.
    return m_nChars >= kEditChars ? m_nLastEditMs : m_nLastEditMs + kIdleMs;
}

void CJournalSchedule::Written() {
    // The last edit time stays; IsDue ignores it until the next Edit sets the dirty flag and a new
    // time.
    m_bDirty = false;
    m_nChars = 0;
}

}  // namespace tessora
