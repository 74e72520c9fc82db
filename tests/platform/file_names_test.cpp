#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_support.h"

namespace tessora {
namespace {

using test::CScopedLocale;

// Expected Shift_JIS from `iconv -f UTF-8 -t CP932`; escapes from the table in file_names.h.
TEST(FileNamesTest, SystemNamesSurviveTheTripThroughShiftJisByteForByte) {
    CScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.Ok());
    const struct {
        const char* what;
        std::string system;
        std::string sjis;  // empty: only the round trip is checked
    } cases[] = {
        {"ASCII", "/tmp/Mail box/tsr1A.TMP", "/tmp/Mail box/tsr1A.TMP"},
        // "/home/u/メーラ/送信.txt"
        {"Japanese", "/home/u/\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xa9/\xe9\x80\x81\xe4\xbf\xa1.txt",
         "/home/u/\x83\x81\x81\x5b\x83\x89/\x91\x97\x90\x4d.txt"},
        // "ｶﾅ" half-width katakana: single bytes in Shift_JIS
        {"half-width kana", "\xef\xbd\xb6\xef\xbe\x85", "\xb6\xc5"},
        // "表" ends in 0x5C, which must not become a separator on the way back
        {"trail byte 0x5C", "\xe8\xa1\xa8/x", "\x95\x5c/x"},
        {"invalid bytes", "\xff\xfe.txt", "\xf9\xc0\xf9\xbf.txt"},
        {"lone continuation byte", "a\x80z", "a\xf9\x40z"},
        {"cut sequence at the end", "abc\xe3\x81", ""},
        // U+1F600: no CP932 code, kept as its four bytes
        {"emoji", "\xf0\x9f\x98\x80.txt", "\xf9\xb1\xf9\x5f\xf9\x58\xf9\x40.txt"},
        // U+E000 is CP932's 0xF040, outside the escapes: a character like any other
        {"private use character", "\xee\x80\x80", "\xf0\x40"},
        // U+E69C is CP932's 0xF940, an escape's code: the character is kept as its bytes
        {"character spelled like an escape", "\xee\x9a\x9c", ""},
        // U+301C converts to 0x8160, which converts back to U+FF5E: kept as its bytes
        {"character CP932 shares", "\xe3\x80\x9c", ""},
        // "é" has no CP932 code
        {"mixed", "caf\xc3\xa9 \xe6\x97\xa5\xff", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sjis = SystemNameToSjis(c.system);
        if (!c.sjis.empty()) {
            EXPECT_EQ(sjis, c.sjis);
        }
        std::string back;
        ASSERT_TRUE(SjisToSystemName(sjis, &back));
        EXPECT_EQ(back, c.system);
    }
    // The shared and escape-like characters are escapes, never their look-alike codes.
    EXPECT_EQ(SystemNameToSjis("\xe3\x80\x9c").find("\x81\x60"), std::string::npos);
    EXPECT_EQ(SystemNameToSjis("\xee\x9a\x9c").size(), 6u);
}

TEST(FileNamesTest, ShiftJisNamesWithoutASystemSpellingAreRefused) {
    CScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.Ok());
    const struct {
        const char* what;
        std::string sjis;
    } cases[] = {
        {"lone lead byte at the end", "abc\x82"},
        {"lead byte before an invalid trail", "\x82\x20x"},
        {"byte that starts nothing", "\x80x"},
        {"0xA0", "\xa0"},
        {"0xFD", "a\xfd"},
        {"zero byte", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string system;
        EXPECT_FALSE(SjisToSystemName(c.sjis, &system));
    }
}

TEST(FileNamesTest, AnAsciiLocaleKeepsAsciiAndEscapesTheRest) {
    CScopedLocale c("C");
    ASSERT_TRUE(c.Ok());
    const std::string utf8 = "/tmp/\xe6\x97\xa5.txt";  // "日" as the UI's UTF-8 gives it
    const std::string sjis = SystemNameToSjis(utf8);
    EXPECT_EQ(sjis, "/tmp/\xf9\xa7\xf9\x57\xf9\x65.txt");
    std::string back;
    ASSERT_TRUE(SjisToSystemName(sjis, &back));
    EXPECT_EQ(back, utf8);
    // "日" typed in Shift_JIS has no spelling among ASCII names.
    EXPECT_FALSE(SjisToSystemName("/tmp/\x93\xfa.txt", &back));
    ASSERT_TRUE(SjisToSystemName("/tmp/plain.txt", &back));
    EXPECT_EQ(back, "/tmp/plain.txt");
}

TEST(FileNamesTest, EveryByteHasItsOwnEscape) {
    CScopedLocale c("C");
    ASSERT_TRUE(c.Ok());
    std::string all;
    for (int b = 0x80; b <= 0xFF; ++b) {
        all += static_cast<char>(b);
    }
    const std::string sjis = SystemNameToSjis(all);
    ASSERT_EQ(sjis.size(), 256u);
    std::string back;
    ASSERT_TRUE(SjisToSystemName(sjis, &back));
    EXPECT_EQ(back, all);
}

}  // namespace
}  // namespace tessora
