#include "core/text/sjis.h"

#include <gtest/gtest.h>

namespace tessora {
namespace {

TEST(SjisFind, StepsOverSecondBytes) {
    // 0x95 0x5C is one character whose second byte is a backslash; 0x81 0x5D ends in "]".
    const std::string text =
        "\x95\x5C"
        "a\\b"
        "\x81"
        "]"
        "]";
    EXPECT_EQ(SjisFind(text, '\\'), 3u);
    EXPECT_EQ(SjisFind(text, ']'), 7u);
    EXPECT_EQ(SjisFind(text, 'z'), std::string_view::npos);
    EXPECT_EQ(SjisFind("\x81", '\x81'), 0u);  // a lone lead byte at the end is a character
}

TEST(AsciiCase, ComparesLettersOnly) {
    EXPECT_TRUE(AsciiEqualsIgnoreCase("Reply-To", "REPLY-TO"));
    EXPECT_FALSE(AsciiEqualsIgnoreCase("\x82\xa0", "\x82\x80"));
    EXPECT_TRUE(AsciiStartsWithIgnoreCase("re: x", "RE:"));
    EXPECT_FALSE(AsciiStartsWithIgnoreCase("re", "RE:"));
    EXPECT_EQ(AsciiUpper("aB_z\x82\xa0"), "AB_Z\x82\xa0");
}

}  // namespace
}  // namespace tessora
