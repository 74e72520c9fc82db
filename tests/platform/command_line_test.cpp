// Windows command lines from argv: the adapters' forms for every ordinary name, and exact
// quoting where a name needs it (the rules CommandLineToArgvW reads; the round trip itself is
// checked against the real CommandLineToArgvW in the Windows tests).
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessora {
namespace {

TEST(CommandLineTest, ArgumentsAreWrittenInTheAdaptersFormsAndQuotedExactly) {
    const struct {
        std::vector<std::string> argv;
        const char* line;
    } cases[] = {
        // "%s" /file:"%s" (Al-Mail32)
        {{"C:\\Al Mail\\AlMail.exe", "/file:C:\\Temp\\tsr1A.TMP"},
         "\"C:\\Al Mail\\AlMail.exe\" /file:\"C:\\Temp\\tsr1A.TMP\""},
        // "%s" /H=%s (Al-Mail16): no quotes while the name needs none ...
        {{"C:\\AlSend.exe", "/H=C:\\Temp\\tsr1A.TMP"}, "\"C:\\AlSend.exe\" /H=C:\\Temp\\tsr1A.TMP"},
        // ... and the whole argument quoted when it holds a blank, so it stays one argument.
        {{"C:\\AlSend.exe", "/H=C:\\My Mail\\m.txt"},
         "\"C:\\AlSend.exe\" \"/H=C:\\My Mail\\m.txt\""},
        // "%s" "%s" (the general mailer) for a name with a blank; plain names stay plain.
        {{"mailer.exe", "C:\\My Mail\\m.txt", "plain"},
         "\"mailer.exe\" \"C:\\My Mail\\m.txt\" plain"},
        {{"p", ""}, "\"p\" \"\""},
        {{"p"}, "\"p\""},
        // Backslashes are doubled only before a quote and before the closing quote.
        {{"p", "a\"b"}, "\"p\" \"a\\\"b\""},
        {{"p", "a\\\"b"}, "\"p\" \"a\\\\\\\"b\""},
        {{"p", "c\\"}, "\"p\" c\\"},
        {{"p", "d \\"}, "\"p\" \"d \\\\\""},
        {{"p", "/file:C:\\dir\\"}, "\"p\" /file:\"C:\\dir\\\\\""},
        {{"p", "/file:a\"b"}, "\"p\" /file:\"a\\\"b\""},
        // Only "/" + letters + ":" is a switch with a value.
        {{"p", "/1:x y"}, "\"p\" \"/1:x y\""},
        {{"p", "/:x"}, "\"p\" /:x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line;
        ASSERT_TRUE(BuildWindowsCommandLine(c.argv, &line));
        EXPECT_EQ(line, c.line);
    }
}

TEST(CommandLineTest, AProgramNameThatCannotBeWrittenIsRefused) {
    std::string line;
    EXPECT_FALSE(BuildWindowsCommandLine({}, &line));
    EXPECT_FALSE(BuildWindowsCommandLine({""}, &line));
    EXPECT_FALSE(BuildWindowsCommandLine({"a\"b.exe"}, &line)) << "no Windows name holds a quote";
    EXPECT_FALSE(BuildWindowsCommandLine({"a\nb.exe"}, &line));
}

}  // namespace
}  // namespace tessora
