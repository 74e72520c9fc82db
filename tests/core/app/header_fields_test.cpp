// The frame's operations on the header fields.

#include "core/app/header_fields.h"

#include <gtest/gtest.h>

namespace tessora {
namespace {

TEST(HeaderFieldsTest, ClearEmptiesFieldsButKeepsTheSignatureSelection) {
    HeaderFields f;
    f.SetFrom("f");
    f.SetTo("t");
    f.SetSubject("s");
    f.SetCc("c");
    f.SetBcc("b");
    f.SetReplyTo("r");
    f.AddOtherLine("X-A: 1");
    f.m_signatures.Add("A");
    f.m_signatures.Select(0);
    f.ClearHeaderFields();
    EXPECT_EQ(f.m_strFrom + f.m_strTo + f.m_strSubject + f.m_strCc + f.m_strBcc + f.m_strReplyTo,
              "");
    EXPECT_TRUE(f.m_otherLines.empty());
    EXPECT_EQ(f.GetSelectedSignature(), "A");
}

TEST(HeaderFieldsTest, SelectSignatureTakesTheFirstTitleWithThePrefixInAnyCase) {
    struct Case {
        const char* text;
        std::string selected;  // starting from "B" selected
    };
    const Case cases[] = {
        {"work", "WorkMail"},  // the first match wins, any ASCII case
        {"WORKS", "works"},
        {"home", "Home"},
        {"", "Home"},  // every title begins with the empty text
        {"zzz", "B"},  // no match: the selection stays
        {"\x82\xA0", "\x82\xA0\x82\xA2"},
        {"\x82\xC0", "B"},   // other bytes compare exactly
        {"Home page", "B"},  // longer than the title
        // The second byte of a double-byte character is no letter: ャ (83 61) is not ア (83 41).
        {"\x83\x61", "\x83\x61"},
        {"\x83\x41", "\x83\x41\x83\x93"},
        {"b\x83\x61", "B\x83\x61"},
    };
    for (const Case& c : cases) {
        HeaderFields f;
        for (const char* t : {"Home", "WorkMail", "works", "\x82\xA0\x82\xA2", "B",
                              "\x83\x41\x83\x93", "B\x83\x41", "\x83\x61", "B\x83\x61"}) {
            f.m_signatures.Add(t);
        }
        f.m_signatures.Select(4);
        f.SelectSignature(c.text);
        EXPECT_EQ(f.GetSelectedSignature(), c.selected) << c.text;
    }
    HeaderFields empty;
    empty.SelectSignature("x");
    EXPECT_EQ(empty.GetSelectedSignature(), "");
}

TEST(HeaderFieldsTest, FoldLineBreaks) {
    EXPECT_EQ(FoldLineBreaks("a\r\nb\rc\nd\n\re"), "a b c d  e");
    EXPECT_EQ(FoldLineBreaks("plain \t"), "plain \t");
}

}  // namespace
}  // namespace tessora
