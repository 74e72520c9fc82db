/*
 * Checks how program arguments become a start request, in two stages. ParseCommandLine turns the
 * argument list into an action, a file name, a mail mode and a temp-file flag, and
 * IsCommandLineFlag is tested on its own for which spellings count as flags. PrepareStart then
 * takes the parsed result and turns a mailto URL, which parsing leaves in the file name, into a
 * new message with a filled header. The tests share no state.
 */
#include "core/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessora {
namespace {

using Info = CTessoraCommandLineInfo;

TEST(ParseCommandLine, FlagsAndFileName) {
    const struct {
        std::vector<std::string> args;
        Info::ShellCommand action;
        std::string file;
        // 0 without a reply or forward word, 1 after re, 2 after fw. With {"fw", "msg.txt"} the
        // plain word sets 2 and also takes the file name, so msg.txt comes second and is dropped.
        int mode;
        bool temp;
    } cases[] = {
        {{"msg.txt"}, Info::FileOpen, "msg.txt", 0, false},
        {{"/re", "msg.txt"}, Info::FileOpen, "msg.txt", 1, false},
        {{"msg.txt", "/re"}, Info::FileOpen, "msg.txt", 1, false},
        {{"-re", "msg.txt"}, Info::FileOpen, "msg.txt", 1, false},
        {{"-fw", "msg.txt"}, Info::FileOpen, "msg.txt", 2, false},
        {{"msg.txt", "/fw"}, Info::FileOpen, "msg.txt", 2, false},
        {{"-RE", "msg.txt"}, Info::FileOpen, "msg.txt", 0, false},  // flags are case-sensitive
        {{"/t", "msg.txt"}, Info::FileOpen, "msg.txt", 0, true},
        {{"msg.txt", "/t"}, Info::FileOpen, "msg.txt", 0, true},
        {{"msg.txt", "-t"}, Info::FileOpen, "msg.txt", 0, true},
        {{"t", "msg.txt"}, Info::FileOpen, "msg.txt", 0, true},  // plain t is consumed too
        {{"t"}, Info::FileNew, "", 0, true},
        {{"re"}, Info::FileOpen, "re", 1, false},  // a plain re is also the file name
        {{"fw", "msg.txt"}, Info::FileOpen, "fw", 2, false},
        {{"msg.txt", "re"}, Info::FileOpen, "msg.txt", 1, false},
        {{"/re", "/fw", "msg.txt"}, Info::FileOpen, "msg.txt", 2, false},  // the last one wins
        {{}, Info::FileNew, "", 0, false},
        {{"a.txt", "b.txt"}, Info::FileOpen, "a.txt", 0, false},  // the first one is the file
        {{"-p", "-Embedding", "-", "msg.txt"}, Info::FileOpen, "msg.txt", 0, false},  // ignored
        {{"", "msg.txt"}, Info::FileOpen, "msg.txt", 0, false},  // an empty argument names nothing
        {{"-re"}, Info::FileNew, "", 1, false},
        // A leading "/" begins an absolute path unless the argument is exactly /re, /fw or /t.
        {{"/home/u/msg.txt", "/re"}, Info::FileOpen, "/home/u/msg.txt", 1, false},
        {{"/RE", "msg.txt"}, Info::FileOpen, "/RE", 0, false},
        {{"/tmp/t"}, Info::FileOpen, "/tmp/t", 0, false},
        {{"/reply"}, Info::FileOpen, "/reply", 0, false},
        {{"MAILTO:x@example.jp", "/t"}, Info::FileOpen, "MAILTO:x@example.jp", 0, true},
    };
    for (const auto& c : cases) {
        // Brackets keep the argument borders visible in a failure message: {"", "msg.txt"} prints
        // as [][msg.txt].
        std::string shown;
        for (const auto& a : c.args) {
            shown += "[" + a + "]";
        }
        const Info info = ParseCommandLine(c.args);
        EXPECT_EQ(info.m_nShellCommand, c.action) << shown;
        EXPECT_EQ(info.m_strFileName, c.file) << shown;
        EXPECT_EQ(info.m_nMailMode, c.mode) << shown;
        EXPECT_EQ(info.m_bUseTempFile, c.temp) << shown;
    }
}

TEST(IsCommandLineFlag, DashOrTheThreeSlashFlags) {
    // A leading dash is enough, whatever follows, so "-" and "-x" count although they set nothing.
    for (const char* flag : {"-re", "-x", "-", "/re", "/fw", "/t", "--t"}) {
        EXPECT_TRUE(IsCommandLineFlag(flag)) << flag;
    }
    // After a slash the match is exact and case-sensitive, since other such arguments may be
    // absolute paths. Plain "re" is no flag here, yet ParseCommandLine still lets it set the mode.
    for (const char* name : {"re", "/RE", "/T", "/re/x", "/", "/tmp/a", "", "mailto:a"}) {
        EXPECT_FALSE(IsCommandLineFlag(name)) << name;
    }
}

TEST(PrepareStart, MailtoUrlStartsAFilledNewMessage) {
    for (const char* url :
         {"mailto:abc?subject=Hi", "MAILTO:abc?subject=Hi", "MailTo:abc?subject=Hi"}) {
        // Parsing alone would give FileOpen with the URL as file name; PrepareStart changes the
        // action to FileNew and empties the name.
        const StartRequest start = PrepareStart(ParseCommandLine({"/re", url, "/t"}));
        EXPECT_EQ(start.m_info.m_nShellCommand, Info::FileNew) << url;
        EXPECT_EQ(start.m_info.m_strFileName, "") << url;
        EXPECT_EQ(start.m_info.m_nMailMode, 1) << url;  // the flags still count
        EXPECT_TRUE(start.m_info.m_bUseTempFile) << url;
        EXPECT_TRUE(start.m_mailtoHeader.m_bFilled) << url;
        EXPECT_EQ(start.m_mailtoHeader.m_strTo, "abc") << url;
        EXPECT_EQ(start.m_mailtoHeader.m_strSubject, "Hi") << url;
    }
}

TEST(PrepareStart, OtherCommandLinesPassUnchanged) {
    // Near misses of the scheme: no colon, a letter short, a letter in front, a leading dash.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"msg.txt"}, {}, {"mailto"}, {"mailt:x"}, {"xmailto:a"}, {"-mailto:a"}}) {
        // The parsed result is itself the expected value, so the check holds for both FileOpen and
        // FileNew lines.
        const Info info = ParseCommandLine(args);
        const StartRequest start = PrepareStart(info);
        EXPECT_EQ(start.m_info.m_nShellCommand, info.m_nShellCommand);
        EXPECT_EQ(start.m_info.m_strFileName, info.m_strFileName);
        EXPECT_FALSE(start.m_mailtoHeader.m_bFilled);
    }
    // A bare "mailto:" is still a URL: an empty, filled message.
    const StartRequest bare = PrepareStart(ParseCommandLine({"mailto:"}));
    EXPECT_EQ(bare.m_info.m_nShellCommand, Info::FileNew);
    // The filled mark, not a non-empty recipient, tells this start from a plain new message.
    EXPECT_TRUE(bare.m_mailtoHeader.m_bFilled);
    EXPECT_EQ(bare.m_mailtoHeader.m_strTo, "");
}

}  // namespace
}  // namespace tessora
