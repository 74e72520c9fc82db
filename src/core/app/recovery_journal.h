#pragma once
/// The recovery journal: a copy of the message being typed, written every few seconds, so a
/// crash, a kill or a power cut costs at most a few seconds of typing. A clean exit, Save and
/// Send remove it; the next start on the same message offers it.
///
/// The file is text with lengths, so every field comes back byte for byte in the message's
/// inner encoding (core/app/message_layout.h), whatever bytes it holds:
///
///     TESSORA-JOURNAL 1 LF
///     then items, each "<name> <decimal byte count>" LF, the bytes, LF:
///       Message    the message file's path (Shift_JIS; empty for a new message)
///       Written    seconds since 1970-01-01 UTC, decimal
///       Charset    the message's charset ("Shift_JIS", "UTF-8", "ISO-2022-JP"); the fields
///                  and the body are in its inner encoding (Shift_JIS for ISO-2022-JP)
///       Subject, To, Cc, Bcc, From, Reply-To   the six fields
///       Other      one item per other header line, in their order (may be missing)
///       Signature  the selected signature's title (Shift_JIS)
///       Body       the body, line ends as CR LF
///     END LF
///
/// Parsing refuses a damaged file (cut off, a wrong count, a missing or repeated item, text
/// after END) with a Shift_JIS message, and never reads past the bytes it was given. Items of
/// unknown names are skipped, so a later version may add some.
///
/// Where it goes: beside the message as the hidden file ".<name>.tessora-journal", except for
/// a new message, a message in a temporary folder (a mailer's temporary file, which the mailer
/// may remove) and a message whose folder refuses the file: those go to the state folder
/// ($XDG_STATE_HOME/tessora), under a name made from the message's path, or for a new message
/// "new-<time>-<unique>.tessora-journal".
///
/// Who owns it: the editor that writes a journal, or recovered one or chose to keep it, holds
/// the lock kept in the lock file beside it, "<journal's name>.lock" (core/system/file_locks.h),
/// until it removes the journal or ends. The system lets the lock go when that editor ends in
/// any way, a kill included, so a journal whose lock another process holds is a live
/// editor's and never offered; a lock file nobody holds is what a killed editor left.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/header_fields.h"
#include "core/app/message_layout.h"

namespace tessora {

/// What one journal holds.
struct RecoveryJournal {
    std::string m_strMessagePath;      ///< Shift_JIS; empty for a new message
    std::int64_t m_nWrittenSecs = 0;   ///< seconds since 1970-01-01 UTC
    MessageCharset m_nCharset = MessageCharset::ShiftJis;
    std::string m_strSubject;
    std::string m_strTo;
    std::string m_strCc;
    std::string m_strBcc;
    std::string m_strFrom;
    std::string m_strReplyTo;
    std::vector<std::string> m_otherLines;
    std::string m_strSignature;        ///< the selected title (Shift_JIS)
    std::string m_strBody;             ///< inner encoding, CR LF line ends
};

/// The journal's file bytes.
std::string ComposeJournal(const RecoveryJournal& journal);

/// Reads a journal's bytes. std::nullopt when they are damaged (see above); `error` (may be
/// null) then gets a Shift_JIS sentence saying what is wrong.
std::optional<RecoveryJournal> ParseJournal(std::string_view bytes, std::string* error);

/// The journal's fields as header fields (lines as read empty; the signature selection is
/// the caller's, by m_strSignature).
void JournalToFields(const RecoveryJournal& journal, HeaderFields& fields);
/// The header fields into a journal (all but the path, the time, the charset and the body).
void FieldsToJournal(const HeaderFields& fields, RecoveryJournal& journal);

/// The name every journal ends in.
inline constexpr std::string_view kJournalSuffix = ".tessora-journal";

/// ".<name>.tessora-journal" in the folder of `messagePath` (Shift_JIS, "/" between folders).
std::string JournalBesideMessage(const std::string& messagePath);
/// "<stateFolder>/m-<16 hex digits>.tessora-journal": the digits are a 64-bit FNV-1a hash of
/// the path, so the same message always finds the same name (the journal names its message,
/// so a hash shared by two paths is told apart when it is read).
std::string JournalInStateFolder(const std::string& stateFolder, const std::string& messagePath);
/// "<stateFolder>/new-<writtenSecs>-<unique as 8 hex digits>.tessora-journal".
std::string NewMessageJournal(const std::string& stateFolder, std::int64_t writtenSecs,
                              std::uint32_t unique);
/// "<journal>.lock": the lock file of a journal, beside it.
std::string JournalLockName(const std::string& journalPath);
/// TRUE for a file name (no folder) that NewMessageJournal makes.
bool IsNewMessageJournalName(std::string_view name);
/// TRUE when the message lies directly in one of `temporaryFolders` (Shift_JIS, with or
/// without a trailing "/"): its journal then goes to the state folder.
bool IsInTemporaryFolder(const std::string& messagePath,
                         const std::vector<std::string>& temporaryFolders);

/// When a journal is written: once the user has been idle kIdleMs after an edit, or at once
/// when kEditChars characters have changed since the last write. Times are milliseconds on a
/// monotonic clock.
class CJournalSchedule {
  public:
    static constexpr std::int64_t kIdleMs = 4000;
    static constexpr std::int64_t kEditChars = 200;

    /// `chars` characters were typed, deleted or replaced at `nowMs` (0 counts as 1: any
    /// change of the fields is worth a write).
    void Edit(std::int64_t nowMs, std::int64_t chars);
    /// TRUE while there are edits the last write does not hold.
    bool IsDirty() const { return m_bDirty; }
    /// TRUE when a write is due at `nowMs`.
    bool IsDue(std::int64_t nowMs) const;
    /// When the next write is due; only meaningful while IsDirty().
    std::int64_t DueAtMs() const;
    /// A journal was written (or removed, after Save): nothing is pending.
    void Written();

  private:
    bool m_bDirty = false;
    std::int64_t m_nLastEditMs = 0;
    std::int64_t m_nChars = 0;
};

}  // namespace tessora
