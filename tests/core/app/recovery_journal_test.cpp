// The recovery journal: byte-exact round trips, damaged files refused, the names it goes
// under and when it is written.
#include "core/app/recovery_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tessora {
namespace {

// Builds the message that the round-trip and damage tests share. Its values are picked to upset a
// reader that goes line by line: an empty field, raw bytes in more than one encoding, and texts
// that hold line breaks and words of the format itself. Some damage cases search for the exact
// bytes this sample produces, so a change to the charset or the time here must be carried over
// there.
RecoveryJournal Sample() {
    RecoveryJournal j;
    // The path is Shift_JIS while the subject below is UTF-8, so no single encoding fits all the
    // items. The second byte of "ー" is 0x5B, an ASCII "[".
    j.m_strMessagePath = "/home/u/\x83\x81\x81\x5b\x83\x8b.txt";  // メール.txt
    j.m_nWrittenSecs = 1766400000;
    j.m_nCharset = MessageCharset::Utf8;
    j.m_strSubject = "\xe4\xbb\xb6\xe5\x90\x8d \xf0\x9f\x98\x80";  // 件名 and an emoji
    j.m_strTo = "a@example.com";
    j.m_strCc = "";
    j.m_strBcc = "b@example.com";
    j.m_strFrom = "me@example.com";
    j.m_strReplyTo = "r@example.com";
    // The second entry holds line breaks and an END line inside one value. It must come back as
    // one entry, which works only if the reader goes by the byte count and not by line ends.
    j.m_otherLines = {"X-Foo: 1", "X-Bar: \nEND\n"};
    j.m_strSignature = "\x8e\xa9\x91\xee";  // 自宅
    // Line ends, a stray byte, a NUL and text that looks like the format's own lines.
    j.m_strBody = std::string("line1\r\nEND\n\xff\x80 Body 3\n", 22) + std::string(1, '\0') +
                  "\r\nlast";
    return j;
}

TEST(RecoveryJournalTest, EveryFieldComesBackByteForByte) {
    for (const MessageCharset charset :
         {MessageCharset::ShiftJis, MessageCharset::Utf8, MessageCharset::Iso2022Jp}) {
        RecoveryJournal j = Sample();
        // Only the charset label changes; the texts keep the same bytes. A journal that converted
        // its texts to the named charset would fail the comparisons below.
        j.m_nCharset = charset;
        std::string error;
        const std::optional<RecoveryJournal> back = ParseJournal(ComposeJournal(j), &error);
        ASSERT_TRUE(back.has_value()) << error;
        EXPECT_EQ(back->m_strMessagePath, j.m_strMessagePath);
        EXPECT_EQ(back->m_nWrittenSecs, j.m_nWrittenSecs);
        EXPECT_EQ(back->m_nCharset, charset);
        EXPECT_EQ(back->m_strSubject, j.m_strSubject);
        EXPECT_EQ(back->m_strTo, j.m_strTo);
        EXPECT_EQ(back->m_strCc, j.m_strCc);
        EXPECT_EQ(back->m_strBcc, j.m_strBcc);
        EXPECT_EQ(back->m_strFrom, j.m_strFrom);
        EXPECT_EQ(back->m_strReplyTo, j.m_strReplyTo);
        EXPECT_EQ(back->m_otherLines, j.m_otherLines);
        EXPECT_EQ(back->m_strSignature, j.m_strSignature);
        EXPECT_EQ(back->m_strBody, j.m_strBody);
    }
}

TEST(RecoveryJournalTest, AnEmptyNewMessageRoundTrips) {
    RecoveryJournal j;
    // The caller may pass a null pointer when it does not want the error text.
    const std::optional<RecoveryJournal> back = ParseJournal(ComposeJournal(j), nullptr);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->m_strMessagePath.empty());
    EXPECT_TRUE(back->m_strBody.empty());
    EXPECT_TRUE(back->m_otherLines.empty());
}

TEST(RecoveryJournalTest, ItemsOfALaterVersionAreSkipped) {
    std::string bytes = ComposeJournal(Sample());
    // An item is a name, a byte count, a line end, that many bytes and a closing line end; the 3
    // covers "abc" alone. The reader needs the count to step over a name it does not know.
    bytes.insert(bytes.find("Body "), "X-Later 3\nabc\n");
    const std::optional<RecoveryJournal> back = ParseJournal(bytes, nullptr);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->m_strBody, Sample().m_strBody);
}

TEST(RecoveryJournalTest, DamagedJournalsAreRefusedWithAMessage) {
    const std::string good = ComposeJournal(Sample());
    // This finds the head of the body item. The sample's body text also contains "Body ", but it
    // lies after that head, so the first match is the right one.
    const std::size_t body = good.find("Body ");
    // Each case spoils one thing in a good journal. The version line is 18 bytes long, hence
    // substr(18). The cut at body + 20 keeps the 8-byte head and 12 bytes of text, among them the
    // text's own END line, which must not pass for the end of the journal. The count of twenty
    // nines is beyond 64 bits.
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"another file", "To: a\r\n\r\nhello"},
        {"a later format version", "TESSORA-JOURNAL 2\n" + good.substr(18)},
        {"cut off before END", good.substr(0, good.size() - 4)},
        {"cut off inside END", good.substr(0, good.size() - 1)},
        {"cut off inside the body", good.substr(0, body + 20)},
        {"text after END", good + "x"},
        {"a second END", good + "END\n"},
        {"a count too large", good.substr(0, body) + "Body 999999\n" +
                                  good.substr(good.find('\n', body) + 1)},
        {"a count that overflows", good.substr(0, body) + "Body 99999999999999999999\n"},
        {"a count with a sign", good.substr(0, body) + "Body -1\n"},
        {"no blank before the count", good.substr(0, body) + "Body\n"},
        {"a missing body",
         good.substr(0, body) + "END\n"},
        {"a repeated item", good.substr(0, body) + "To 1\nx\n" + good.substr(body)},
        {"an unknown charset", [&] {
             std::string b = good;
             // Both strings are 15 bytes long, so the count of 5 stays true and the charset name
             // alone is the reason to refuse.
             b.replace(b.find("Charset 5\nUTF-8"), 15, "Charset 5\nEUC-J");
             return b;
         }()},
        {"a time that is no number", [&] {
             std::string b = good;
             // Here too the count still fits: 10 characters, with an "x" among the digits. A
             // number reader that stopped at the "x" would take 17664 for the time.
             b.replace(b.find("Written 10\n"), 21, "Written 10\n17664x0000");
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The text is new for each case, so a message left by an earlier one cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(ParseJournal(c.bytes, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(RecoveryJournalTest, FieldsGoInAndComeOut) {
    HeaderFields fields;
    fields.m_signatures.Add("Home");
    fields.m_signatures.Add("Work");
    // The index counts from 0, so 1 picks "Work". The journal stores the name of the selected
    // signature, not its index.
    fields.m_signatures.Select(1);
    fields.SetSubject("s");
    fields.SetTo("t");
    fields.SetCc("c");
    fields.SetBcc("b");
    fields.SetFrom("f");
    fields.SetReplyTo("r");
    fields.AddOtherLine("X-A: 1");
    RecoveryJournal j;
    FieldsToJournal(fields, j);
    EXPECT_EQ(j.m_strSignature, "Work");
    HeaderFields back;
    // This stands for a line kept from an earlier read. Restoring must empty the list, and must
    // replace fields rather than add to them.
    back.m_readLines.push_back({2, "To: old", "old"});
    JournalToFields(j, back);
    EXPECT_EQ(back.m_strSubject, "s");
    EXPECT_EQ(back.m_strTo, "t");
    EXPECT_EQ(back.m_strCc, "c");
    EXPECT_EQ(back.m_strBcc, "b");
    EXPECT_EQ(back.m_strFrom, "f");
    EXPECT_EQ(back.m_strReplyTo, "r");
    EXPECT_EQ(back.m_otherLines, std::vector<std::string>{"X-A: 1"});
    EXPECT_TRUE(back.m_readLines.empty());
}

TEST(RecoveryJournalTest, Names) {
    EXPECT_EQ(JournalBesideMessage("/home/u/msg.txt"), "/home/u/.msg.txt.tessora-journal");
    // A bare file name has no folder part, and the journal name gets none either; a file in the
    // root folder keeps its single slash.
    EXPECT_EQ(JournalBesideMessage("msg"), ".msg.tessora-journal");
    EXPECT_EQ(JournalBesideMessage("/msg"), "/.msg.tessora-journal");

    const std::string a = JournalInStateFolder("/s/tessora", "/tmp/a");
    EXPECT_EQ(a.substr(0, 13), "/s/tessora/m-");
    // The 13 characters are the folder and "m-", the 16 are a 64-bit hash of the message path in
    // hexadecimal.
    EXPECT_EQ(a.size(), 13 + 16 + kJournalSuffix.size());
    EXPECT_EQ(a, JournalInStateFolder("/s/tessora/", "/tmp/a"));
    EXPECT_NE(a, JournalInStateFolder("/s/tessora", "/tmp/b"));
    // FNV-1a of the empty text is its offset basis.
    EXPECT_EQ(JournalInStateFolder("/s", ""), "/s/m-cbf29ce484222325.tessora-journal");

    EXPECT_EQ(JournalLockName("/m/.msg.tessora-journal"), "/m/.msg.tessora-journal.lock");
    // The last number is padded to eight lower-case hexadecimal digits, 0xab to 000000ab, the form
    // the name check below insists on.
    EXPECT_EQ(NewMessageJournal("/s", 1766400000, 0xab),
              "/s/new-1766400000-000000ab.tessora-journal");
    // A name passes with at least one decimal digit, then exactly eight lower-case hexadecimal
    // digits, and nothing before "new-" or after the suffix.
    const struct {
        const char* name;
        bool isNew;
    } names[] = {
        {"new-1766400000-000000ab.tessora-journal", true},
        {"new-0-ffffffff.tessora-journal", true},
        {"new--000000ab.tessora-journal", false},
        {"new-12-000000a.tessora-journal", false},
        {"new-12-000000AB.tessora-journal", false},
        {"new-1x-000000ab.tessora-journal", false},
        {"new-12-000000ab.tessora-journal.tmp", false},
        {"m-cbf29ce484222325.tessora-journal", false},
        {".new-12-000000ab.tessora-journal.k3j4.tmp", false},
        // A journal's lock file lies beside it in the state folder and is no journal.
        {"new-12-000000ab.tessora-journal.lock", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(IsNewMessageJournalName(n.name), n.isNew) << n.name;

    EXPECT_TRUE(IsInTemporaryFolder("/tmp/neomutt-1", {"/var/x", "/tmp"}));
    EXPECT_TRUE(IsInTemporaryFolder("/tmp/neomutt-1", {"/tmp/"}));
    // Only files directly in a listed folder count, not those in its subfolders. An empty entry in
    // the list matches nothing.
    EXPECT_FALSE(IsInTemporaryFolder("/tmp/sub/neomutt-1", {"/tmp"}));
    EXPECT_FALSE(IsInTemporaryFolder("/home/u/msg", {"/tmp", ""}));
}

TEST(RecoveryJournalTest, ScheduleWritesAfterIdleOrManyCharacters) {
    // Each step: time, characters edited (-1: ask only), whether a write is due then.
    const struct {
        const char* what;
        std::vector<std::tuple<std::int64_t, std::int64_t, bool>> steps;
    } cases[] = {
        {"nothing typed is never due", {{0, -1, false}, {100000, -1, false}}},
        {"idle 4 s after the last key",
         {{0, 1, false}, {3999, -1, false}, {4000, -1, true}}},
        {"each key starts the idle time again",
         {{0, 1, false}, {3000, 1, false}, {6999, -1, false}, {7000, -1, true}}},
        {"200 characters are due at once", {{0, 199, false}, {10, 1, true}}},
        {"a paste of 500 is due at once", {{0, 500, true}}},
        {"a change of no characters counts", {{0, 0, false}, {4000, -1, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CJournalSchedule s;
        for (const auto& [at, chars, due] : c.steps) {
            // Zero is a real edit and must reach the schedule; only -1 skips the call.
            if (chars >= 0)
                s.Edit(at, chars);
            EXPECT_EQ(s.IsDue(at), due) << "at " << at;
            if (s.IsDirty()) {
                // The two methods must agree: while something is unsaved, asking at the time
                // DueAtMs gives must answer yes.
                EXPECT_TRUE(s.IsDue(s.DueAtMs())) << "at " << at;
            }
        }
    }
    CJournalSchedule s;
    s.Edit(0, 300);
    ASSERT_TRUE(s.IsDue(0));
    s.Written();
    EXPECT_FALSE(s.IsDirty());
    EXPECT_FALSE(s.IsDue(100000));
    s.Edit(5, 1);
    EXPECT_FALSE(s.IsDue(5));  // the count starts again after a write
    // The idle time runs from the new edit: 5 + 4000 = 4005.
    EXPECT_EQ(s.DueAtMs(), 4005);
}

}  // namespace
}  // namespace tessora
