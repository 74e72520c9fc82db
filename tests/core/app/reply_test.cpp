// Reply preparation: the subject table, the choice of To, the emptied fields and quoting.

#include "core/app/reply.h"

#include <gtest/gtest.h>

#include "core/app/mail_mode.h"
#include "core/app/message_file.h"
#include "core/mailers/mailer_factory.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

// The title is removed before the prefix is considered: "[list] Re: Hello" loses "[list]" and its
// blank, then already starts with "Re:" and gets no second one. Only the first bracket goes, and
// only when it is the very first character, so " [list] Hello" keeps its title though the blank is
// dropped. "Re[2]:" does not count as an existing prefix.
TEST(ReplySubjectTest, DefaultSettings) {
    const std::pair<std::string, std::string> cases[] = {
        {"Hello", "Re:Hello"},
        {"[list:123] Hello", "Re:Hello"},
        {"[list] Re: Hello", "Re: Hello"},
        {"RE:Hello", "RE:Hello"},
        {"re: hello", "re: hello"},
        {"Re[2]: Hello", "Re:Re[2]: Hello"},
        {"[a][b] Hello", "Re:[b] Hello"},
        {"[no closing bracket", "Re:[no closing bracket"},
        {" [list] Hello", "Re:[list] Hello"},
        {"", "Re:"},
        {"[]", "Re:"},
        {"\t Re:x", "Re:x"},
        {"Re", "Re:Re"},
        // 0x83 0x5D is one double-byte character: its second byte is no "]".
        {"[\x83]x] y", "Re:y"},
        {"[\x83]x", "Re:[\x83]x"},
    };
    const ReplySettings defaults;
    for (const auto& [read, reply] : cases) {
        EXPECT_EQ(MakeReplySubject(read, defaults), reply) << read;
    }
}

TEST(ReplySubjectTest, SwitchedOffRulesOnlyStripLeadingBlanks) {
    // Each rule has its own switch, while leading blanks go whatever the switches say; the blank
    // after "Hello" stays.
    ReplySettings off;
    off.m_nAddRe = 0;
    off.m_nRemoveMLTitle = 0;
    EXPECT_EQ(MakeReplySubject("  [list] Hello ", off), "[list] Hello ");
    ReplySettings titleOnly = off;
    titleOnly.m_nRemoveMLTitle = 1;
    // Both blanks after the bracket go with the title, not just one.
    EXPECT_EQ(MakeReplySubject("[list]  Hello", titleOnly), "Hello");
    ReplySettings reOnly = off;
    reOnly.m_nAddRe = 1;
    EXPECT_EQ(MakeReplySubject("[list] Hello", reOnly), "Re:[list] Hello");
}

TEST(PrepareReplyHeaderTest, ToChoiceAndEmptiedFields) {
    // Setting 0 prefers the Reply-To address and falls back to the sender when it is empty;
    // setting 1 takes the sender even if a Reply-To is present.
    struct Case {
        DWORD replyFrom;
        std::string replyTo;
        std::string to;
    };
    const Case cases[] = {
        {0, "list@x", "list@x"},
        {1, "list@x", "sender@x"},
        {0, "", "sender@x"},
        {1, "", "sender@x"},
    };
    for (const Case& c : cases) {
        HeaderFields f;
        f.SetFrom("sender@x");
        f.SetTo("me@x");
        f.SetReplyTo(c.replyTo);
        f.SetSubject("[ml:1] Hi");
        f.SetCc("cc@x");
        f.SetBcc("bcc@x");
        f.AddOtherLine("X-ALMail-Status: read");
        f.m_signatures.Add("S");
        f.m_signatures.Select(0);
        ReplySettings s;
        s.m_nReplyFrom = c.replyFrom;
        // From and Reply-To supply the new To and are emptied by the same call, so the address has
        // to be taken before they are cleared.
        PrepareReplyHeader(f, s);
        EXPECT_EQ(f.m_strTo, c.to) << c.replyFrom << c.replyTo;
        EXPECT_EQ(f.m_strSubject, "Re:Hi");
        // Joining the four fields checks in one step that each is empty.
        EXPECT_EQ(f.m_strCc + f.m_strBcc + f.m_strFrom + f.m_strReplyTo, "");
        EXPECT_TRUE(f.m_otherLines.empty());
        // The chosen signature belongs to the writer and not to the received mail, so it must
        // survive the clearing.
        EXPECT_EQ(f.GetSelectedSignature(), "S");
    }
}

TEST(ReplySettingsTest, ReadsTheReplyKeyAndCreatesIt) {
    CMemorySettingsStore store;
    {
        // This key lives in an inner block so that it is closed before the store is opened again,
        // which shows that the values are kept in the store and not in the key object.
        CSettingsRootKey root = OpenProductKey(store);
        const ReplySettings defaults = ReadReplySettings(root);
        EXPECT_EQ(defaults.m_nReplyFrom, 0u);
        EXPECT_EQ(defaults.m_nRemoveMLTitle, 1u);
        EXPECT_EQ(defaults.m_nAddRe, 1u);
        EXPECT_EQ(defaults.m_strQuoteMark, ">");
        EXPECT_EQ(defaults.m_nQuoteHeader, 0u);
        CSettingsKey reply = root.OpenSubKey("Reply", false);
        ASSERT_TRUE(reply.IsOpen()) << "opened with create";
        // Reading creates the key but writes no values, so the defaults continue to come from the
        // code until something is stored.
        EXPECT_TRUE(reply.GetValues().empty());
        reply.SetDWord("ReplyFrom", 1);
        reply.SetDWord("AddRe", 0);
        reply.SetString("QuoteMark", "> ");
        reply.SetDWord("QuoteHeader", 1);
    }
    CSettingsRootKey root = OpenProductKey(store);
    const ReplySettings s = ReadReplySettings(root);
    EXPECT_EQ(s.m_nReplyFrom, 1u);
    EXPECT_EQ(s.m_nAddRe, 0u);
    // This value was not stored above, so it falls back to its default on its own while its
    // neighbours come from the store.
    EXPECT_EQ(s.m_nRemoveMLTitle, 1u);
    EXPECT_EQ(s.m_strQuoteMark, "> ");
    EXPECT_EQ(s.m_nQuoteHeader, 1u);
    EXPECT_EQ(ReadReplySettings(CSettingsKey()).m_strQuoteMark, ">") << "no store: defaults";

    HeaderFields f;
    f.SetFrom("a");
    f.SetReplyTo("b");
    PrepareReplyHeader(f, ReadReplySettings(root));
    // With the default setting the Reply-To address "b" would have won.
    EXPECT_EQ(f.m_strTo, "a") << "ReplyFrom read from the store";
    // With AddRe at 1 an empty subject would have become "Re:".
    EXPECT_EQ(f.m_strSubject, "") << "AddRe 0 read from the store";
}

// The mark goes at the start and after every line end, where CR LF counts as one end and a lone CR
// or LF as another. A text ending in a line end therefore closes with a bare mark, and an empty
// text yields just the mark. The original line ends are kept as they are.
TEST(QuoteBodyTest, EveryLogicalLineGetsTheMark) {
    // Far longer than a line on screen, so a function that quoted wrapped lines would insert
    // additional marks.
    const std::string longLine(5000, 'x');
    const struct {
        std::string body, mark, quoted;
    } cases[] = {
        {"a\r\nb", ">", ">a\r\n>b"},
        {"", ">", ">"},
        {"a\r\n", ">", ">a\r\n>"},
        {"a\nb\rc\r\n\r\nd", "> ", "> a\n> b\r> c\r\n> \r\n> d"},
        {longLine + "\r\nz", ">", ">" + longLine + "\r\n>z"},  // one mark per paragraph
        {"\x82\xA0\r\n", "\x81\x84", "\x81\x84\x82\xA0\r\n\x81\x84"},
        {"a\r\nb", "", "a\r\nb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteBody(c.body, c.mark), c.quoted) << c.body.substr(0, 20);
    }
}

TEST(QuoteBodyTest, QuoteHeaderQuotesTheWholeReceivedFile) {
    testing::FakeServices fakes;
    auto normal = CreateMailer(100, fakes.Bundle());
    const std::string file = "From: s@x\r\nSubject: Hi\r\n\r\nbody line\r\n";
    HeaderFields f;
    const std::string body = ReadMessageFile(file, *normal, false, f);
    // Prepared first so that the subject is already "Re:Hi"; the last check can then tell whether
    // the second read changed the fields.
    PrepareReplyHeader(f, ReplySettings());
    ReplySettings s;
    // With the setting at 0 the second argument, the body alone, is quoted and the first is
    // ignored; at 1 it is the other way round.
    EXPECT_EQ(PrepareReplyBody(file, body, s), ">body line\r\n>");
    s.m_nQuoteHeader = 1;
    HeaderFields untouched = f;
    // Passing true returns the entire file as text and leaves the given fields alone, whereas
    // false above parsed the header into them.
    const std::string whole = ReadMessageFile(file, *normal, true, untouched);
    EXPECT_EQ(PrepareReplyBody(whole, body, s),
              ">From: s@x\r\n>Subject: Hi\r\n>\r\n>body line\r\n>");
    EXPECT_EQ(untouched.m_strTo, "s@x") << "the reply's header fields stay";
    EXPECT_EQ(untouched.m_strSubject, "Re:Hi");
}

// The mode is good for one opening: the call resets it to MAIL_MODE_NONE, so the next message is
// not prepared as a reply by mistake. Forwarding reads the message just as the plain mode does.
TEST(OpenMessageTest, OnlyTheReplyModePreparesAndEveryModeEndsAtNone) {
    CMemorySettingsStore store;
    CSettingsRootKey root = OpenProductKey(store);
    testing::FakeServices fakes;
    auto normal = CreateMailer(100, fakes.Bundle());
    const std::string file =
        "From: s@x\r\nTo: me@x\r\nSubject: Hi\r\nX-ALMail-Status: r\r\n\r\na\r\nb";
    struct Case {
        int mode;
        std::string to, subject, body;
        std::size_t otherLines;
    };
    const Case cases[] = {
        {MAIL_MODE_NONE, "me@x", "Hi", "a\r\nb", 1},
        {MAIL_MODE_FORWARD, "me@x", "Hi", "a\r\nb", 1},
        {MAIL_MODE_REPLY, "s@x", "Re:Hi", ">a\r\n>b", 0},
    };
    for (const Case& c : cases) {
        HeaderFields fields;
        // Stale content that the file does not overwrite, since it has no Cc line; only clearing
        // the fields beforehand removes it.
        fields.SetCc("left over from before");
        int mode = c.mode;
        const OpenedMessage opened = OpenMessage(file, *normal, root, &mode, fields);
        EXPECT_EQ(mode, MAIL_MODE_NONE);
        EXPECT_EQ(fields.m_strTo, c.to) << c.mode;
        EXPECT_EQ(fields.m_strSubject, c.subject) << c.mode;
        EXPECT_EQ(fields.m_strCc, "") << "fields are cleared before reading";
        EXPECT_EQ(fields.m_otherLines.size(), c.otherLines) << c.mode;
        EXPECT_EQ(opened.m_strBody, c.body) << c.mode;
        EXPECT_FALSE(opened.m_bBodyOnly);
    }
    EXPECT_TRUE(root.OpenSubKey("Reply", false).IsOpen()) << "a reply creates the Reply key";

    // The settings are read afresh on each opening, so the change takes effect in the next call
    // with the same root key.
    root.CreateSubKey("Reply").SetDWord("QuoteHeader", 1);
    HeaderFields fields;
    int mode = MAIL_MODE_REPLY;
    const OpenedMessage opened = OpenMessage(file, *normal, root, &mode, fields);
    // Set here because the header is now part of the quoted text, while the To field is still
    // worked out from the received header.
    EXPECT_TRUE(opened.m_bBodyOnly);
    EXPECT_EQ(opened.m_strBody,
              ">From: s@x\r\n>To: me@x\r\n>Subject: Hi\r\n>X-ALMail-Status: r\r\n>\r\n>a\r\n>b");
    EXPECT_EQ(fields.m_strTo, "s@x");
}

}  // namespace
}  // namespace tessora
