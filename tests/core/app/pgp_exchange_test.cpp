/*
 * Checks how a text travels to a PGP tray program and back over the clipboard. On the way out, the
 * kanji code picks the clipboard type and the byte form. On the way back, the operation, the kanji
 * code, a reported failure and the clipboard text are turned into either a replacement for the
 * selection or a failure. The remaining tests cover the failure codes, the start command and
 * charset conversion. Two shared constants hold the same text in two encodings.
 */
#include "core/app/pgp_exchange.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessora {
namespace {

using namespace std::string_literals;

// 日本語 in Shift_JIS, and its JIS form.
const std::string kSjis = "A\x93\xFA\x96\x7B\x8C\xEA\r\n";
const std::string kJis = "A\x1B$BF|K\\8l\x1B(B\r\n";

TEST(PgpExchange, CommandsAndTypesFollowTheKanjiCode) {
    EXPECT_EQ(PgpTrayCommand(PgpOperation::Encrypt), 40017);
    EXPECT_EQ(PgpTrayCommand(PgpOperation::Sign), 40018);
    EXPECT_EQ(PgpTrayCommand(PgpOperation::EncryptSign), 40007);
    EXPECT_STREQ(PgpClipboardType(0), "text/plain;charset=ISO-2022-JP");
    EXPECT_STREQ(PgpClipboardType(1), "text/plain;charset=Shift_JIS");
    // Any value other than 0 hands over Shift_JIS, as the selector's second item.
    EXPECT_STREQ(PgpClipboardType(7), "text/plain;charset=Shift_JIS");
    // Code 0 re-encodes the Shift_JIS selection as JIS and code 1 passes it unchanged, so the
    // bytes agree with the type announced for the same code.
    EXPECT_EQ(PgpHandOverBytes(kSjis, 0), kJis);
    EXPECT_EQ(PgpHandOverBytes(kSjis, 1), kSjis);
    EXPECT_EQ(PgpHandOverBytes("", 0), "");
}

TEST(PgpExchange, ResultsArePutBackByOperation) {
    const std::string armor =
        "-----BEGIN PGP MESSAGE-----\r\n\r\nhQ\r\n-----END PGP MESSAGE-----\r\n";
    const std::string signedJis = "-----BEGIN PGP SIGNED MESSAGE-----\r\n" + kJis + "sig";
    const std::string signedSjis = "-----BEGIN PGP SIGNED MESSAGE-----\r\n" + kSjis + "sig";
    struct Case {
        PgpOperation op;
        DWORD kanji;
        std::string result;
        std::string replacement;
    } cases[] = {
        {PgpOperation::Encrypt, 0, armor, armor},
        {PgpOperation::EncryptSign, 0, armor, armor},
        {PgpOperation::Encrypt, 1, armor, armor},
        // Only sign converts back, and only from JIS.
        {PgpOperation::Sign, 0, signedJis, signedSjis},
        {PgpOperation::Sign, 1, signedSjis, signedSjis},
        // Encrypting never converts, even bytes that look like JIS.
        {PgpOperation::Encrypt, 0, kJis, kJis},
        // The text ends at its first zero byte.
        {PgpOperation::Sign, 1, "abc\0def"s, "abc"},
    };
    for (const Case& c : cases) {
        const PgpOutcome o = DecidePgpOutcome(c.op, c.kanji, 0, PgpFailure::None, c.result);
        EXPECT_TRUE(o.bReplace) << c.result;
        EXPECT_EQ(o.strReplacement, c.replacement);
        EXPECT_EQ(o.failure, PgpFailure::None);
        EXPECT_FALSE(o.bClearClipboard);
    }
}

TEST(PgpExchange, NothingOrAFailureKeepsTheSelection) {
    // The last value is five bytes long but starts with a zero byte, so cutting at the first zero
    // leaves nothing, and it counts as no result just like an absent or empty text.
    const std::optional<std::string> results[] = {std::nullopt, ""s, "\0tail"s};
    for (PgpOperation op : {PgpOperation::Encrypt, PgpOperation::Sign, PgpOperation::EncryptSign}) {
        for (const auto& result : results) {
            const PgpOutcome o = DecidePgpOutcome(op, 0, 1, PgpFailure::None, result);
            EXPECT_FALSE(o.bReplace);
            EXPECT_EQ(o.failure, PgpFailure::NoResult);
            EXPECT_TRUE(o.bClearClipboard);
        }
        // A reported failure wins over whatever is on the clipboard (it may still hold the
        // handed-over plain text).
        const PgpOutcome o = DecidePgpOutcome(op, 1, 1, PgpFailure::Cancelled, kSjis);
        EXPECT_FALSE(o.bReplace);
        EXPECT_EQ(o.failure, PgpFailure::Cancelled);
        EXPECT_TRUE(o.bClearClipboard);
    }
}

TEST(PgpExchange, FailureCodesRoundTripAndHaveMessages) {
    for (PgpFailure f : {PgpFailure::NotRunning, PgpFailure::NoResult, PgpFailure::NoKey,
                         PgpFailure::NoRecipient, PgpFailure::Cancelled, PgpFailure::NoGnuPG,
                         PgpFailure::BadInput, PgpFailure::NoAnswer, PgpFailure::Failed}) {
        const std::string_view code = PgpFailureCode(f);
        ASSERT_FALSE(code.empty());
        for (char c : code) {
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << code;
        }
        EXPECT_EQ(PgpFailureFromCode(code), f);
        EXPECT_FALSE(PgpFailureMessage(f).empty());
    }
    // None stands outside the round trip: it gives an empty code, but an empty code reads back as
    // Failed, so a blank answer cannot pass for success.
    EXPECT_EQ(PgpFailureCode(PgpFailure::None), "");
    EXPECT_EQ(PgpFailureMessage(PgpFailure::None), "");
    EXPECT_EQ(PgpFailureFromCode(""), PgpFailure::Failed);
    EXPECT_EQ(PgpFailureFromCode("nokey"), PgpFailure::Failed);  // codes compare exactly
}

TEST(PgpExchange, StartCheck) {
    // A command line comes back only when the first argument is 1, the second is false and the
    // path is not empty; the three calls below break one condition each and get an empty list.
    EXPECT_EQ(PgpTrayStartArgv(1, false, "/usr/bin/tessora-pgptray"),
              std::vector<std::string>{"/usr/bin/tessora-pgptray"});
    EXPECT_TRUE(PgpTrayStartArgv(0, false, "/usr/bin/tessora-pgptray").empty());
    EXPECT_TRUE(PgpTrayStartArgv(1, true, "/usr/bin/tessora-pgptray").empty());
    EXPECT_TRUE(PgpTrayStartArgv(1, false, "").empty());
}

TEST(PgpExchange, CharsetsToSjis) {
    EXPECT_EQ(PgpBytesToSjis(kJis, "ISO-2022-JP"), kSjis);
    // Charset names match without regard to case, while an unsupported charset gives nullopt
    // rather than unconverted bytes.
    EXPECT_EQ(PgpBytesToSjis(kJis, "iso-2022-jp"), kSjis);
    EXPECT_EQ(PgpBytesToSjis(kSjis, "Shift_JIS"), kSjis);
    EXPECT_EQ(PgpBytesToSjis(kSjis, "UTF-8"), std::nullopt);
}

}  // namespace
}  // namespace tessora
