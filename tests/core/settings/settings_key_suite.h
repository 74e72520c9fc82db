/*
 * Runs one set of registry-style checks against whichever settings store the test parameter
 * builds. The fixture makes a store for each test and opens root keys on it, and the tests write,
 * read, enumerate and delete through those keys. Keys opened while another is still alive share
 * one unit of work, which is committed when the last of them goes, so some tests use inner blocks
 * to decide when data is saved. Two tests go below the keys to a session of the store: one to look
 * up the created nodes, the other to roll back.
 */
#pragma once
// The behaviour of CSettingsKey over one store backend. Every backend's test program includes
// this file and instantiates the suite with a factory for its store, so both backends are held
// to the same registry semantics.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "core/settings/settings_store.h"

namespace tessora {
namespace testing_store {

struct StoreFactory {
    // Becomes part of the test's name through FactoryName, so GoogleTest needs it to be unique
    // within an instantiation and made of letters, digits or underscores.
    const char* name;
    // Called once per test from SetUp. A store that still held another test's data would break the
    // checks that expect an empty root.
    std::function<std::shared_ptr<ISettingsStore>()> make;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoreFactory. Without it a failure message would show the parameter as raw bytes.
inline void PrintTo(const StoreFactory& factory, std::ostream* os) {
    *os << factory.name;
}

// Passed as the name generator when the suite is instantiated; GoogleTest would otherwise number
// the parameters.
inline std::string FactoryName(const ::testing::TestParamInfo<StoreFactory>& info) {
    return info.param.name;
}

class SettingsKeyTest : public ::testing::TestWithParam<StoreFactory> {
  protected:
    void SetUp() override {
        m_store = GetParam().make();
        // A fatal failure in SetUp keeps the test body from running, so no test dereferences a
        // null store in Root().
        ASSERT_NE(m_store, nullptr);
    }

    // May be called repeatedly in a test: while an earlier key is alive the new root joins its
    // unit of work, otherwise it starts a new one on the same store.
    CSettingsRootKey Root() { return CSettingsRootKey(*m_store, kMakerName, kProductName); }

    // Names of the direct subkeys in enumeration order.
    static std::vector<std::string> SubKeyNames(const CSettingsKey& key) {
        std::vector<std::string> names;
        // The count is asked for again on each pass and the index is resolved by the store, so the
        // result is the store's current order and not the order of creation.
        for (DWORD i = 0; i < key.GetSubKeyCount(); ++i) {
            names.push_back(key.OpenSubKeyAt(i).GetName());
        }
        return names;
    }

    // Held by the fixture so that data outlives the keys of one block and can be read back through
    // a later root. Keys are opened on a plain reference to it, and as locals of the test body
    // they are gone before it is released.
    std::shared_ptr<ISettingsStore> m_store;
};

TEST_P(SettingsKeyTest, FreshProfileCreatesTheRootAndReadsDefaults) {
    {
        // The block closes this root before the session below starts, so the lookups there see
        // what opening and closing a root left behind.
        CSettingsRootKey root = Root();
        ASSERT_TRUE(root.IsOpen());
        EXPECT_EQ(root.GetName(), "");
        EXPECT_EQ(root.GetDWord(kMailerType.name, kMailerType.def), 2u);
        std::string mark;
        // A missing value reports false but still fills the output with the default, so callers
        // may ignore the result.
        EXPECT_FALSE(root.GetString(kQuoteMark.name, mark, kQuoteMark.def));
        EXPECT_EQ(mark, ">");
        EXPECT_EQ(root.GetSubKeyCount(), 0u);
        EXPECT_TRUE(root.GetValues().empty());  // reading creates no value
    }
    // The product key now exists below Software\Vask.
    std::shared_ptr<ISettingsSession> session = m_store->BeginSession();
    const SettingsNodeId software = session->OpenChild(session->Top(), "Software");
    // Spelled in lower case on purpose: the lookup by node has to ignore case just as the keys do.
    const SettingsNodeId vask = session->OpenChild(software, "vask");
    // Node id 0 means that no such child was found.
    EXPECT_NE(session->OpenChild(vask, "TESSORA"), 0);
}

// Stored text -> both string reads. The 32- and 260-byte buffers are the sizes the editor uses;
// a text fits only together with its terminating zero.
struct StringCase {
    const char* label;
    // When false, no value is written and both reads have to fall back to def.
    bool stored;
    std::string text;
    // Counts the terminating zero, so 32 leaves room for 31 bytes of text.
    DWORD bufferSize;
    const char* def;
    // Result of the read into a char buffer. It is false both for a missing value and for a text
    // that does not fit, and the buffer then holds the default, not a shortened text.
    bool fixedOk;
    std::string fixedText;
    // Result of the read into a std::string, which has no size limit and so fails in this table
    // just for the missing value.
    bool objectOk;
    std::string objectText;
};

TEST_P(SettingsKeyTest, StringReadsFollowTheBufferRules) {
    // The lengths sit on either side of the two limits: 31 and 259 bytes fit with their
    // terminator, 32 and 260 do not.
    const std::string s31(31, 'x'), s32(32, 'y'), s259(259, 'p'), s260(260, 'q'), s5000(5000, 'z');
    const std::vector<StringCase> cases = {
        {"shorter than default", true, "Mono", 32, "System", true, "Mono", true, "Mono"},
        {"empty is not the default", true, "", 32, "System", true, "", true, ""},
        {"missing gives default", false, "", 32, "System", false, "System", false, "System"},
        {"31 bytes fit in 32", true, s31, 32, "System", true, s31, true, s31},
        {"32 bytes do not fit in 32", true, s32, 32, "System", false, "System", true, s32},
        {"259 bytes fit in 260", true, s259, 260, ".\\", true, s259, true, s259},
        {"260 bytes do not fit in 260", true, s260, 260, ".\\", false, ".\\", true, s260},
        {"5000 bytes come back whole", true, s5000, 260, ".\\", false, ".\\", true, s5000},
        {"text ends at a zero byte", true, std::string("ab\0cd", 5), 32, "", true, "ab", true,
         "ab"},
        {"Shift_JIS bytes kept", true, "\x83\x41\x95\x5C", 32, "", true, "\x83\x41\x95\x5C", true,
         "\x83\x41\x95\x5C"},
    };
    CSettingsRootKey root = Root();
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the text of the previous case. Without this the missing-value case would read an
        // older string.
        root.DeleteValue("Text");
        if (c.stored) {
            ASSERT_TRUE(root.SetString("Text", c.text));
        }
        // Eight guard bytes follow the size passed to GetString, so a write past that size shows
        // up as a changed '#' instead of damaging memory.
        std::vector<char> buffer(c.bufferSize + 8, '#');
        EXPECT_EQ(root.GetString("Text", buffer.data(), c.bufferSize, c.def), c.fixedOk);
        // Building the string from a plain pointer stops at the first zero, so this also requires
        // the buffer to be terminated.
        EXPECT_EQ(std::string(buffer.data()), c.fixedText);
        for (std::size_t i = c.bufferSize; i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], '#') << "written past the buffer at " << i;
        }
        // Starts with other text so that a read that leaves the output alone cannot pass, not even
        // where an empty string is expected.
        std::string out = "stale";
        EXPECT_EQ(root.GetString("Text", out, c.def), c.objectOk);
        EXPECT_EQ(out, c.objectText);
    }
}

TEST_P(SettingsKeyTest, FixedBufferCutsALongDefault) {
    CSettingsRootKey root = Root();
    // Four bytes hold three characters of "System" and the zero. A default is cut to fit, unlike a
    // stored text, which is replaced by the default when it is too long.
    char buffer[4];
    EXPECT_FALSE(root.GetString("Missing", buffer, sizeof buffer, "System"));
    EXPECT_STREQ(buffer, "Sys");
}

TEST_P(SettingsKeyTest, StringsAreStoredWithoutTerminator) {
    CSettingsRootKey root = Root();
    ASSERT_TRUE(root.SetString("Name", "abc"));
    ASSERT_TRUE(root.SetString("Empty", ""));
    DWORD type = 0, size = 0;
    // A null data pointer asks for type and size alone and succeeds whatever size held before.
    EXPECT_EQ(root.QueryValue("Name", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(root.QueryValue("Empty", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
}

TEST_P(SettingsKeyTest, QueryValueReportsErrorsAndNeededSize) {
    CSettingsRootKey root = Root();
    ASSERT_TRUE(root.SetString("Long", "0123456789"));
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    DWORD type = 0;
    // Smaller than the ten stored bytes, though the real buffer has eight, so the call has to go
    // by the size it is told.
    DWORD size = 4;
    EXPECT_EQ(root.QueryValue("Long", &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "########");  // nothing written at all

    // The failed call above replaced size with the needed 10, so it is set again before the next
    // use.
    size = 4;
    EXPECT_EQ(root.QueryValue("missing", &type, buffer, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, because the call could not know how much it may write.
    EXPECT_EQ(root.QueryValue("Long", &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
    const CSettingsKey none = root.OpenSubKey("NoSuchKey", false);
    EXPECT_EQ(none.QueryValue("Long", &type, buffer, &size), ERROR_INVALID_HANDLE);
    // A default-constructed key gives the same error as one that failed to open, even when each
    // output pointer is null.
    EXPECT_EQ(CSettingsKey().QueryValue("Long", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);

    char nine[9];
    // One byte short of the text. The failing call raises size to 10, and the next call relies on
    // that: it passes size on unchanged as the capacity of exact.
    size = sizeof nine;
    EXPECT_EQ(root.QueryValue("long", nullptr, nine, &size), ERROR_MORE_DATA);
    char exact[10];
    EXPECT_EQ(root.QueryValue("LONG", nullptr, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(exact, size), "0123456789");
}

TEST_P(SettingsKeyTest, DWordReadsIgnoreTheStoredType) {
    // Stored bytes and type -> (read ok, value read with default 7). Values other than 4 bytes
    // only come from outside edits: a shorter one overwrites the low bytes of the default.
    struct Case {
        DWORD type;
        std::string bytes;
        bool ok;
        DWORD value;
    };
    // The explicit lengths keep zero bytes in the data. Bytes count from the low end: "abcd" is 61
    // 62 63 64 and reads as 0x64636261. With default 7, stored as 07 00 00 00, a single FF
    // replaces the 07 and gives 0xFF, while an empty value changes nothing and still counts as
    // read. Five bytes do not fit, so the read fails and yields 7.
    const std::vector<Case> cases = {
        {REG_DWORD, std::string("\x78\x56\x34\x12", 4), true, 0x12345678},
        {REG_BINARY, std::string("\x01\x00\x00\x10", 4), true, 0x10000001},
        {REG_SZ, "abcd", true, 0x64636261},
        {REG_SZ, "abcde", false, 7},
        {REG_BINARY, std::string("\xFF", 1), true, 0xFF},
        {REG_BINARY, "", true, 7},
    };
    CSettingsRootKey root = Root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        ASSERT_TRUE(root.SetValue("V", c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())));
        DWORD value = 0;
        EXPECT_EQ(root.QueryDWord("V", &value, 7), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(root.GetDWord("V", 7), c.value);
    }
    DWORD value = 0;
    EXPECT_FALSE(root.QueryDWord("Missing", &value, 270));
    EXPECT_EQ(value, 270u);
}

TEST_P(SettingsKeyTest, DWordsAreFourLittleEndianBytes) {
    CSettingsRootKey root = Root();
    for (const DWORD v : {0u, 1u, 100u, 0xFFFFFFu, 0x10000000u, 0xFFFFFFFFu}) {
        ASSERT_TRUE(root.SetDWord("D", v));
        // The default 5 is not among the written values, so a failed read cannot look like a good
        // one.
        EXPECT_EQ(root.GetDWord("D", 5), v);
        unsigned char raw[4];
        DWORD type = 0, size = sizeof raw;
        ASSERT_EQ(root.QueryValue("D", &type, raw, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_DWORD);
        EXPECT_EQ(size, 4u);
        // The top byte is cast before the shift: as a promoted int, 0xFF shifted by 24 would not
        // fit in a signed 32-bit value.
        EXPECT_EQ(raw[0] | raw[1] << 8 | raw[2] << 16 | static_cast<DWORD>(raw[3]) << 24, v);
    }
}

TEST_P(SettingsKeyTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    CSettingsRootKey root = Root();
    ASSERT_TRUE(root.SetDWord("MailerType", 1));
    // The second write has to find the existing value under another spelling and replace its data,
    // leaving one value with the first name.
    ASSERT_TRUE(root.SetDWord("MAILERTYPE", 3));
    EXPECT_EQ(root.GetDWord("mailertype", 0), 3u);
    ASSERT_EQ(root.GetValues().size(), 1u);
    EXPECT_EQ(root.GetValues()[0].name, "MailerType");

    ASSERT_TRUE(root.CreateSubKey("Mailer").IsOpen());
    // The first level opens the existing "Mailer"; just the second level is new.
    CSettingsKey inner = root.CreateSubKey("MAILER\\almail16");
    ASSERT_TRUE(inner.IsOpen());
    EXPECT_EQ(inner.GetName(), "MAILER\\almail16");  // the name it was opened by
    EXPECT_EQ(SubKeyNames(root), std::vector<std::string>{"Mailer"});
    EXPECT_TRUE(root.OpenSubKey("mailer\\ALMAIL16", false).IsOpen());

    // Only ASCII letters fold: the kana 0x83 0x41 and 0x83 0x61 stay two names, and so do
    // full-width letters.
    ASSERT_TRUE(root.CreateSubKey("\x83\x41").IsOpen());
    ASSERT_TRUE(root.CreateSubKey("\x83\x61").IsOpen());
    // Counts Mailer and the two kana keys. Folding byte by byte would turn the second byte 0x61
    // into 0x41 and merge them.
    EXPECT_EQ(root.GetSubKeyCount(), 3u);
    ASSERT_TRUE(root.SetString("\x83\x41", "a"));
    ASSERT_TRUE(root.SetString("\x83\x61", "b"));
    std::string got;
    root.GetString("\x83\x41", got, "");
    EXPECT_EQ(got, "a");
}

TEST_P(SettingsKeyTest, SubKeysEnumerateInTheRegistrysOrder) {
    // Upper-cased, then compared bytewise: digits before letters, "_" after letters, bytes
    // above 0x7F (half-width katakana) last.
    CSettingsRootKey root = Root();
    // A separate key keeps the list free of anything else below the root.
    CSettingsKey list = root.CreateSubKey("List");
    for (const char* name : {"a_", "Address2", "\xB1\xC4", "aB", "Address10", "Address1", "Z",
                             "address0", "_x", "9"}) {
        ASSERT_TRUE(list.CreateSubKey(name).IsOpen()) << name;
    }
    // "a_" follows "Address2" because D (0x44) sorts before the underscore (0x5F). "Address10"
    // precedes "Address2" because 1 is less than 2 at the eighth character; digits are not
    // compared as numbers.
    const std::vector<std::string> expected = {
        "9", "aB", "address0", "Address1", "Address10", "Address2", "a_", "Z", "_x", "\xB1\xC4"};
    EXPECT_EQ(SubKeyNames(list), expected);
    // Ten names have indexes 0 to 9, so 10 is the first one past the end and gives a key without a
    // handle.
    EXPECT_FALSE(list.OpenSubKeyAt(10).IsOpen());
    EXPECT_EQ(list.OpenSubKeyAt(4).GetName(), "Address10");
}

TEST_P(SettingsKeyTest, EnumerationFollowsChangesInTheSameUnitOfWork) {
    CSettingsRootKey root = Root();
    CSettingsKey list = root.CreateSubKey("List");
    list.CreateSubKey("B");
    // Enumerating before the next changes matters: a list remembered from this pass would be out
    // of date once "A" is inserted in front and moves "B" to index 1.
    EXPECT_EQ(SubKeyNames(list), (std::vector<std::string>{"B"}));
    list.CreateSubKey("A");
    list.CreateSubKey("C");
    EXPECT_EQ(SubKeyNames(list), (std::vector<std::string>{"A", "B", "C"}));
    list.DeleteSubKey("b");
    EXPECT_EQ(SubKeyNames(list), (std::vector<std::string>{"A", "C"}));
}

TEST_P(SettingsKeyTest, PathsCreateEveryLevel) {
    CSettingsRootKey root = Root();
    CSettingsKey deep = root.CreateSubKey("Mailer\\Den8_32");
    ASSERT_TRUE(deep.IsOpen());
    ASSERT_TRUE(deep.SetString(kMailerPath.name, "C:\\Den8\\Denshin8.exe"));
    const CSettingsKey mailer = root.OpenSubKey("Mailer", false);
    ASSERT_TRUE(mailer.IsOpen());
    EXPECT_EQ(ReadSetting(mailer.OpenSubKey("Den8_32", false), kMailerPath),
              "C:\\Den8\\Denshin8.exe");
    // With true as second argument OpenSubKey creates each missing level; with false it just
    // looks.
    EXPECT_TRUE(root.OpenSubKey("A\\B\\C", true).IsOpen());
    EXPECT_TRUE(root.OpenSubKey("A\\B", false).IsOpen());
    // A backslash that is the second byte of a kanji does not split the name.
    ASSERT_TRUE(root.CreateSubKey("\x95\x5C").IsOpen());
    // Only direct children are listed, so B, C and Den8_32 do not appear.
    EXPECT_EQ(SubKeyNames(root), (std::vector<std::string>{"A", "Mailer", "\x95\x5C"}));
}

TEST_P(SettingsKeyTest, MissingOrInvalidKeysHaveNoHandle) {
    CSettingsRootKey root = Root();
    CSettingsKey formats = root.OpenSubKey(kFormatsKey, false);
    EXPECT_FALSE(formats.IsOpen());
    // Reading through a key without a handle yields the setting's default, so callers need not
    // test IsOpen first.
    EXPECT_EQ(ReadSetting(formats, kSize), 270u);
    EXPECT_EQ(ReadSetting(formats, kFaceName), "System");
    EXPECT_FALSE(formats.SetDWord(kSize.name, 1));
    EXPECT_EQ(formats.GetSubKeyCount(), 0u);
    EXPECT_FALSE(formats.OpenSubKeyAt(0).IsOpen());
    EXPECT_FALSE(formats.CreateSubKey("X").IsOpen());
    EXPECT_FALSE(formats.DeleteSubKey("X"));
    EXPECT_FALSE(root.OpenSubKey(kFormatsKey, false).IsOpen());  // nothing was created

    // Each of these paths contains an empty level, at the start, in the middle or at the end.
    for (const char* bad : {"A\\\\B", "\\A", "A\\", "\\"}) {
        EXPECT_FALSE(root.CreateSubKey(bad).IsOpen()) << bad;
    }
    // The limit for a name is 255 bytes, as in the registry; one more is refused.
    EXPECT_FALSE(root.CreateSubKey(std::string(256, 'k')).IsOpen());
    EXPECT_TRUE(root.CreateSubKey(std::string(255, 'k')).IsOpen());
}

TEST_P(SettingsKeyTest, DeleteSubKeyRemovesTheWholeTree) {
    CSettingsRootKey root = Root();
    CSettingsKey book = root.CreateSubKey("AddressBook");
    // The same name is used on three levels, so the delete has to follow the tree and not just
    // match names.
    for (const char* path : {"Address0\\Address0\\Address0", "Address0\\Address0\\Address1",
                             "Address0\\Address1", "Address1"}) {
        CSettingsKey entry = book.CreateSubKey(path);
        ASSERT_TRUE(entry.SetString("Title", path));
    }
    // Lies outside the deleted branches and is read at the end to show that they took nothing else
    // with them.
    root.CreateSubKey("Keep").SetDWord("X", 1);

    EXPECT_TRUE(book.DeleteSubKey("address0"));
    EXPECT_EQ(SubKeyNames(book), std::vector<std::string>{"Address1"});
    EXPECT_FALSE(book.OpenSubKey("Address0\\Address0", false).IsOpen());
    EXPECT_TRUE(book.DeleteSubKey("Address0"));  // missing: TRUE
    EXPECT_TRUE(root.DeleteSubKey("Never\\There"));

    // A path deletes its last level only.
    root.CreateSubKey("P\\Q\\R");
    EXPECT_TRUE(root.DeleteSubKey("P\\Q"));
    EXPECT_TRUE(root.OpenSubKey("P", false).IsOpen());
    EXPECT_FALSE(root.OpenSubKey("P\\Q", false).IsOpen());
    EXPECT_EQ(root.OpenSubKey("Keep", false).GetDWord("X", 0), 1u);
}

TEST_P(SettingsKeyTest, RecreateSubKeyGivesAnEmptyKey) {
    CSettingsRootKey root = Root();
    CSettingsKey old = root.CreateSubKey("Signature");
    old.CreateSubKey("Sig0").SetString("Title", "a");
    // A value directly on the key, besides the subkey, since both kinds of content have to go.
    old.SetDWord("Stray", 1);
    // The earlier key object is still open here and must not stand in the way.
    CSettingsKey fresh = root.RecreateSubKey("Signature");
    ASSERT_TRUE(fresh.IsOpen());
    EXPECT_EQ(fresh.GetSubKeyCount(), 0u);
    EXPECT_TRUE(fresh.GetValues().empty());
    EXPECT_EQ(fresh.GetName(), "Signature");
    EXPECT_TRUE(root.RecreateSubKey("New").IsOpen());  // also when it did not exist
}

TEST_P(SettingsKeyTest, CopiesShareTheOpenKey) {
    CSettingsRootKey root = Root();
    CSettingsKey a = root.CreateSubKey("Reply");
    CSettingsKey b = a;
    ASSERT_TRUE(b.SetString(kQuoteMark.name, "|"));
    EXPECT_EQ(ReadSetting(a, kQuoteMark), "|");
    CSettingsKey moved = std::move(b);
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_FALSE(b.IsOpen());  // NOLINT: a moved-from key has no handle
    CSettingsKey assigned;
    assigned = moved;
    EXPECT_EQ(assigned.GetName(), "Reply");
}

TEST_P(SettingsKeyTest, NestedRootJoinsTheOpenUnitOfWork) {
    CSettingsRootKey outer = Root();
    // Not committed yet, so the inner root can read it only by sharing this unit of work.
    outer.SetDWord(kKanjiCode.name, 1);
    {
        CSettingsRootKey inner = Root();  // must not wait on the outer root's lock
        ASSERT_TRUE(inner.IsOpen());
        EXPECT_EQ(ReadSetting(inner, kKanjiCode), 1u);
        inner.SetDWord(kUndeleteTemp.name, 1);
    }
    EXPECT_EQ(ReadSetting(outer, kUndeleteTemp), 1u);
}

TEST_P(SettingsKeyTest, WorkIsCommittedWhenTheLastKeyGoes) {
    CSettingsKey survivor;
    {
        CSettingsRootKey root = Root();
        // Assigning to the outer variable keeps a key alive past the root, and with it the unit of
        // work.
        survivor = root.CreateSubKey("URL");
        survivor.CreateSubKey("URL0").SetString(kUrlEntryUrl.name, "http://example.jp/");
    }
    survivor.CreateSubKey("URL1").SetString(kUrlEntryUrl.name, "http://example.com/");
    // Drops the last key of that work, which commits it; the root opened next then finds both
    // entries.
    survivor = CSettingsKey();
    CSettingsRootKey again = Root();
    EXPECT_EQ(again.OpenSubKey("URL", false).GetSubKeyCount(), 2u);
}

TEST_P(SettingsKeyTest, RolledBackWorkLeavesTheStoreUnchanged) {
    {
        CSettingsRootKey root = Root();
        root.SetDWord(kMailerType.name, 3);
    }
    {
        CSettingsRootKey root = Root();
        root.SetDWord(kMailerType.name, 100);
        root.RecreateSubKey("AddressBook").CreateSubKey("Address0");
        // The session joins the work that root holds open, so the rollback ends it for root as
        // well.
        m_store->BeginSession()->Rollback();
        EXPECT_FALSE(root.SetDWord(kMailerType.name, 1));  // the unit of work is over
    }
    CSettingsRootKey root = Root();
    // 3 comes from the first block, which was committed when its root closed; the 100 is gone.
    EXPECT_EQ(ReadSetting(root, kMailerType), 3u);
    EXPECT_FALSE(root.OpenSubKey("AddressBook", false).IsOpen());
}

TEST_P(SettingsKeyTest, ValuesAreListedSortedWithTheirTypes) {
    CSettingsRootKey root = Root();
    CSettingsKey formats = root.CreateSubKey(kFormatsKey);
    WriteSetting(formats, kSize, 300);
    WriteSetting(formats, kFaceName, "MS Gothic");
    WriteSetting(formats, kBold, 1);
    // The length is given because the data starts with a zero byte.
    formats.SetValue("Raw", 99, "\x00\x01", 2);
    const std::vector<SettingsValue> values = formats.GetValues();
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].name, "Bold");
    EXPECT_EQ(values[1].name, "FaceName");
    EXPECT_EQ(values[1].type, REG_SZ);
    EXPECT_EQ(values[1].data, "MS Gothic");
    EXPECT_EQ(values[2].type, 99u);  // unknown types are kept as they are
    EXPECT_EQ(values[2].data, std::string("\x00\x01", 2));
    EXPECT_EQ(values[3].name, "Size");
    EXPECT_TRUE(formats.DeleteValue("raw"));
    // Deleting a missing value reports false, whereas DeleteSubKey reports true for a missing key.
    EXPECT_FALSE(formats.DeleteValue("raw"));
}

}  // namespace testing_store
}  // namespace tessora
