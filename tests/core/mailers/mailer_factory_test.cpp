// The factory's kind codes and the constant answers of the four adapters. Expected Shift_JIS
// texts were produced from the UTF-8 texts with Python's cp932 codec.

#include "core/mailers/mailer_factory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fakes/fake_services.h"

namespace tessora {
namespace {

using testing::FakeServices;

// The codes have a gap: 1 to 3 and 100 are valid. The rejected values include the neighbours 4, 99
// and 101, zero and the largest DWORD, and each gives a null pointer that callers have to check.
TEST(CreateMailerTest, OnlyTheFourKindCodesMakeAnAdapter) {
    FakeServices fakes;
    for (DWORD kind : {0u, 4u, 5u, 99u, 101u, 0xFFFFFFFFu}) {
        EXPECT_EQ(CreateMailer(kind, fakes.Bundle()), nullptr) << kind;
    }
    for (DWORD kind : {1u, 2u, 3u, 100u}) {
        auto mailer = CreateMailer(kind, fakes.Bundle());
        ASSERT_NE(mailer, nullptr) << kind;
        EXPECT_EQ(mailer->GetType(), kind);
    }
}

// The mailer page walks the codes 1 to 100: exactly four entries in this order.
TEST(CreateMailerTest, WalkingOneToHundredListsFourMailersInOrder) {
    FakeServices fakes;
    std::vector<std::string> names;
    for (DWORD kind = 1; kind <= 100; ++kind) {
        // A null result just means that the code is unused, so the walk skips 4 to 99 and goes on.
        if (auto mailer = CreateMailer(kind, fakes.Bundle())) {
            names.push_back(mailer->GetDisplayName());
        }
    }
    // The literals are split after \x93 because a hex escape takes in every hex digit that
    // follows: "\x93d" would be read as one escape that is too large for a char, not as the byte
    // 0x93 and the letter d.
    EXPECT_EQ(names, (std::vector<std::string>{"Al-Mail16 Ver1.30\x88\xC8\x8D~", "Al-Mail32",
                                               "\x93"
                                               "d\x90M\x82W\x8D\x86",
                                               "\x88\xEA\x94\xCA\x82\xCC\xD2\xB0\xD7"}));
}

TEST(CreateMailerTest, NewAdapterHasInitialFields) {
    FakeServices fakes;
    for (DWORD kind : {1u, 2u, 3u, 100u}) {
        auto m = CreateMailer(kind, fakes.Bundle());
        EXPECT_TRUE(m->m_bRemoveAfterSend);
        // The six strings are joined for one comparison: the result is empty only if each of them
        // is empty.
        EXPECT_EQ(m->m_strMailerPath + m->m_strAddressPath + m->m_strSigPath + m->m_strExecPath +
                      m->m_strAddressAccount + m->m_strSigAccount,
                  "");
        EXPECT_EQ(m->m_nAddressType, 0u);
        EXPECT_EQ(m->m_nSignatureType, 0u);
    }
}

// Building a std::string from a null pointer is undefined, so null gets a visible marker. This
// also keeps "no such field" apart from an empty text.
std::string Text(const char* s) {
    return s == nullptr ? std::string("<null>") : std::string(s);
}

// Slots 5 to 15 of every adapter; "<null>" where the adapter has no such field.
TEST(CreateMailerTest, ConstantAnswersOfEveryAdapter) {
    const char* kAllFiles = "\x91S\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9";  // 全てのﾌｧｲﾙ
    const std::string mailboxPath = "MailBox\x82\xCC\xCA\xDF\xBD";    // MailBoxのﾊﾟｽ
    struct Row {
        DWORD kind;
        std::vector<std::string> answers;  // slots 5..15
    };
    // Each filter is a list of text and pattern pairs separated by | and closed by ||, for example
    // "AlSend.exe|AlSend.exe|" followed by the all-files pair. For kind 2 the exec slot holds an
    // account name, "Account1", and not a program, so it has a label and a default but no filter.
    const std::vector<Row> rows = {
        {1,
         {"\r\n", "Al-Mail16 Ver1.30\x88\xC8\x8D~", "AlSend.exe \x82\xCC\xCA\xDF\xBD", "AlSend.exe",
          std::string("AlSend.exe|AlSend.exe|") + kAllFiles + "|*.*||", mailboxPath, mailboxPath,
          mailboxPath,
          "\x8BN\x93\xAE\x82\xB7\x82\xE9"
          "AlMail.exe",
          "AlMail.exe", std::string("AlMail.exe|AlMail.exe|") + kAllFiles + "|*.*||"}},
        {2,
         {"\r\n", "Al-Mail32", "Al-Mail32\x82\xCC\xCA\xDF\xBD", "AlMail.exe",
          std::string("AlMail.exe|AlMail.exe|") + kAllFiles + "|*.*||", mailboxPath, mailboxPath,
          "MailBox", "\xB1\xB6\xB3\xDD\xC4", "Account1", "<null>"}},
        {3,
         {"--------\r\n",
          "\x93"
          "d\x90M\x82W\x8D\x86",
          "\x93"
          "d\x90M\x82W\x8D\x86\x82\xCC\xCA\xDF\xBD",
          "Denshin8.exe", std::string("Denshin8.exe|Denshin8.exe|") + kAllFiles + "|*.*||",
          "<null>", "<null>", "<null>", "<null>", "<null>", "<null>"}},
        {100,
         {"\r\n", "\x88\xEA\x94\xCA\x82\xCC\xD2\xB0\xD7", "\xD2\xB0\xD7\x82\xCC\xCA\xDF\xBD",
          "*.exe", std::string("\x8E\xC0\x8Ds\xCC\xA7\xB2\xD9|*.exe|") + kAllFiles + "|*.*||",
          "<null>", "<null>", "<null>", "<null>", "<null>", "<null>"}},
    };
    FakeServices fakes;
    for (const Row& row : rows) {
        auto m = CreateMailer(row.kind, fakes.Bundle());
        // The calls must stay in the order of the slots in the rows, because the two vectors are
        // compared position by position. A new slot needs an entry here and in each row.
        const std::vector<std::string> got = {
            Text(m->GetHeaderSeparator()),   Text(m->GetDisplayName()),
            Text(m->GetMailerPathLabel()),   Text(m->GetMailerExeName()),
            Text(m->GetMailerPathFilter()),  Text(m->GetMailboxPathLabel()),
            Text(m->GetMailboxPathLabel2()), Text(m->GetMailboxName()),
            Text(m->GetExecPathLabel()),     Text(m->GetExecDefaultName()),
            Text(m->GetExecPathFilter())};
        EXPECT_EQ(got, row.answers) << "kind " << row.kind;
    }
}

// The two Al-Mail adapters write the title only if the type is non-zero and the title is neither
// null nor empty. Otherwise they still append a line, with the "none" text as its value. Type 0
// with title "Work" therefore gives the "none" line.
TEST(CreateMailerTest, SignatureHeaderLine) {
    const std::string none = "X-ALMail-Signature: (\x96\xB3\x82\xB5)\r\n";  // (無し)
    struct Case {
        DWORD signatureType;
        const char* title;
        std::string alMail;  // what both Al-Mail adapters append
    };
    const Case cases[] = {
        {1, "Work", "X-ALMail-Signature: Work\r\n"},
        {2, "\x8E\x84\x97p", "X-ALMail-Signature: \x8E\x84\x97p\r\n"},  // any non-zero type
        {0, "Work", none},  // own signatures: the text goes into the body instead
        {1, "", none},
        {1, nullptr, none},
    };
    FakeServices fakes;
    for (const Case& c : cases) {
        for (DWORD kind : {1u, 2u, 3u, 100u}) {
            auto m = CreateMailer(kind, fakes.Bundle());
            m->m_nSignatureType = c.signatureType;
            // Starts with a line already present, so the check also shows that the method appends
            // and keeps what the caller has built.
            std::string header = "To: a@b\r\n";
            m->AppendSignatureHeader(header, c.title);
            // Kinds 3 and 100 are expected to add nothing at all, not even the "none" line.
            const bool alMail = kind == 1 || kind == 2;
            EXPECT_EQ(header, "To: a@b\r\n" + (alMail ? c.alMail : std::string()))
                << kind << " " << Text(c.title);
        }
    }
}

}  // namespace
}  // namespace tessora
