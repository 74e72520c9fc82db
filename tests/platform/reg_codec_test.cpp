#include "platform/reg_codec.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tessora {
namespace {

// Expected bytes are those of Windows code page 932, where scripts written on Windows come from.
TEST(RegCodec, Utf16ToSjisUsesCodePage932) {
    struct Case {
        std::u16string text;
        std::string sjis;
    };
    const Case cases[] = {
        {u"", ""},
        {u"REGEDIT4", "REGEDIT4"},
        {u"\u8868\u30bd", "\x95\x5c\x83\x5c"},    // 表ソ: second bytes 0x5C
        {u"\uff5e", "\x81\x60"},                  // FULLWIDTH TILDE as Windows maps it
        {u"\u2460", "\x87\x40"},                  // ① (an NEC special character)
        {u"\uff71\uff84\uff9e", "\xb1\xc4\xde"},  // ｱﾄﾞ: half-width katakana
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(Utf16ToSjis(c.text, &out));
        EXPECT_EQ(out, c.sjis);
    }
    std::string out;
    EXPECT_FALSE(Utf16ToSjis(u"caf\u00e9", &out));   // é has no Shift_JIS form
    EXPECT_FALSE(Utf16ToSjis(u"\U0001F600", &out));  // nor has an emoji
    EXPECT_FALSE(
        Utf16ToSjis(u"\xd800"
                    u"a",
                    &out));  // a lone surrogate is no text
}

TEST(RegCodec, LocaleTextInUtf8) {
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    std::string sjis;
    EXPECT_TRUE(LocaleToSjis("\xe4\xbb\x95\xe4\xba\x8b", &sjis));  // 仕事
    EXPECT_EQ(sjis, "\x8e\x64\x8e\x96");
    EXPECT_FALSE(LocaleToSjis("caf\xc3\xa9", &sjis));
    EXPECT_FALSE(LocaleToSjis("\xff", &sjis));
    EXPECT_EQ(SjisToLocale("\x8e\x64\x8e\x96"), "\xe4\xbb\x95\xe4\xba\x8b");
    // Bytes that are no Shift_JIS text are shown, not dropped.
    EXPECT_EQ(SjisToLocale("a\x85\x40"
                           "b"),
              "a\\x85@b");
    EXPECT_EQ(SjisToLocale("x\x81"), "x\\x81");
    // The plain "C" locale is read as UTF-8, as terminals send it.
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(LocaleToSjis("\xe4\xbb\x95\xe4\xba\x8b", &sjis));
    EXPECT_EQ(sjis, "\x8e\x64\x8e\x96");
}

}  // namespace
}  // namespace tessora
