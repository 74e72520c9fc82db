#include "core/app/mail_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tessora {
namespace {

using namespace std::string_literals;

MailHeader Parse(std::string_view url) {
    MailHeader header;
    header.ParseMailtoUrl(url);
    return header;
}

TEST(DecodeUrlValue, PercentPlusAndPlainBytes) {
    const struct {
        std::string pair;
        std::string value;
    } cases[] = {
        {"subject=Hello%20World", "Hello World"},
        {"subject=x+y", "x y"},
        {"body=line1%0D%0Aline2", "line1\r\nline2"},
        {"subject", ""},  // no "=": empty
        {"subject=", ""},
        {"=abc", "abc"},
        {"a=b=c", "b=c"},   // only the first "=" separates
        {"s=%4g", "\x04"},  // strtol stops at the first non-digit
        {"s=%gg", ""},      // no digit: 0, which ends the value
        {"s=%41%42", "AB"},
        {"s=%e3%81", "\xE3\x81"},  // both cases of hex digits
        {"s=%82%a0", "\x82\xA0"},  // a double-byte character as two escapes
        {"s=%-1x", "\xFFx"},       // strtol takes a sign: -1, low eight bits 0xFF
        {"s=% 9", "\x09"},         // and leading white space
        {"s=%+A", "\x0A"},
        {"s=%252", "%2"},  // a decoded "%" is not decoded again
        {"s=ab%4", "ab"},  // an escape cut off by the end stops decoding
        {"s=ab%", "ab"},
        {"s=ab%00cd", "ab"},  // a decoded zero ends the value
        {"s=ab\0cd"s, "ab"},
        {"s=\x82\x3D+", "\x82\x3D "},  // second bytes pass through unchanged
        {"\x82=x=y", "y"},             // the "=" after a lead byte is its second byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUrlValue(c.pair), c.value) << c.pair;
    }
}

TEST(ParseMailtoUrl, DocumentedUrls) {
    const struct {
        std::string url;
        std::string to;
        std::string subject;
        std::string body;
    } cases[] = {
        {"mailto:abc?subject=Hello%20World&body=line1%0D%0Aline2", "abc", "Hello World",
         "line1\r\nline2"},
        {"mailto:a%20b?subject=x+y", "a%20b", "x y", ""},  // the address is not decoded
        {"mailto:abc?to=xyz", "abc", "", ""},              // a to pair is ignored
        {"mailto:abc?Subject=A&SUBJECT=B", "abc", "B", ""},
        {"mailto:abc?subject", "abc", "", ""},
        {"mailto:", "", "", ""},
        {"MAILTO:abc", "abc", "", ""},
        {"mailto:abc?", "abc", "", ""},
        {"mailto:a?b?subject=c?d", "a", "", ""},  // the first "?" ends the address
        {"mailto:a?subject=c?d", "a", "c?d", ""},
        {"mailto:a?body=x&&subject=y", "a", "y", "x"},  // an empty pair matches nothing
        {"mailto:a?subject&body=x", "a", "", "x"},      // name runs to a later pair's "="
        {"mailto:a?subject=1&subject", "a", "1", ""},   // a trailing pair without "="
        {"abc", "abc", "", ""},                         // no ":" at all: read whole
        {"mailto:\x95\x5C?subject=\x95\x5C", "\x95\x5C", "\x95\x5C", ""},
        {"mailto:\x81?subject=x", "\x81?subject=x", "", ""},  // "?" is the lead byte's second
        {"mailto:a@b.jp?body=%82%B1%82%F1", "a@b.jp", "", "\x82\xB1\x82\xF1"},
    };
    for (const auto& c : cases) {
        const MailHeader h = Parse(c.url);
        EXPECT_TRUE(h.m_bFilled) << c.url;
        EXPECT_EQ(h.m_strTo, c.to) << c.url;
        EXPECT_EQ(h.m_strSubject, c.subject) << c.url;
        EXPECT_EQ(h.m_strBody, c.body) << c.url;
        EXPECT_EQ(h.m_strCc, "") << c.url;
    }
}

TEST(ParseMailtoUrl, CcAndReplyToAreTaken) {
    const MailHeader h = Parse("mailto:a?CC=b%40x.jp&Reply-To=r%40x.jp&cc=c%40x.jp");
    EXPECT_EQ(h.m_strCc, "c@x.jp");
    EXPECT_EQ(h.m_strReplyTo, "r@x.jp");
}

TEST(ParseMailtoUrl, AUrlCannotChooseSenderOrHiddenRecipients) {
    const MailHeader h = Parse(
        "mailto:a@x.jp?from=boss%40x.jp&bcc=spy%40evil.example&"
        "FROM=b&BCC=c&subject=hi");
    EXPECT_EQ(h.m_strFrom, "");
    EXPECT_EQ(h.m_strBcc, "");
    EXPECT_EQ(h.m_strSubject, "hi");
    EXPECT_EQ(h.m_strTo, "a@x.jp");
}

TEST(ParseMailtoUrl, HeaderValuesStayOneLine) {
    const struct {
        std::string url;
        std::string to;
        std::string subject;
        std::string cc;
        std::string replyTo;
    } cases[] = {
        {"mailto:a?subject=Hi%0D%0ABcc:%20spy@evil.example", "a", "Hi Bcc: spy@evil.example", "",
         ""},
        {"mailto:a?subject=%0D%0D%0A%0A", "a", "   ", "", ""},  // CR, CR LF, LF
        {"mailto:a?subject=%4g", "a", " ", "", ""},             // the single byte 0x04
        {"mailto:a?subject=x%09y%7Fz%1B", "a", "x y z ", "", ""},
        {"mailto:a?cc=b%0Afrom:c&reply-to=d%0D%0Ae", "a", "", "b from:c", "d e"},
        {"mailto:a\r\nBcc: x?subject=\x81%0A", "a Bcc: x", "\x81 ", "", ""},
        {"mailto:a?subject=%82%A0%0A", "a", "\x82\xA0 ", "", ""},
    };
    for (const auto& c : cases) {
        const MailHeader h = Parse(c.url);
        EXPECT_EQ(h.m_strTo, c.to) << c.url;
        EXPECT_EQ(h.m_strSubject, c.subject) << c.url;
        EXPECT_EQ(h.m_strCc, c.cc) << c.url;
        EXPECT_EQ(h.m_strReplyTo, c.replyTo) << c.url;
    }
}

TEST(ParseMailtoUrl, BodyKeepsLineBreaksAndEndsAtZero) {
    const MailHeader h = Parse("mailto:a?body=one%0D%0Atwo%0Athree%09tab%00gone&subject=s%00x");
    EXPECT_EQ(h.m_strBody, "one\r\ntwo\nthree\ttab");
    EXPECT_EQ(h.m_strSubject, "s");
    // A raw zero ends the URL itself.
    const MailHeader raw = Parse("mailto:a\0b?subject=x"s);
    EXPECT_EQ(raw.m_strTo, "a");
    EXPECT_EQ(raw.m_strSubject, "");
}

TEST(ParseMailtoUrl, TruncatedEscapeAtTheEndOfPairAndUrl) {
    const MailHeader h = Parse("mailto:a?subject=x%4&body=y%");
    EXPECT_EQ(h.m_strSubject, "x");  // the escape does not reach into the next pair
    EXPECT_EQ(h.m_strBody, "y");
    // Exactly sized, so a read past the end would be seen by the sanitizers.
    const std::string tail = "mailto:a?subject=%2";
    const std::unique_ptr<char[]> exact(new char[tail.size()]);
    std::copy(tail.begin(), tail.end(), exact.get());
    EXPECT_EQ(Parse(std::string_view(exact.get(), tail.size())).m_strSubject, "");
}

TEST(ParseMailtoUrl, LargeBodyIsKeptWhole) {
    std::string body;
    std::string encoded;
    for (int i = 0; i < 100 * 1024 / 8; ++i) {
        body += "ab c\x82\xA0\r\n";
        encoded += "ab+c%82%a0%0D%0A";
    }
    const MailHeader h = Parse("mailto:a?subject=big&body=" + encoded + "&cc=c");
    EXPECT_EQ(h.m_strBody.size(), 100u * 1024);
    EXPECT_EQ(h.m_strBody, body);
    EXPECT_EQ(h.m_strCc, "c");
}

// A pair without "=" takes its name up to the next "=" of the rest of the query, however many
// pairs lie between; the pairs after it are read as usual. (Also the shape of a hostile link
// with a hundred thousand empty pairs, which must be read in one pass.)
TEST(ParseMailtoUrl, PairsWithoutEqualsSignBorrowTheNextOne) {
    struct Case {
        std::string url;
        std::string subject;
        std::string cc;
    };
    const Case cases[] = {
        {"mailto:a?subject&cc=c", "", "c"},            // name "subject&cc" matches nothing
        {"mailto:a?body&subject=s&cc=c", "s", "c"},    // "body&subject" matches nothing
        {"mailto:a?&&&subject=s", "s", ""},
        {"mailto:a?x&y&subject=s&&cc=c&z", "s", "c"},  // "z" has no "=" left: no name
        {"mailto:a?" + std::string(120000, '&') + "subject=s", "s", ""},
        {"mailto:a?subject=s" + std::string(120000, '&'), "s", ""},
    };
    for (const Case& c : cases) {
        MailHeader h;
        h.ParseMailtoUrl(c.url);
        EXPECT_EQ(h.m_strSubject, c.subject) << c.url.substr(0, 40);
        EXPECT_EQ(h.m_strCc, c.cc) << c.url.substr(0, 40);
    }
}

TEST(ParseMailtoUrl, UnnamedFieldsKeepTheirValues) {
    MailHeader h;
    h.m_strSubject = "old";
    h.m_strBody = "kept";
    h.ParseMailtoUrl("mailto:a?subject=new");
    EXPECT_EQ(h.m_strSubject, "new");
    EXPECT_EQ(h.m_strBody, "kept");
    EXPECT_TRUE(h.m_bFilled);
}

}  // namespace
}  // namespace tessora
