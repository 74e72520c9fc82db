// Reading and writing message files. The tables follow the documented round trips of the
// general mailer; the other cases cover the adapters' separators and signature lines.

#include "core/app/message_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mailers/mailer_factory.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

using testing::FakeServices;

const std::string kNone = "(\x96\xB3\x82\xB5)";  // (無し)

TEST(ReadMessageLineTest, LineEndsAndPositions) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;  // successive lines until the end is reached
    };
    // In "a\r\r\nb" the first CR ends "a", the second belongs to a CR LF that ends an empty line,
    // and "b" follows. In the last row a lead byte stands before each line end; the line end still
    // counts and is not swallowed as a second byte.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\r\nb", {"a", "", "b"}},  // a lone CR keeps the byte after it
        {"\n\n", {"", ""}},
        {"x\r", {"x"}},
        {"\x83\n\x83\r", {"\x83", "\x83"}},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        std::vector<std::string> got;
        // The position ends the loop, not an empty result: "\n\n" gives two empty lines before its
        // end is reached.
        while (pos < c.bytes.size()) {
            got.emplace_back(ReadMessageLine(c.bytes, &pos));
        }
        EXPECT_EQ(got, c.lines) << c.bytes;
        EXPECT_EQ(ReadMessageLine(c.bytes, &pos), "") << "at the end the line is empty";
        EXPECT_EQ(pos, c.bytes.size());
    }
    // A line of 1 MiB must come back whole, so reading may not depend on a line buffer of fixed
    // size.
    const std::string longLine(1 << 20, 'x');
    std::size_t pos = 0;
    EXPECT_EQ(ReadMessageLine(longLine + "\r\nrest", &pos).size(), longLine.size());
}

// The caller passes the code already found for the line, so these calls test how the value is cut
// out, not how a name is recognized.
TEST(ApplyHeaderLineTest, ValuesOfEachCode) {
    HeaderFields f;
    f.m_signatures.Add("Home");
    f.m_signatures.Add("work2");
    f.m_signatures.Add("Work");
    // Blanks and tabs between the colon and the value are dropped, while those at the end stay:
    // the value is "me@x " with its last space.
    ApplyHeaderLine(f, "From:\t \tme@x ", HEADER_FROM);
    ApplyHeaderLine(f, "To: a", HEADER_TO);
    ApplyHeaderLine(f, "To: b:c", HEADER_TO);  // the last one wins; only the first ":" splits
    ApplyHeaderLine(f, "SUBJECT: abc  ", HEADER_SUBJECT);
    ApplyHeaderLine(f, "Cc:", HEADER_CC);
    // The colon after "Bcc" splits the line; the one after 0x83 is a second byte and stays in the
    // value.
    ApplyHeaderLine(f, "Bcc: \x83:x", HEADER_BCC);
    ApplyHeaderLine(f, "Reply-To : r", HEADER_REPLY_TO);
    // Titles are tried in list order, by prefix and without regard to ASCII case: "WORK" fails on
    // "Home", meets "work2" and stops there, before the closer "Work".
    ApplyHeaderLine(f, "X-ALMail-Signature: WORK", HEADER_SIGNATURE);
    // An other line is kept whole, with its name and both blanks, so that writing can give it back
    // unchanged.
    ApplyHeaderLine(f, "X-Foo:  1", HEADER_OTHER);
    ApplyHeaderLine(f, "ignored", HEADER_NONE);
    EXPECT_EQ(f.m_strFrom, "me@x ");
    EXPECT_EQ(f.m_strTo, "b:c");
    EXPECT_EQ(f.m_strSubject, "abc  ");
    EXPECT_EQ(f.m_strCc, "");
    EXPECT_EQ(f.m_strBcc, "\x83:x");
    EXPECT_EQ(f.m_strReplyTo, "r");
    EXPECT_EQ(f.GetSelectedSignature(), "work2");
    EXPECT_EQ(f.m_otherLines, std::vector<std::string>{"X-Foo:  1"});

    // The value of a line without ":" is the whole line; the colon inside a double-byte
    // character does not split.
    ApplyHeaderLine(f, "  no colon", HEADER_SUBJECT);
    // Leading blanks are dropped even when there is no colon to start from.
    EXPECT_EQ(f.m_strSubject, "no colon");
    ApplyHeaderLine(f, "\x83:x", HEADER_TO);
    EXPECT_EQ(f.m_strTo, "\x83:x");
}

// Only To, Subject and the other lines are compared as fields; From, Cc, Bcc and Reply-To are
// checked through the written text.
struct RoundTrip {
    const char* what;
    std::string file;
    std::string to, subject;
    std::vector<std::string> other;
    std::string body;
    std::string written;
};

TEST(MessageFileTest, GeneralMailerRoundTrips) {
    // To is written even when empty, the other fields only when they hold text, so the empty file
    // becomes "To: \r\n\r\n". "X-ALMail-Stat" is too short for the Status group but still has the
    // "X-ALMail-" prefix, so it moves above To, while "X-ALMail" and the lower-case name stay
    // below.
    const RoundTrip cases[] = {
        {"plain",
         "To: a\r\nSubject: s\r\nX-Foo: 1\r\n\r\nhello",
         "a",
         "s",
         {"X-Foo: 1"},
         "hello",
         "To: a\r\nSubject: s\r\nX-Foo: 1\r\n\r\nhello"},
        {"names in any case", "SUBJECT: x\r\n\r\n", "", "x", {}, "", "To: \r\nSubject: x\r\n\r\n"},
        {"last To wins", "To: a\r\nTo: b\r\n\r\n", "b", "", {}, "", "To: b\r\n\r\n"},
        {"trailing blanks stay",
         "Subject: abc  \r\n\r\n",
         "",
         "abc  ",
         {},
         "",
         "To: \r\nSubject: abc  \r\n\r\n"},
        {"folded line stays apart",
         "Subject: long\r\n continued\r\nTo: a\r\n\r\n",
         "a",
         "long",
         {" continued"},
         "",
         "To: a\r\nSubject: long\r\n continued\r\n\r\n"},
        {"empty file", "", "", "", {}, "", "To: \r\n\r\n"},
        {"no end of header", "To: a\r\nX-A: 1", "a", "", {"X-A: 1"}, "", "To: a\r\nX-A: 1\r\n\r\n"},
        {"LF only file, body line ends",
         "To: a\n\nl1\nl2\rl3\r\n",
         "a",
         "",
         {},
         "l1\nl2\rl3\r\n",
         "To: a\r\n\r\nl1\r\nl2\r\nl3\r\n"},
        {"regrouping",
         "X-B: 2\r\nX-ALMail-Foo: f\r\nFrom: me\r\nX-ALMail-Status: 1\r\nCc: c\r\n"
         "X-ALMail-Status2: 2\r\nReply-To: r\r\nBcc: b\r\nTo: t\r\n\r\n",
         "t",
         "",
         {"X-B: 2", "X-ALMail-Foo: f", "X-ALMail-Status: 1", "X-ALMail-Status2: 2"},
         "",
         "X-ALMail-Status: 1\r\nX-ALMail-Status2: 2\r\nX-ALMail-Foo: f\r\nFrom: me\r\n"
         "To: t\r\nCc: c\r\nBcc: b\r\nReply-To: r\r\nX-B: 2\r\n\r\n"},
        {"prefixes are case-sensitive and need their length",
         "x-almail-status: 1\r\nX-ALMail\r\nX-ALMail-Stat\r\n\r\n",
         "",
         "",
         {"x-almail-status: 1", "X-ALMail", "X-ALMail-Stat"},
         "",
         "X-ALMail-Stat\r\nTo: \r\nx-almail-status: 1\r\nX-ALMail\r\n\r\n"},
    };
    FakeServices fakes;
    auto normal = CreateMailer(100, fakes.Bundle());
    for (const RoundTrip& c : cases) {
        // Reading does not clear the fields, so with shared ones the "empty file" case would still
        // show a To from a case before it.
        HeaderFields fields;
        const std::string body = ReadMessageFile(c.file, *normal, false, fields);
        EXPECT_EQ(fields.m_strTo, c.to) << c.what;
        EXPECT_EQ(fields.m_strSubject, c.subject) << c.what;
        EXPECT_EQ(fields.m_otherLines, c.other) << c.what;
        EXPECT_EQ(body, c.body) << c.what;
        // With std::nullopt no own signature text is appended, so the written text ends with the
        // body.
        EXPECT_EQ(ComposeMessageFile(fields, *normal, body, std::nullopt), c.written) << c.what;
    }
}

TEST(MessageFileTest, BodyOnlyTakesTheWholeFileAndLeavesFields) {
    FakeServices fakes;
    auto normal = CreateMailer(100, fakes.Bundle());
    HeaderFields fields;
    fields.SetTo("kept");
    const std::string file = "To: a\r\n\r\nbody\r\n";
    // With true the empty line does not end a header: the text comes back with its To line in it,
    // and the fields are not touched.
    EXPECT_EQ(ReadMessageFile(file, *normal, true, fields), file);
    EXPECT_EQ(fields.m_strTo, "kept");
}

TEST(MessageFileTest, Denshin8SeparatorInBothDirections) {
    FakeServices fakes;
    auto d8 = CreateMailer(3, fakes.Bundle());
    HeaderFields fields;
    // Exactly eight dashes end the header for this mailer. The line of nine is an ordinary other
    // line and is written back above the separator, and the empty line further down is just body
    // text.
    std::string body =
        ReadMessageFile("To: a\r\n---------\r\n--------\r\nline\r\n\r\nmore", *d8, false, fields);
    EXPECT_EQ(fields.m_otherLines, std::vector<std::string>{"---------"});
    EXPECT_EQ(body, "line\r\n\r\nmore");
    EXPECT_EQ(ComposeMessageFile(fields, *d8, body, std::nullopt),
              "To: a\r\n---------\r\n--------\r\nline\r\n\r\nmore");

    HeaderFields other;
    // The first separator met ends the header, so dashes that follow an empty line belong to the
    // body.
    body = ReadMessageFile("To: b\r\n\r\n--------\r\nx", *d8, false, other);
    EXPECT_EQ(body, "--------\r\nx") << "an empty line ends the header too";
    // The separator written is the dashes even though this file was read with an empty line, and
    // it is written for an empty body too.
    EXPECT_EQ(ComposeMessageFile(other, *d8, "", std::nullopt), "To: b\r\n--------\r\n");
}

TEST(MessageFileTest, AlMail32SignatureLineSelectsAndIsWrittenAfresh) {
    FakeServices fakes;
    auto a32 = CreateMailer(2, fakes.Bundle());
    a32->m_nSignatureType = 1;
    HeaderFields fields;
    for (const char* title : {"Home", "work2", "Work", "(\x96\xB3\x82\xB5)"}) {
        fields.m_signatures.Add(title);
    }
    fields.m_signatures.Select(0);
    // The value "work" selects "work2", the first title with that prefix. The line is not kept
    // among the other lines; if it were, writing would give two signature lines.
    const std::string body = ReadMessageFile(
        "X-ALMail-Status: r\r\nX-ALMail-Signature: work\r\nTo: a\r\n\r\nb", *a32, false, fields);
    EXPECT_EQ(fields.GetSelectedSignature(), "work2");
    EXPECT_EQ(fields.m_otherLines, std::vector<std::string>{"X-ALMail-Status: r"});
    EXPECT_EQ(ComposeMessageFile(fields, *a32, body, std::nullopt),
              "X-ALMail-Status: r\r\nX-ALMail-Signature: work2\r\nTo: a\r\n\r\nb");

    // No title begins with the value: the selection stays; the user's later choice is written.
    ReadMessageFile("X-ALMail-Signature: zzz\r\n\r\n", *a32, false, fields);
    // The second read went into the same fields and named neither To nor a Status line, so both
    // values from the first read are still expected below.
    EXPECT_EQ(fields.GetSelectedSignature(), "work2");
    // The signature line follows the selection at the time of writing, not the text that was read.
    fields.m_signatures.Select(2);
    EXPECT_EQ(ComposeHeaderText(fields, *a32),
              "X-ALMail-Status: r\r\nX-ALMail-Signature: Work\r\nTo: a\r\n");

    // With own signatures the line always names (無し).
    a32->m_nSignatureType = 0;
    EXPECT_EQ(ComposeHeaderText(fields, *a32),
              "X-ALMail-Status: r\r\nX-ALMail-Signature: " + kNone + "\r\nTo: a\r\n");
}

TEST(MessageFileTest, AlMail16KeepsTheReadSignatureLineAsAnOtherLine) {
    FakeServices fakes;
    auto a16 = CreateMailer(1, fakes.Bundle());
    HeaderFields fields;
    const std::string body = ReadMessageFile(
        "X-ALMail-Signature: A\r\nX-ALMail-Status: s\r\nTo: t\r\n\r\n", *a16, false, fields);
    // This mailer writes its own signature line behind the Status lines and treats the one it read
    // as any X-ALMail- line, so the file gains one with each round of reading and writing.
    EXPECT_EQ(ComposeMessageFile(fields, *a16, body, std::nullopt),
              "X-ALMail-Status: s\r\nX-ALMail-Signature: " + kNone +
                  "\r\nX-ALMail-Signature: A\r\nTo: t\r\n\r\n");
}

TEST(MessageFileTest, LineBreaksInFieldsCannotAddHeaderLines) {
    FakeServices fakes;
    auto normal = CreateMailer(100, fakes.Bundle());
    HeaderFields f;
    // Without folding, the text after the break would be read back as a Bcc line. CR LF becomes
    // one space, so "b\r\n\r\n" ends in two; "\n\r" counts as two breaks and gives two as well.
    f.SetSubject("a\r\nBcc: evil@x");
    f.SetTo("t1\nt2");
    f.SetCc("c1\rc2");
    f.SetBcc("b\r\n\r\n");
    f.SetFrom("\nme");
    f.SetReplyTo("r\n\rs");
    EXPECT_EQ(ComposeHeaderText(f, *normal),
              "From:  me\r\nTo: t1 t2\r\nSubject: a Bcc: evil@x\r\nCc: c1 c2\r\nBcc: b  \r\n"
              "Reply-To: r  s\r\n");
}

TEST(MessageFileTest, OtherLinesCannotEndTheHeaderEarly) {
    FakeServices fakes;
    auto a32 = CreateMailer(2, fakes.Bundle());
    HeaderFields f;
    f.SetTo("t");
    f.AddOtherLine("X-ALMail-Foo: 1");
    // Written out, this empty line would end the header and turn To and the lines after it into
    // body text, so it is left out of the file.
    f.AddOtherLine("");  // as an edited list of lines may hold
    f.AddOtherLine("X-ALMail-Bar: 2\nFrom: x");
    // The line end inside the value folds to a space, which is why the expected line reads
    // "X-Last: 3 " before its real CR LF.
    f.AddOtherLine("X-Last: 3\r\n");
    const std::string file = ComposeMessageFile(f, *a32, "body", std::nullopt);
    EXPECT_EQ(file, "X-ALMail-Signature: " + kNone +
                        "\r\nX-ALMail-Foo: 1\r\nX-ALMail-Bar: 2 From: x\r\nTo: t\r\n"
                        "X-Last: 3 \r\n\r\nbody");
    HeaderFields back;
    // Reading the file back shows that the header ends only where it should: the body is whole and
    // To is still found.
    EXPECT_EQ(ReadMessageFile(file, *a32, false, back), "body");
    EXPECT_EQ(back.m_strTo, "t");
}

TEST(ToCrLfTest, EveryLineEndBecomesCrLf) {
    // "\n\r\r\n\r" holds an LF, a lone CR, a CR LF pair and a lone CR: four line ends, so four CR
    // LF. A pair must count as one, or text already in CR LF would grow each time it is written.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a", "a"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"\n\r\r\n\r", "\r\n\r\n\r\n\r\n"},
        {"\x83\x0a", "\x83\r\n"},  // line-end bytes never occur inside a double-byte character
        // Text already in CR LF is kept in runs; a lone CR or LF inside or after one still
        // becomes CR LF.
        {"a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"x\r\n\r", "x\r\n\r\n"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ToCrLf(in), out);
    }
}

// Store and Write meet only in the settings store, each opening the product key anew. GoogleTest
// builds a new fixture for each test, so no entries carry over between tests.
class OwnSignatureTest : public ::testing::Test {
  protected:
    void Store(std::vector<std::pair<std::string, std::string>> entries) {
        CSettingsRootKey root = OpenProductKey(store);
        // Recreating the key drops the earlier list. Otherwise the last step of the first test
        // would still find the "Home" stored before it.
        CSettingsKey list = root.RecreateSubKey("Signature");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            CSettingsKey entry = list.CreateSubKey(EntryKeyName(kSignatureKey, i));
            entry.SetString("Title", entries[i].first);
            entry.SetString("Signature", entries[i].second);
        }
    }
    // The selected title is put straight into the selector, so it need not exist in the store.
    // Type 0 means own signatures, whose text is looked up there; type 1 leaves signatures to the
    // mailer.
    std::string Write(const char* selected, DWORD signatureType) {
        FakeServices fakes;
        auto normal = CreateMailer(100, fakes.Bundle());
        normal->m_nSignatureType = signatureType;
        HeaderFields f;
        f.m_signatures.Add(selected);
        f.m_signatures.Select(0);
        CSettingsRootKey root = OpenProductKey(store);
        // WriteMessageFile finds the signature text itself through the root key, where
        // ComposeMessageFile takes it as an argument.
        return WriteMessageFile(f, *normal, "body", root);
    }
    CMemorySettingsStore store;
};

TEST_F(OwnSignatureTest, AppendsTheStoredTextWhoseTitleMatchesExactly) {
    EXPECT_EQ(Write("Home", 0), "To: \r\n\r\nbody") << "no Signature key";
    // "home" is passed over because case counts, and the first of the two "Home" entries wins. A
    // CR LF is put between "body" and the text, whose own lone LF stays, although one in the body
    // would become CR LF.
    Store({{"home", "lower"}, {"Home", "--\r\nH\n"}, {"Home", "second"}});
    EXPECT_EQ(Write("Home", 0), "To: \r\n\r\nbody\r\n--\r\nH\n") << "text exactly as stored";
    EXPECT_EQ(Write("Home", 1), "To: \r\n\r\nbody") << "the mailer supplies signatures";
    Store({{"home", "lower"}});
    EXPECT_EQ(Write("Home", 0), "To: \r\n\r\nbody");
}

TEST_F(OwnSignatureTest, EnumerationOrderDecidesBetweenEqualTitles) {
    // Sig10 enumerates before Sig2.
    CSettingsRootKey root = OpenProductKey(store);
    // The entries are named by hand because Store numbers them from 0. Sig2 is created first, so
    // that going by creation order would give the wrong text.
    CSettingsKey list = root.CreateSubKey("Signature");
    CSettingsKey two = list.CreateSubKey("Sig2");
    two.SetString("Title", "T");
    two.SetString("Signature", "from Sig2");
    CSettingsKey ten = list.CreateSubKey("Sig10");
    ten.SetString("Title", "T");
    ten.SetString("Signature", "from Sig10");
    EXPECT_EQ(FindOwnSignatureText(root, "T"), std::optional<std::string>("from Sig10"));
    // Case counts in this lookup, unlike in choosing a title from a signature header line.
    EXPECT_EQ(FindOwnSignatureText(root, "t"), std::nullopt);
    // A default-constructed key stands for no settings at all and gives no text.
    EXPECT_EQ(FindOwnSignatureText(CSettingsKey(), "T"), std::nullopt);
}

}  // namespace
}  // namespace tessora
