#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/mailers/address_text_forms.h"

namespace tessora {
namespace {

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

// Stored form -> field form.
const Case kCommasToLines[] = {
    {"no comma stays", "a@example.jp", "a@example.jp"},
    {"empty stays", "", ""},
    {"two addresses", "x,y", "x\r\ny"},
    {"three addresses", "x,y,z", "x\r\ny\r\nz"},
    {"final comma gives no empty last line", "x,y,", "x\r\ny"},
    {"empty middle part is an empty line", "x,,y", "x\r\n\r\ny"},
    {"empty first part", ",x", "\r\nx"},
    {"a comma alone", ",", ""},
    {"two commas", ",,", "\r\n"},
    {"blanks are kept", " x , y ", " x \r\n y "},
    {"a line break in a stored text is left alone", "x\ny", "x\ny"},
    // 表,示 (0x955C: its second byte is a backslash, never a delimiter)
    {"double-byte characters pass whole", "\x95\x5C,\x8E\xA6", "\x95\x5C\r\n\x8E\xA6"},
};

// Field form -> stored form.
const Case kLinesToCommas[] = {
    {"no line feed stays", "x", "x"},
    {"empty stays", "", ""},
    {"a comma typed in one line stays", "x,y", "x,y"},
    {"two lines", "x\r\ny", "x,y"},
    {"three lines give two commas", "x\r\ny\r\nz", "x,y,z"},
    {"final empty line adds nothing", "x\r\ny\r\nz\r\n", "x,y,z"},
    {"empty middle line is an empty part", "x\r\n\r\ny", "x,,y"},
    {"an empty first line", "\r\nx", ",x"},
    {"a line break alone", "\r\n", ""},
    {"two empty lines", "\r\n\r\n", ","},
    {"blanks are kept", " x \r\n y ", " x , y "},
    {"a bare LF keeps the character before it", "x\ny", "x,y"},
    {"a bare LF at the start", "\nx", ",x"},
    {"CR elsewhere in a line stays", "x\ry\r\nz", "x\ry,z"},
    // 表 (0x955C) just before the line end: no byte of it is taken for the CR
    {"a double-byte character before the line end", "\x95\x5C\r\n\x8E\xA6", "\x95\x5C,\x8E\xA6"},
};

class CommasToLinesTest : public ::testing::TestWithParam<Case> {};
class LinesToCommasTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommasToLinesTest, Converts) {
    EXPECT_EQ(CommasToLines(GetParam().in), GetParam().out);
}

TEST_P(LinesToCommasTest, Converts) {
    EXPECT_EQ(LinesToCommas(GetParam().in), GetParam().out);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, CommasToLinesTest, ::testing::ValuesIn(kCommasToLines), CaseName);
INSTANTIATE_TEST_SUITE_P(Table, LinesToCommasTest, ::testing::ValuesIn(kLinesToCommas), CaseName);

// What the editor does on every selection change: show a stored text, commit it back. A text
// with no final comma and no empty last part comes back as it was; a final comma is dropped.
TEST(AddressTextFormsTest, ShowingAndCommittingKeepsAStoredText) {
    for (const std::string stored : {"x", "x,y", "x,,y", " x , y ", ",x", ""}) {
        EXPECT_EQ(LinesToCommas(CommasToLines(stored)), stored) << stored;
    }
    EXPECT_EQ(LinesToCommas(CommasToLines("x,y,")), "x,y");
}

}  // namespace
}  // namespace tessora
