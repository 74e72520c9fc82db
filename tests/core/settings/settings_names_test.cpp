#include <gtest/gtest.h>

#include <string>

#include "core/settings/settings_store.h"

namespace tessora {
namespace {

// Pairs of names and whether the store treats them as one name. Shift_JIS double-byte
// characters whose second byte lies in a..z (0x83 0x61 "ャ") must not fold onto the
// character with A..Z there (0x83 0x41 "ア").
TEST(SettingsNames, FoldAndEqualityAgree) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"MailerType", "mailertype", true},
        {"Address10", "ADDRESS10", true},
        {"a_", "A_", true},
        {"Address1", "Address10", false},
        {"\x83\x41", "\x83\x61", false},
        {"\x83\x61x", "\x83\x61X", true},
        {"\xB1z", "\xB1Z", true},  // half-width katakana is a single byte
        {"\x83", "\x83", true},    // a lone lead byte at the end
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(SettingsNamesEqual(c.a, c.b), c.same);
        EXPECT_EQ(FoldSettingsName(c.a) == FoldSettingsName(c.b), c.same);
    }
    EXPECT_EQ(FoldSettingsName("ab\x83\x61z"), "AB\x83\x61Z");
}

}  // namespace
}  // namespace tessora
