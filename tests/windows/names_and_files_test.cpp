// Names between Windows (UTF-16) and the core (Shift_JIS), and the files by those names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/system_error_print.h"
#include "platform/file_names.h"
#include "platform/reg_codec.h"
#include "platform/system_services.h"
#include "windows_test_support.h"

namespace tessora {
namespace {

TEST(WindowsNamesTest, NamesSurviveTheRoundTripAndOnlyCp932TextIsConverted) {
    const struct {
        std::wstring system;
        std::string sjis;  // the core's spelling
    } cases[] = {
        {L"C:\\Mail\\tsr1A.TMP", "C:\\Mail\\tsr1A.TMP"},
        // "表示" and half-width "ﾒｰﾙ": the second byte of 表 is a backslash in Shift_JIS.
        {L"\u8868\u793a\\\uff92\uff70\uff99", "\x95\x5c\x8e\xa6\\\xd2\xb0\xd9"},
        // "ä" has no CP932 code: its UTF-8 bytes C3 A4 travel as the escapes F984 and F964.
        {L"\u00e4", "\xf9\x84\xf9\x64"},
        // U+E000 is CP932's F040 user-defined character; F940 (U+E69C) is an escape, so the
        // character it would be is escaped byte by byte instead.
        {L"\ue000", "\xf0\x40"},
        {L"\ue69c", "\xf9\xaf\xf9\x5a\xf9\x5c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sjis);
        const std::string utf8 = WideToUtf8(c.system);
        EXPECT_EQ(SystemNameToSjis(utf8), c.sjis);
        std::string back;
        ASSERT_TRUE(SjisToSystemName(c.sjis, &back));
        EXPECT_EQ(back, utf8);
    }
    std::string ignored;
    EXPECT_FALSE(SjisToSystemName("abc\x82", &ignored)) << "a lead byte without its trail";
}

TEST(WindowsNamesTest, SettingsToolTextConvertsThroughTheCodePages) {
    std::string sjis;
    EXPECT_TRUE(Utf16ToSjis(u"\u8a2d\u5b9a", &sjis));
    EXPECT_EQ(sjis, "\x90\xdd\x92\xe8");
    EXPECT_FALSE(Utf16ToSjis(u"\u00e4", &sjis)) << "no Shift_JIS form";
    EXPECT_EQ(SjisToLocale("abc"), "abc");
    EXPECT_EQ(SjisToLocale("a\x82"), "a\\x82");
}

TEST(WindowsFilesTest, FilesAreWrittenReadListedAndRemovedByShiftJisNames) {
    test::CScratchFolder scratch;
    auto files = CreateFileSystem();
    // "表示.txt"
    const std::string name = scratch.Sjis(L"") + "\\\x95\x5c\x8e\xa6.txt";
    SystemError error;
    EXPECT_EQ(files->CreateNewFile(name, "first", &error), NewFileResult::Created) << error;
    EXPECT_TRUE(std::filesystem::exists(scratch.File(L"\u8868\u793a.txt")));
    EXPECT_EQ(files->CreateNewFile(name, "again", &error), NewFileResult::NameTaken);
    EXPECT_TRUE(files->WriteFileReplacing(name, "second", &error)) << error;
    std::string content;
    EXPECT_TRUE(files->ReadFile(name, &content, &error)) << error;
    EXPECT_EQ(content, "second");
    std::vector<std::string> names;
    EXPECT_TRUE(files->ListFolder(scratch.Sjis(L""), &names, &error)) << error;
    EXPECT_EQ(names, (std::vector<std::string>{"\x95\x5c\x8e\xa6.txt"}))
        << "no temporary file is left beside it";
    EXPECT_TRUE(files->Exists(name));
    EXPECT_FALSE(files->IsDirectory(name));
    EXPECT_TRUE(files->IsDirectory(scratch.Sjis(L"")));
    EXPECT_TRUE(files->SameFile(name, scratch.Sjis(L"") + "/\x95\x5c\x8e\xa6.TXT"));
    EXPECT_TRUE(files->Remove(name, &error)) << error;
    EXPECT_FALSE(files->Exists(name));

    EXPECT_FALSE(files->Remove(name, &error));
    EXPECT_EQ(error.m_strText.find(name), 0u) << "the headline names the file";
    EXPECT_FALSE(error.m_strOsReason.empty()) << "with the system's reason";
    EXPECT_FALSE(files->ReadFile(scratch.Sjis(L""), &content, &error)) << "a folder is no file";
    EXPECT_FALSE(files->WriteFileReplacing(scratch.Sjis(L""), "x", &error));
    EXPECT_FALSE(files->ReadFile("bad\x82", &content, &error));
    EXPECT_TRUE(error.m_strOsReason.empty()) << "refused before any call";
}

}  // namespace
}  // namespace tessora
