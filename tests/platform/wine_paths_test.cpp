// Windows programs under Wine: which mailer paths are Windows programs, and how the file path
// arguments of their command lines are written for Windows.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/posix_wine.h"

namespace tessora {
namespace {

TEST(WinePathsTest, ProgramsEndingInExeInAnyCaseAreWindowsPrograms) {
    for (const char* program :
         {"/home/u/.wine/drive_c/Al-Mail/AlMail.exe", "ALSEND.EXE", "x.Exe"}) {
        EXPECT_TRUE(IsWindowsProgram(program)) << program;
    }
    for (const char* program : {"/usr/bin/neomutt", "exe", ".ex", "/opt/x.exe/mailer", ""}) {
        EXPECT_FALSE(IsWindowsProgram(program)) << program;
    }
}

TEST(WinePathsTest, FilePathArgumentsAreWrittenAsWineMapsTheRoot) {
    const struct {
        const char* argument;
        const char* windows;
    } cases[] = {
        {"/tmp/tsr1A.TMP", "Z:\\tmp\\tsr1A.TMP"},
        {"/file:/tmp/tsr1A.TMP", "/file:Z:\\tmp\\tsr1A.TMP"},
        {"/H=/home/u/My Mail/m.txt", "/H=Z:\\home\\u\\My Mail\\m.txt"},
        {"/", "Z:\\"},
        // Not a path, or a switch without one: as it is.
        {"/H=m.txt", "/H=m.txt"},
        {"relative/m.txt", "relative/m.txt"},
        {"-x", "-x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WineArgument(c.argument), c.windows) << c.argument;
    }
    EXPECT_EQ(WineWindowsPath("/home/u/.wine/drive_c/AlMail.exe"),
              "Z:\\home\\u\\.wine\\drive_c\\AlMail.exe");
}

}  // namespace
}  // namespace tessora
