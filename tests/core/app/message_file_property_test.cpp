// Round-trip properties of the message file over generated inputs (fixed seed): reading a file
// and writing it with no edits may only regroup the other header lines, write line ends as
// CR LF, spell the field names as the writer does and add the To line; reading the written file
// gives the same fields and body, and writing that again changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/app/message_file.h"
#include "core/mailers/mailer_factory.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

// Names, colons and value pieces come from small sets, so that repeated fields, near-miss names
// and split double-byte characters turn up often. All choices share one random engine: adding,
// dropping or reordering a Pick call changes the files that follow, even with the same seed.
class Generator {
  public:
    explicit Generator(unsigned seed) : m_rng(seed) {}

    std::string File() {
        // One file in eight is 0 to 63 raw bytes with no planned header. The others get 0 to 11
        // header lines, usually a separator, then up to 39 raw bytes.
        if (Pick(8) == 0) {
            return RandomBytes(Pick(64));
        }
        std::string out;
        const int lines = static_cast<int>(Pick(12));
        for (int i = 0; i < lines; ++i) {
            out += HeaderLine();
            out += LineEnd();
        }
        // One structured file in four has no separator, so its raw bytes run straight on from the
        // header lines. Of the rest, one in five puts eight dashes on the separator line, as
        // Denshin8 files do.
        if (Pick(4) != 0) {
            out += Pick(5) == 0 ? "--------" : "";
            out += LineEnd();
        }
        out += RandomBytes(Pick(40));
        return out;
    }

  private:
    // n must be at least 1: for 0 the upper bound n - 1 would wrap to the largest size_t.
    std::size_t Pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng);
    }

    std::string LineEnd() {
        // CR LF is listed twice and so gets half of the picks; a lone LF and a lone CR get a
        // quarter each.
        static const char* kEnds[] = {"\r\n", "\n", "\r", "\r\n"};
        return kEnds[Pick(4)];
    }

    std::string HeaderLine() {
        // Known names stand beside ones that only look alike: another case, a leading blank,
        // "X-ALMail" without its last hyphen, nine dashes instead of eight. In "\x83:" the colon
        // is the second byte of a double-byte character and must not split the line.
        static const char* kNames[] = {"To",
                                       "tO",
                                       "Subject",
                                       "Cc",
                                       "BCC",
                                       "From",
                                       "Reply-To",
                                       "X-ALMail-Status",
                                       "X-ALMail-Signature",
                                       "X-ALMail-Foo",
                                       "x-almail-status",
                                       "X-ALMail",
                                       "X-Other",
                                       " To",
                                       "\tCc",
                                       "--------",
                                       "---------",
                                       "\x83:",
                                       ""};
        static const char* kColons[] = {": ", ":", " : ", ":\t ", "", "::"};
        std::string line = kNames[Pick(std::size(kNames))];
        line += kColons[Pick(std::size(kColons))];
        line += Value();
        return line;
    }

    std::string Value() {
        // "\x83" is a lead byte, so the piece placed after it can become its second byte. The
        // letters meet the titles "A" and "b" of ReadWith: a signature value "a" selects "A",
        // while "b@x" matches no title.
        static const char* kPieces[] = {"a",     "b@x",      " ",    "\t",       "A",
                                        "b",     ":",        "[ml]", "\x82\xA0", "\x83",
                                        "\x83]", "\x81\x40", "\x7F", "\0"};
        std::string value;
        const std::size_t n = Pick(5);
        for (std::size_t i = 0; i < n; ++i) {
            const char* piece = kPieces[Pick(std::size(kPieces))];
            // The piece "\0" reads as an empty C string, and appending it plainly would add
            // nothing; this adds one real zero byte.
            value += *piece == '\0' ? std::string(1, '\0') : std::string(piece);
        }
        return value;
    }

    std::string RandomBytes(std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) {
            out += static_cast<char>(Pick(256));
        }
        return out;
    }

    std::mt19937 m_rng;
};

// The documented order of the other lines on writing: X-ALMail-Status lines, other X-ALMail-
// lines, then the rest, each group in its read order.
std::vector<std::string> Regrouped(const std::vector<std::string>& lines) {
    // The Status test must come first, because such a line also begins with "X-ALMail-" and would
    // get rank 1. Case counts and the whole prefix is needed: "X-ALMail-Status2" ranks 0,
    // "X-ALMail-Foo" ranks 1, "x-almail-status" and "X-ALMail" rank 2.
    auto rank = [](const std::string& l) {
        if (l.rfind("X-ALMail-Status", 0) == 0) {
            return 0;
        }
        return l.rfind("X-ALMail-", 0) == 0 ? 1 : 2;
    };
    std::vector<std::string> out = lines;
    // Lines of equal rank must stay in read order, which an unstable sort would not guarantee.
    std::stable_sort(out.begin(), out.end(),
                     [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    return out;
}

struct Read {
    HeaderFields fields;
    std::string body;
};

// Fields start out empty on each call. Reading does not clear what a file leaves unnamed, so
// reused fields would hide a line lost in writing.
Read ReadWith(const CMailer& mailer, std::string_view file) {
    Read r;
    for (const char* title : {"A", "b", "(\x96\xB3\x82\xB5)"}) {
        r.fields.m_signatures.Add(title);
    }
    // The selector always has a selection once filled.
    r.fields.m_signatures.Select(0);
    r.body = ReadMessageFile(file, mailer, false, r.fields);
    return r;
}

// The other lines are not compared here, since writing may regroup them; the test checks them
// itself.
void ExpectSameFields(const HeaderFields& a, const HeaderFields& b, const std::string& file) {
    EXPECT_EQ(a.m_strTo, b.m_strTo) << file;
    EXPECT_EQ(a.m_strSubject, b.m_strSubject) << file;
    EXPECT_EQ(a.m_strCc, b.m_strCc) << file;
    EXPECT_EQ(a.m_strBcc, b.m_strBcc) << file;
    EXPECT_EQ(a.m_strFrom, b.m_strFrom) << file;
    EXPECT_EQ(a.m_strReplyTo, b.m_strReplyTo) << file;
    EXPECT_EQ(a.GetSelectedSignature(), b.GetSelectedSignature()) << file;
}

TEST(MessageFilePropertyTest, WritingWhatWasReadChangesOnlyTheDocumentedThings) {
    testing::FakeServices fakes;
    Generator gen(20261222);
    std::vector<std::unique_ptr<CMailer>> mailers;
    for (DWORD kind : {1u, 2u, 3u, 100u}) {
        mailers.push_back(CreateMailer(kind, fakes.Bundle()));
        // With type 1 the signature line names the selected title. With 0 it would name (無し)
        // whatever is selected, and the second read could not restore the selection.
        mailers.back()->m_nSignatureType = 1;
    }
    const std::string alMail16Line = "X-ALMail-Signature: ";
    // Stops after the first failing round, so that one fault is not reported thousands of times.
    for (int round = 0; round < 3000 && !HasFailure(); ++round) {
        const std::string file = gen.File();
        for (const auto& mailer : mailers) {
            const Read first = ReadWith(*mailer, file);
            const std::string written =
                ComposeMessageFile(first.fields, *mailer, first.body, std::nullopt);
            const Read second = ReadWith(*mailer, written);
            ExpectSameFields(first.fields, second.fields, file);
            EXPECT_EQ(second.body, ToCrLf(first.body)) << file;

            std::vector<std::string> expectedOther = Regrouped(first.fields.m_otherLines);
            if (mailer->GetType() == MAILER_ALMAIL16) {
                // Al-Mail16 reads its own signature line back as an other line.
                const auto status = std::count_if(
                    expectedOther.begin(), expectedOther.end(),
                    [](const std::string& l) { return l.rfind("X-ALMail-Status", 0) == 0; });
                // Regrouped puts the Status lines first, so their count is the index just behind
                // them: with two Status lines the signature line goes in at index 2, ahead of the
                // other X-ALMail- lines.
                expectedOther.insert(expectedOther.begin() + status,
                                     alMail16Line + first.fields.GetSelectedSignature());
                EXPECT_EQ(Regrouped(second.fields.m_otherLines), Regrouped(expectedOther)) << file;
                // Each further write would add one more signature line, so the check below that a
                // second write changes nothing cannot hold for this mailer.
                continue;
            }
            // The written file is already grouped, so its lines must come back in this order
            // without sorting the result.
            EXPECT_EQ(second.fields.m_otherLines, expectedOther) << file;
            EXPECT_EQ(ComposeMessageFile(second.fields, *mailer, second.body, std::nullopt),
                      written)
                << file;
        }
    }
}

}  // namespace
}  // namespace tessora
