#include "core/settings/display_format.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_schema.h"
#include "fakes/recording_settings_store.h"

namespace tessora {
namespace {

// Stored Size -> the dialog's height -> the points it shows -> the height it gives back for
// those points -> the Size written. The stored number need not come back (factor 14, not 15).
struct SizeRow {
    DWORD size;
    long height;
    long points;
    long heightBack;
    DWORD sizeBack;
};

constexpr SizeRow kSizeRows[] = {
    {270, 19, 14, -19, 266},    // the default
    {266, 19, 14, -19, 266},    // what the default turns into stays
    {200, 14, 11, -15, 210},    // 10.5 points round away from zero
    {140, 10, 8, -11, 154},     // 7.5 points
    {168, 12, 9, -12, 168},     // 9 points exactly
    {1344, 96, 72, -96, 1344},  // 72 points exactly
    {279, 19, 14, -19, 266},    // integer division drops the rest
    {13, 0, 0, 0, 0},           // below one pixel: no size
};

TEST(DisplayFormat, SizeToPointsAndBack) {
    for (const SizeRow& row : kSizeRows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(DialogHeightFromSize(row.size), row.height);
        EXPECT_EQ(PointsFromDialogHeight(row.height), row.points);
        EXPECT_EQ(DialogHeightFromPoints(row.points), row.heightBack);
        EXPECT_EQ(SizeFromDialogHeight(row.heightBack), row.sizeBack);
    }
    // A positive (cell) height and a negative (character) height store the same magnitude.
    EXPECT_EQ(SizeFromDialogHeight(19), 266u);
    EXPECT_EQ(SizeFromDialogHeight(-19), 266u);
    EXPECT_EQ(PointsFromDialogHeight(-19), 14);
    // The largest size the dialog accepts still fits the stored DWORD.
    EXPECT_EQ(SizeFromDialogHeight(DialogHeightFromPoints(kMaxFontPoints)), 30576u);
    // The largest stored value gives a height that still fits a 32-bit LONG.
    EXPECT_EQ(DialogHeightFromSize(0xFFFFFFFFu), 306783378);
}

TEST(DisplayFormat, DialogFontFromStoredValues) {
    DisplayFormat format = DefaultDisplayFormat();
    EXPECT_EQ(format.faceName, "System");
    EXPECT_EQ(DialogFontFromFormat(format), (LogicalFont{19, 400, false, "System"}));

    format.bold = 1;
    format.italic = 256;  // any nonzero value is italic, as the body shows it
    format.faceName = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";  // ＭＳ 明朝
    format.size = 200;
    EXPECT_EQ(DialogFontFromFormat(format),
              (LogicalFont{14, 700, true, "\x82\x6c\x82\x72 \x96\xbe\x92\xa9"}));
    format.bold = 2;  // nonzero is bold
    EXPECT_EQ(DialogFontFromFormat(format).weight, 700);
}

TEST(DisplayFormat, StoredValuesFromTheDialog) {
    struct Row {
        long weight;
        bool italic;
        DWORD bold;
        DWORD italicValue;
    } rows[] = {{400, false, 0, 0}, {700, false, 1, 0}, {700, true, 1, 1},
                {900, false, 0, 0}, {600, true, 0, 1},  {300, false, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.weight);
        const DisplayFormat format =
            FormatFromDialog(LogicalFont{-19, row.weight, row.italic, "IPAGothic"}, 0xFF, 0xC0FFEE);
        EXPECT_EQ(format,
                  (DisplayFormat{row.bold, row.italicValue, "IPAGothic", 266, 0xFF, 0xC0FFEE}));
    }
}

class DisplayFormatStoreTest : public ::testing::Test {
  protected:
    std::shared_ptr<CRecordingSettingsStore> m_store =
        std::make_shared<CRecordingSettingsStore>(std::make_shared<CMemorySettingsStore>());
};

TEST_F(DisplayFormatStoreTest, MissingKeyReadsDefaults) {
    const CSettingsRootKey root = OpenProductKey(*m_store);
    EXPECT_EQ(ReadDisplayFormat(root.OpenSubKey(kFormatsKey, false)), DefaultDisplayFormat());
    EXPECT_EQ(ReadDisplayFormat(CSettingsKey()), DefaultDisplayFormat());
    EXPECT_EQ(DefaultDisplayFormat(), (DisplayFormat{0, 0, "System", 270, 0, 0xFFFFFF}));
}

TEST_F(DisplayFormatStoreTest, WritesInOrderAndReadsBack) {
    const DisplayFormat format{1, 1, "\x83\x81\x83\x43\x83\x8a\x83\x49", 266, 0x0000FF, 0x00FFFF};
    {
        CSettingsRootKey root = OpenProductKey(*m_store);
        CSettingsKey formats = root.CreateSubKey(kFormatsKey);
        EXPECT_TRUE(WriteDisplayFormat(formats, format));
    }
    EXPECT_EQ(m_store->m_written, (std::vector<std::string>{"Bold", "Italic", "FaceName",
                                                            "TextColor", "BackColor", "Size"}));
    const CSettingsRootKey root = OpenProductKey(*m_store);
    EXPECT_EQ(ReadDisplayFormat(root.OpenSubKey(kFormatsKey, false)), format);
}

TEST_F(DisplayFormatStoreTest, StopsAtTheFirstRefusedWrite) {
    m_store->m_strRefuse = "FaceName";
    CSettingsRootKey root = OpenProductKey(*m_store);
    CSettingsKey formats = root.CreateSubKey(kFormatsKey);
    EXPECT_FALSE(WriteDisplayFormat(formats, DefaultDisplayFormat()));
    EXPECT_EQ(m_store->m_written, (std::vector<std::string>{"Bold", "Italic", "!FaceName"}));
    // A key without handle refuses the first write.
    CSettingsKey none;
    EXPECT_FALSE(WriteDisplayFormat(none, DefaultDisplayFormat()));
}

TEST_F(DisplayFormatStoreTest, AFaceTooLongForTheFontFieldReadsAsTheDefault) {
    {
        CSettingsRootKey root = OpenProductKey(*m_store);
        CSettingsKey formats = root.CreateSubKey(kFormatsKey);
        ASSERT_TRUE(formats.SetString(kFaceName.name, std::string(31, 'a')));
    }
    {
        const CSettingsRootKey root = OpenProductKey(*m_store);
        EXPECT_EQ(ReadDisplayFormat(root.OpenSubKey(kFormatsKey, false)).faceName,
                  std::string(31, 'a'));
    }
    CSettingsRootKey root = OpenProductKey(*m_store);
    CSettingsKey formats = root.CreateSubKey(kFormatsKey);
    ASSERT_TRUE(formats.SetString(kFaceName.name, std::string(32, 'a')));
    EXPECT_EQ(ReadDisplayFormat(formats).faceName, "System");
}

}  // namespace
}  // namespace tessora
