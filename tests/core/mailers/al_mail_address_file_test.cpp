/*
 * Checks how the text of an address book becomes a tree or a menu. Single lines go through the
 * line parser, whole texts through the two text readers, and files on disk through the two file
 * readers; most results are compared as the short strings of DumpTree and DumpMenu. The readers
 * add to models that the caller prepared, so a tree has a root only if one was inserted first, and
 * a menu read continues from the caller's address array and next id.
 */
#include "core//mailers/al_mail_address_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/mailers/model_dump.h"
#include "fakes/fake_file_system.h"

namespace tessora {
namespace {

using testing::DumpMenu;
using testing::DumpTree;

// Shift_JIS bytes (iconv -f UTF-8 -t CP932): 友人, 山田太郎.
constexpr const char* kFriends = "\x97\x46\x90\x6C";
constexpr const char* kYamada = "\x8E\x52\x93\x63\x91\xBE\x98\x59";

// Ends in a slash, so kData alone names the folder itself; the last test uses it as a path that
// exists but is no readable file.
const std::string kData = std::string(TESSORA_TEST_DATA) + "/mailers/address/";

struct LineCase {
    const char* line;
    AlMailAddressLineKind kind;
    const char* title;
    const char* address;
};

// Keywords match in any letter case and need no blank after them, so "GROUPTight" is a group
// titled "Tight". Comments and keywords are tested before the colon is looked for, which is why "#
// comment: a@b" gives no address.
TEST(AlMailAddressLineTest, GrammarIsTestedInTableOrder) {
    using K = AlMailAddressLineKind;
    // Blanks before a title or an address are dropped and those after it stay: "  Taro :  a@b "
    // gives "Taro " and "a@b ". Only the first colon divides, so "a:b:c" gives "a" and "b:c"; a
    // line without one is all address, with an empty title.
    const LineCase cases[] = {
        {"", K::Ignored, "", ""},
        {" \t ", K::Ignored, "", ""},
        {"# comment: a@b", K::Ignored, "", ""},
        {"   #indented", K::Ignored, "", ""},
        {"GROUP Friends", K::Group, "Friends", ""},
        {"  group   Work ", K::Group, "Work ", ""},
        {"GROUPTight", K::Group, "Tight", ""},
        {"GROUP", K::Group, "", ""},
        // An address whose title begins with the word is taken as a group (table order).
        {"Groupies: fan@example.jp", K::Group, "ies: fan@example.jp", ""},
        {"End group", K::EndGroup, "", ""},
        {"  END GROUP trailing", K::EndGroup, "", ""},
        {"Separator", K::Separator, "", ""},
        {"\tseparator----", K::Separator, "", ""},
        {"Taro: taro@example.jp", K::Address, "Taro", "taro@example.jp"},
        {"  Taro :  a@b ", K::Address, "Taro ", "a@b "},
        {"a:b:c", K::Address, "a", "b:c"},
        {"nocolon@example.jp", K::Address, "", "nocolon@example.jp"},
        {"End grou", K::Address, "", "End grou"},
        {"Separato: x", K::Address, "Separato", "x"},
        {":only@example.jp", K::Address, "", "only@example.jp"},
        {"Empty:", K::Address, "Empty", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        AlMailAddressLine parsed = ParseAlMailAddressLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.title, c.title);
        EXPECT_EQ(parsed.address, c.address);
    }
}

// Some second bytes in this title, such as 0x52 and 0x63, are ASCII letters when read alone; the
// title must still come back byte for byte.
TEST(AlMailAddressLineTest, DoubleByteTitlesKeepTheirBytes) {
    std::string line = std::string(kYamada) + ": yamada@example.jp";
    AlMailAddressLine parsed = ParseAlMailAddressLine(line);
    EXPECT_EQ(parsed.kind, AlMailAddressLineKind::Address);
    EXPECT_EQ(parsed.title, kYamada);
    EXPECT_EQ(parsed.address, "yamada@example.jp");
}

// One text with its expected dump as a tree and as a menu. withRoot affects the tree only.
struct TextCase {
    const char* name;
    const char* text;
    bool withRoot;
    const char* tree;
    const char* menu;
};

// In the tree dump "G:" marks a group and "|" parts top-level nodes; in the menu dump "#" precedes
// an id and "---" is a separator, which the tree leaves out. With surplus End group lines the
// first climbs from the root to the top level and the next stays there, so B lands beside Root;
// the menu has no level above its own entries and B simply follows A.
TEST(AlMailAddressTextTest, TreeAndMenuFollowTheSameLines) {
    const TextCase cases[] = {
        {"group with separator, then an address after it",
         "# comment\nGROUP G\nA: a@x\nSeparator\nEnd group\nB: b@x\n", true,
         "Root[G:G[A=a@x], B=b@x]", "G[A#10000, ---], B#10001"},
        {"nesting to any depth", "GROUP 1\nGROUP 2\nGROUP 3\nGROUP 4\nD: d\nEnd group\nC: c\n",
         true, "Root[G:1[G:2[G:3[G:4[D=d], C=c]]]]", "1[2[3[4[D#10000], C#10001]]]"},
        {"surplus End group sends entries to the top level (trees only)",
         "A: a\nEnd group\nEnd group\nB: b\n", true, "Root[A=a] | B=b", "A#10000, B#10001"},
        {"a tree without root takes entries at the top level", "A: a\nGROUP G\nB: b\n", false,
         "A=a | G:G[B=b]", "A#10000, G[B#10001]"},
        {"an empty group and an unclosed one", "GROUP E\nEnd group\nGROUP U\nU: u", true,
         "Root[G:E[], G:U[U=u]]", "E[], U[U#10000]"},
        {"CR LF line ends, no line end at the last line", "A: a\r\n\r\nB: b", true,
         "Root[A=a, B=b]", "A#10000, B#10001"},
        {"an empty text", "", true, "Root[]", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        AddressTree tree;
        if (c.withRoot) {
            tree.InsertRoot();
        }
        ReadAlMailAddressTextIntoTree(tree, c.text);
        EXPECT_EQ(DumpTree(tree), c.tree);

        AddressMenu menu;
        std::vector<std::string> addresses;
        unsigned int nextId = kAddressMenuFirstId;
        ReadAlMailAddressTextIntoMenu(menu, addresses, nextId, c.text);
        EXPECT_EQ(DumpMenu(menu), c.menu);
        // Popups and separators use no id, so the ids handed out must equal the addresses stored.
        EXPECT_EQ(nextId - kAddressMenuFirstId, addresses.size());
    }
}

TEST(AlMailAddressTextTest, MenuArrayFollowsTheIdsAcrossFiles) {
    AddressMenu menu;
    std::vector<std::string> addresses{"kept"};
    // One address is already stored, so the next id is 10001 and "a" lands at index 1. The second
    // read goes on from 10003 with "C".
    unsigned int nextId = 10001;
    ReadAlMailAddressTextIntoMenu(menu, addresses, nextId, "GROUP G\nA: a\nEnd group\nB: b\n");
    ReadAlMailAddressTextIntoMenu(menu, addresses, nextId, "C: c\n");
    EXPECT_EQ(DumpMenu(menu), "G[A#10001], B#10002, C#10003");
    EXPECT_EQ(addresses, (std::vector<std::string>{"kept", "a", "b", "c"}));
}

TEST(AlMailAddressFileTest, ReadsTheFixtureIntoTreeAndMenu) {
    const std::string path = kData + "Address.adr";
    const std::string friends = kFriends;
    const std::string yamada = kYamada;

    AddressTree tree;
    tree.InsertRoot();
    ASSERT_TRUE(ReadAlMailAddressFileIntoTree(testing::DiskFiles(), tree, path));
    EXPECT_EQ(DumpTree(tree), "Root[G:" + friends + "[" + yamada +
                                  "=yamada@example.jp, G:Club[Hanako=hanako@example.jp, Ken "
                                  "=ken@example.jp ], =nobody@example.jp], boss=boss@example.jp]");

    AddressMenu menu;
    std::vector<std::string> addresses;
    unsigned int nextId = kAddressMenuFirstId;
    ASSERT_TRUE(ReadAlMailAddressFileIntoMenu(testing::DiskFiles(), menu, addresses, nextId, path));
    // The address without a title still takes an id, 10003, so that boss gets 10004 and the five
    // ids match the five array entries below.
    EXPECT_EQ(DumpMenu(menu), friends + "[" + yamada +
                                  "#10000, Club[Hanako#10001, ---, Ken #10002], ---, #10003], "
                                  "boss#10004");
    EXPECT_EQ(addresses,
              (std::vector<std::string>{"yamada@example.jp", "hanako@example.jp", "ken@example.jp ",
                                        "nobody@example.jp", "boss@example.jp"}));
}

// The file is read in blocks of 64 KiB: lines that straddle a block boundary, a CR LF split by
// it and a line longer than a block read as they do from the whole text.
TEST(AlMailAddressFileTest, LinesAcrossReadBlocksReadAsFromTheWholeText) {
    // Must equal the reader's block size; with another value the CR and LF below would no longer
    // fall into different blocks.
    constexpr std::size_t kBlock = 65536;
    std::string text = "GROUP G\r\n";
    // Each line adds at most 22 bytes, so the loop ends with 65496 to 65517 bytes. That leaves 12
    // to 33 fill characters for the next line and keeps its unsigned subtraction from wrapping.
    while (text.size() < kBlock - 40) {
        const std::string number = std::to_string(text.size());
        text.append("P").append(number).append(": p@example.jp\r\n");
    }
    // The 6 taken off are the length of "Split:". Prefix and fill bring the text to kBlock - 1
    // bytes, so the CR is the last byte of the first block and the LF opens the second.
    const std::string split(kBlock - 1 - text.size() - 6, 'x');  // its CR ends the first block
    text.append("Split:").append(split);
    // Long cannot fit into one block wherever it starts, and Last has no line end, so it must be
    // taken from what remains at the end of the file.
    text += "\r\nEnd group\r\nLong: " + std::string(kBlock + 100, 'y') + "\r\nLast: l";
    ASSERT_EQ(text[kBlock - 1], '\r');

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "tessora_address_blocks.adr";
    {
        // Binary mode, because text mode on Windows would write each LF as CR LF and move the
        // block boundary.
        std::FILE* out = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), out), text.size());
        std::fclose(out);
    }
    AddressTree fromText;
    fromText.InsertRoot();
    ReadAlMailAddressTextIntoTree(fromText, text);
    AddressTree fromFile;
    fromFile.InsertRoot();
    ASSERT_TRUE(ReadAlMailAddressFileIntoTree(testing::DiskFiles(), fromFile, path.string()));
    // Removed before the checks below, since a failed ASSERT leaves the function at once.
    std::filesystem::remove(path);

    EXPECT_EQ(DumpTree(fromFile), DumpTree(fromText));
    // Equal dumps would not show a mistake common to both readers, so the lines at the block
    // boundaries are also checked against their known contents.
    const AddressNode* group = fromText.GetFirstTopLevel()->GetFirstChild();
    ASSERT_NE(group, nullptr);
    const std::vector<const AddressNode*> after = fromText.GetFirstTopLevel()->GetChildren();
    ASSERT_EQ(after.size(), 3u);  // G, Long, Last
    EXPECT_EQ(group->GetChildren().back()->title, "Split");
    EXPECT_EQ(group->GetChildren().back()->address, split);
    EXPECT_EQ(after[1]->address, std::string(kBlock + 100, 'y'));
    EXPECT_EQ(after[2]->address, "l");
}

TEST(AlMailAddressFileTest, AFileThatCannotBeOpenedAddsNothing) {
    // A missing file, a folder and an empty path must all fail in the same way, leaving only the
    // root in the tree and the menu, array and id counter ready for the next book.
    for (const std::string& path : {kData + "missing.adr", kData, std::string()}) {
        SCOPED_TRACE(path);
        AddressTree tree;
        tree.InsertRoot();
        EXPECT_FALSE(ReadAlMailAddressFileIntoTree(testing::DiskFiles(), tree, path));
        EXPECT_EQ(tree.GetCount(), 1u);

        AddressMenu menu;
        std::vector<std::string> addresses;
        unsigned int nextId = kAddressMenuFirstId;
        EXPECT_FALSE(
            ReadAlMailAddressFileIntoMenu(testing::DiskFiles(), menu, addresses, nextId, path));
        EXPECT_TRUE(menu.IsEmpty());
        EXPECT_EQ(nextId, kAddressMenuFirstId);
    }
}

}  // namespace
}  // namespace tessora
