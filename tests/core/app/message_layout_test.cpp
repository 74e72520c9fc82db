// The general mailer's message files as Linux mail clients hand them over: UTF-8 or ISO-2022-JP
// text, LF line ends, empty header lines, header lines the editor does not know, files without
// a header section. The sample files follow what neomutt writes with edit_headers set (every
// address line, empty ones too, then the body) and what it and aerc write without it (the
// body alone, a reply starting with its attribution line).

#include "core/app/message_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app/mail_mode.h"
#include "core/app/reply.h"
#include "core/mailers/mailer_factory.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/normal_mailer.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_schema.h"
#include "core/text/kanji_convert.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

using testing::FakeServices;

// UTF-8 texts: "会議の件" (the subject), "ü€𠮷😀" (beyond Shift_JIS), "[リスト] 件名".
const std::string kKaigi = "\xE4\xBC\x9A\xE8\xAD\xB0\xE3\x81\xAE\xE4\xBB\xB6";
const std::string kBeyond = "\xC3\xBC\xE2\x82\xAC\xF0\xA0\xAE\xB7\xF0\x9F\x98\x80";
const std::string kListSubject =
    "[\xE3\x83\xAA\xE3\x82\xB9\xE3\x83\x88] \xE4\xBB\xB6\xE5\x90\x8D";

struct Opened {
    HeaderFields fields;
    std::string body;
    MessageLayout layout;
};

class MessageLayoutTest : public ::testing::Test {
  protected:
    Opened Open(const std::string& file, MessageCharset charset, int mode = MAIL_MODE_NONE) {
        Opened o;
        o.layout = DetectMessageLayout(file, charset);
        ReplySettings reply;
        o.body = OpenMessageText(FileToInnerText(file, charset), *m_mailer, reply, o.layout,
                                 &mode, o.fields)
                     .m_strBody;
        return o;
    }
    std::string Write(const Opened& o) {
        return ComposeLaidOutMessage(o.fields, *m_mailer, o.body, std::nullopt, o.layout);
    }

    CMemorySettingsStore m_store;
    FakeServices m_fakes;
    std::unique_ptr<CMailer> m_mailer = CreateMailer(MAILER_NORMAL, m_fakes.Bundle(&m_store));
};

TEST(MessageCharsetTest, WhatAFileShows) {
    struct Case {
        std::string bytes;
        std::optional<MessageCharset> shown;
        const char* why;
    };
    const Case cases[] = {
        {"", std::nullopt, "an empty file shows nothing"},
        {"To: a\n\nplain\n", std::nullopt, "ASCII reads the same in every charset"},
        {"Subject: " + kKaigi + "\n", MessageCharset::Utf8, "valid UTF-8 with non-ASCII"},
        {kBeyond, MessageCharset::Utf8, "four-byte sequences"},
        {"Subject: \x89\xEF\x8B\x63\r\n", MessageCharset::ShiftJis, "Shift_JIS 会議"},
        {"\xE4\xBC", MessageCharset::ShiftJis, "a UTF-8 sequence cut off"},
        {"\xC0\xAF", MessageCharset::ShiftJis, "an overlong form is no UTF-8"},
        {"\xED\xA0\x80", MessageCharset::ShiftJis, "a surrogate is no UTF-8"},
        {"\xF4\x90\x80\x80", MessageCharset::ShiftJis, "beyond U+10FFFF"},
        {"Subject: \x1B$B2q5D\x1B(B\r\n", MessageCharset::Iso2022Jp, "JIS escapes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectFileCharset(c.bytes), c.shown) << c.why;
    }
}

TEST(MessageCharsetTest, ChoiceAndFallback) {
    EXPECT_EQ(ParseCharsetChoice("auto"), CharsetChoice::Auto);
    EXPECT_EQ(ParseCharsetChoice("utf-8"), CharsetChoice::Utf8);
    EXPECT_EQ(ParseCharsetChoice("SHIFT_JIS"), CharsetChoice::ShiftJis);
    EXPECT_EQ(ParseCharsetChoice("ISO-2022-JP"), CharsetChoice::Iso2022Jp);
    EXPECT_EQ(ParseCharsetChoice("EUC-JP"), CharsetChoice::Auto) << "unknown values are auto";
    EXPECT_EQ(ParseCharsetChoice(""), CharsetChoice::Auto);
    for (CharsetChoice c : {CharsetChoice::Auto, CharsetChoice::ShiftJis, CharsetChoice::Utf8,
                            CharsetChoice::Iso2022Jp}) {
        EXPECT_EQ(ParseCharsetChoice(CharsetChoiceValue(c)), c);
    }
    const auto sjis = MessageCharset::ShiftJis;
    const auto utf8 = MessageCharset::Utf8;
    EXPECT_EQ(ChooseMessageCharset(CharsetChoice::Auto, std::nullopt, utf8), utf8)
        << "an ASCII file or a new message takes the locale's";
    EXPECT_EQ(ChooseMessageCharset(CharsetChoice::Auto, sjis, utf8), sjis);
    EXPECT_EQ(ChooseMessageCharset(CharsetChoice::ShiftJis, utf8, utf8), sjis)
        << "a fixed choice wins over the file";
}

TEST(MessageCharsetTest, HeaderFieldLines) {
    EXPECT_TRUE(IsHeaderFieldLine("To: a"));
    EXPECT_TRUE(IsHeaderFieldLine("Cc:"));
    EXPECT_TRUE(IsHeaderFieldLine("X-Mailer:neomutt"));
    EXPECT_FALSE(IsHeaderFieldLine("")) << "an empty first line: no header";
    EXPECT_FALSE(IsHeaderFieldLine(":x")) << "no name";
    EXPECT_FALSE(IsHeaderFieldLine("Subject : x")) << "a blank before the colon";
    EXPECT_FALSE(IsHeaderFieldLine("On Tue, Dec 22, 2026 at 10:00, Taro wrote:"));
    EXPECT_FALSE(IsHeaderFieldLine("\xE5\xA4\xAA\xE9\x83\x8E: x")) << "a name beyond ASCII";
    EXPECT_FALSE(IsHeaderFieldLine("plain text")) << "no colon";
    EXPECT_FALSE(IsHeaderFieldLine(" To: a")) << "a continuation line";
}

// neomutt with edit_headers: open and write back without an edit gives the same bytes, LF line
// ends, empty lines and unknown lines in their places, the last line end kept.
TEST_F(MessageLayoutTest, NeomuttFileRoundTripsByteForByte) {
    const std::string files[] = {
        "From: Taro <taro@example.jp>\nTo: \nCc: \nBcc: \nSubject: " + kKaigi +
            "\nReply-To: \nX-Mailer: neomutt\n\n" + kBeyond + "\n-- \nTaro\n",
        "To: a@example.jp\nSubject:" + kKaigi + "\n  folded\n\nno final line end",
        "To: a@example.jp\r\nCc:\r\nX-Foo: 1\r\n\r\nCR LF stays\r\n",
        "SUBJECT: x\n\n",
    };
    for (const std::string& file : files) {
        const Opened o = Open(file, MessageCharset::Utf8);
        EXPECT_TRUE(o.layout.m_bHeader) << file;
        EXPECT_EQ(Write(o), file);
    }
    // A header without its empty line gets one: the body begins after it.
    EXPECT_EQ(Write(Open("To: a\n", MessageCharset::Utf8)), "To: a\n\n");
}

TEST_F(MessageLayoutTest, EditedFieldsStayInTheirPlaces) {
    Opened o = Open("From: me\nTo: \nCc: \nBcc: \nSubject: \nX-Mailer: neomutt\nReply-To: \n\nb\n",
                    MessageCharset::Utf8);
    EXPECT_EQ(o.layout.m_bLfLineEnds, true);
    o.fields.SetTo("a@example.jp");
    o.fields.SetSubject(kKaigi);
    o.fields.SetBcc("x\r\ny");  // a line break in a value never adds a header line
    o.fields.m_otherLines = {"X-Mailer: tessora", "X-New: 1"};
    EXPECT_EQ(Write(o), "From: me\nTo: a@example.jp\nCc: \nBcc: x y\nSubject: " + kKaigi +
                            "\nX-Mailer: tessora\nReply-To: \nX-New: 1\n\nb\n");

    // A field the file did not have goes after the lines it had; a field given twice once.
    Opened twice = Open("To: a\nTo: b\nX-A: 1\n\n", MessageCharset::Utf8);
    twice.fields.SetCc("c");
    EXPECT_EQ(Write(twice), "To: b\nX-A: 1\nCc: c\n\n");
}

// Without edit_headers, and with aerc: the file is the body; it comes back unchanged, and a
// reply's attribution line is no header.
TEST_F(MessageLayoutTest, BodyOnlyFiles) {
    const std::string files[] = {
        "",
        "\n",
        "On Tue, Dec 22, 2026 at 10:00:00AM +0900, Taro wrote:\n> " + kKaigi + "\n",
        "\xE5\xA4\xAA\xE9\x83\x8E wrote:\n> x\n",
        "\nAn empty first line\n",
    };
    for (const std::string& file : files) {
        const Opened o = Open(file, MessageCharset::Utf8);
        EXPECT_FALSE(o.layout.m_bHeader) << file;
        EXPECT_TRUE(o.fields.m_strTo.empty());
        EXPECT_TRUE(o.fields.m_otherLines.empty());
        EXPECT_EQ(o.body, file);
        EXPECT_EQ(Write(o), file);
    }
    // The flag re on such a file quotes it and leaves the (empty) header alone.
    const Opened reply = Open("line\n", MessageCharset::Utf8, MAIL_MODE_REPLY);
    EXPECT_EQ(reply.body, ">line\n>");
    EXPECT_TRUE(reply.fields.m_strSubject.empty()) << "no \"Re:\" to write into a body file";
}

TEST_F(MessageLayoutTest, NewMessageLineEnds) {
    Opened o;
    o.layout = NewMessageLayout(MessageCharset::Utf8);
    o.fields.SetSubject(kKaigi);
    o.body = "a\r\nb";
    EXPECT_EQ(Write(o), "To: \nSubject: " + kKaigi + "\n\na\nb");
    o.layout = NewMessageLayout(MessageCharset::ShiftJis);
    o.fields.SetSubject("s");
    EXPECT_EQ(Write(o), "To: \r\nSubject: s\r\n\r\na\r\nb");
}

// ISO-2022-JP is read and written through the kanji converter; the inner text is Shift_JIS.
TEST_F(MessageLayoutTest, Iso2022JpRoundTrip) {
    // "会議" in JIS, in the subject and the body.
    const std::string file = "To: a\nSubject: \x1B$B2q5D\x1B(B\n\n\x1B$B2q5D\x1B(B\nend\n";
    ASSERT_EQ(DetectFileCharset(file), MessageCharset::Iso2022Jp);
    Opened o = Open(file, MessageCharset::Iso2022Jp);
    EXPECT_EQ(o.fields.m_strSubject, "\x89\xEF\x8B\x63");
    EXPECT_EQ(Write(o), file);
}

// Taking the file's bytes over gives the same inner text as reading them: converted for
// ISO-2022-JP, unchanged (and not copied) for the others.
TEST(FileToInnerTextTest, TakingTheBytesOverGivesTheSameText) {
    const std::string jis = "\x1B$B2q5D\x1B(B\n";
    const std::string sjis(100000, 'x');
    for (const auto& [bytes, charset] :
         {std::pair{jis, MessageCharset::Iso2022Jp}, std::pair{sjis, MessageCharset::ShiftJis},
          std::pair{kBeyond, MessageCharset::Utf8}}) {
        std::string taken = bytes;
        const char* buffer = taken.data();
        const std::string inner = FileToInnerText(std::move(taken), charset);
        EXPECT_EQ(inner, FileToInnerText(std::string_view(bytes), charset));
        if (charset == MessageCharset::ShiftJis) {
            EXPECT_EQ(inner.data(), buffer);
        }
    }
}

// The "]" of a mailing-list title is found in the subject's own encoding: Shift_JIS scanning
// of these UTF-8 bytes takes the 0x88 of "ト" as a lead byte and swallows the "]".
TEST(ReplyEncodingTest, ListTitleOfAUtf8Subject) {
    const ReplySettings settings;
    EXPECT_EQ(MakeReplySubject(kListSubject, settings, TextEncoding::Utf8),
              "Re:\xE4\xBB\xB6\xE5\x90\x8D");
    EXPECT_EQ(MakeReplySubject(kListSubject, settings, TextEncoding::ShiftJis),
              "Re:" + kListSubject)
        << "what Shift_JIS scanning gets wrong";
}

TEST(NormalMailerCharsetTest, StoredCopiedAndExported) {
    CMemorySettingsStore store;
    FakeServices fakes;
    auto saved = CreateMailer(MAILER_NORMAL, fakes.Bundle(&store));
    ASSERT_NE(saved->MessageCharsetSetting(), nullptr);
    EXPECT_EQ(*saved->MessageCharsetSetting(), "auto") << "the default";
    *saved->MessageCharsetSetting() = "ISO-2022-JP";
    saved->SaveSettings();
    auto loaded = CreateMailer(MAILER_NORMAL, fakes.Bundle(&store));
    loaded->LoadSettings();
    EXPECT_EQ(*loaded->MessageCharsetSetting(), "ISO-2022-JP");
    EXPECT_TRUE(loaded->KeepsFileLayout());

    for (DWORD kind : {MAILER_ALMAIL16, MAILER_ALMAIL32, MAILER_DENSHIN8}) {
        auto other = CreateMailer(kind, fakes.Bundle(&store));
        EXPECT_EQ(other->MessageCharsetSetting(), nullptr) << kind << ": always Shift_JIS";
        EXPECT_FALSE(other->KeepsFileLayout());
    }

    CMailerHolder holder(fakes.Bundle(&store));
    holder.CopyFrom(*loaded);
    EXPECT_EQ(*holder.Get()->MessageCharsetSetting(), "ISO-2022-JP");
}

}  // namespace
}  // namespace tessora
