// Header-line classification of the four adapters.

#include <gtest/gtest.h>

#include <string>

#include "core/mailers/mailer_factory.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

TEST(ClassifyHeaderLineTest, TableOfLinesForEveryAdapter) {
    struct Case {
        std::string line;
        int alMail16, alMail32, denshin8, normal;
    };
    const Case cases[] = {
        {"", 0, 0, 0, 0},
        {"From: a@b", 1, 1, 1, 1},
        {"to:a@b", 2, 2, 2, 2},
        {"SUBJECT  : hello", 3, 3, 3, 3},  // capitals, blanks before the colon
        {"Cc: x", 4, 4, 4, 4},
        {"bCC: x", 5, 5, 5, 5},
        {"Reply-To: x", 6, 6, 6, 6},
        {" To: a@b", 8, 8, 8, 8},   // a continuation line has no known name
        {"\tTo: a@b", 8, 8, 8, 8},  // nor one that starts with a tab
        {"To\t: a@b", 8, 8, 8, 8},  // only blanks are removed before the colon
        {"no colon here", 8, 8, 8, 8},
        {":", 8, 8, 8, 8},
        {"Subjects: x", 8, 8, 8, 8},
        {"Reply-To", 8, 8, 8, 8},  // the name alone, without colon
        {"X-ALMail-Signature: Work", 8, 7, 8, 8},
        {"X-ALMail-Signature", 8, 7, 8, 8},
        {"X-ALMail-SignatureX: y", 8, 7, 8, 8},  // only the first 18 bytes count
        {"x-almail-signature: Work", 8, 8, 8, 8},
        {"X-ALMail-Status: 1", 8, 8, 8, 8},
        {"--------", 8, 8, 0, 8},
        {"---------", 8, 8, 8, 8},
        {"-------- ", 8, 8, 8, 8},
        {"-------", 8, 8, 8, 8},
        // 0x83 0x3A is one double-byte character: its second byte is no colon.
        {"To\x83:", 8, 8, 8, 8},
        {"To\x83::x", 8, 8, 8, 8},
        {"\x83:To: x", 8, 8, 8, 8},
    };
    testing::FakeServices fakes;
    auto a16 = CreateMailer(1, fakes.Bundle());
    auto a32 = CreateMailer(2, fakes.Bundle());
    auto d8 = CreateMailer(3, fakes.Bundle());
    auto normal = CreateMailer(100, fakes.Bundle());
    for (const Case& c : cases) {
        EXPECT_EQ(a16->ClassifyHeaderLine(c.line), c.alMail16) << c.line;
        EXPECT_EQ(a32->ClassifyHeaderLine(c.line), c.alMail32) << c.line;
        EXPECT_EQ(d8->ClassifyHeaderLine(c.line), c.denshin8) << c.line;
        EXPECT_EQ(normal->ClassifyHeaderLine(c.line), c.normal) << c.line;
        EXPECT_EQ(ClassifyHeaderLineBase(c.line), c.normal) << c.line;
    }
}

}  // namespace
}  // namespace tessora
