// The own signatures as the signature editor loads, edits and stores them: the store's
// enumeration order, renumbering to Sig0..Sig(n-1), the whole list stored or nothing, and the
// current-entry rules of the list being edited.
#include "core/mailers/own_signature_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/failing_settings_store.h"

namespace tessora {
namespace {

using testing::CFailingSettingsStore;

// "署名" and "個人" in Shift_JIS (iconv -t CP932).
const std::string kShomei = "\x8F\x90\x96\xBC";
const std::string kKojin = "\x8C\xC2\x90\x6C";

// The Signature key as "name: title | text" lines in the store's order; "<none>" without it.
std::vector<std::string> Listing(ISettingsStore& store) {
    const CSettingsRootKey root = OpenProductKey(store);
    const CSettingsKey list = root.OpenSubKey(kSignatureKey.name, false);
    if (!list.IsOpen()) {
        return {"<none>"};
    }
    std::vector<std::string> lines;
    for (DWORD i = 0; i < list.GetSubKeyCount(); ++i) {
        const CSettingsKey entry = list.OpenSubKeyAt(i);
        std::string line = entry.GetName() + ":";
        for (const SettingsValue& value : entry.GetValues()) {
            line += " " + value.name + "=" + value.data;
        }
        lines.push_back(line);
    }
    return lines;
}

void AddEntry(ISettingsStore& store, const std::string& name, const std::string& title,
              const std::string& text) {
    CSettingsRootKey root = OpenProductKey(store);
    CSettingsKey entry = root.CreateSubKey(std::string(kSignatureKey.name) + "\\" + name);
    ASSERT_TRUE(entry.SetString("Title", title));
    ASSERT_TRUE(entry.SetString("Signature", text));
}

std::vector<OwnSignature> Load(ISettingsStore& store) {
    std::vector<OwnSignature> entries;
    SystemError failure;
    EXPECT_TRUE(LoadOwnSignatures(store, &entries, &failure));
    EXPECT_TRUE(failure.Empty());
    return entries;
}

TEST(OwnSignatureStore, LoadsInEnumerationOrderAndStoresRenumbered) {
    CMemorySettingsStore store;
    EXPECT_TRUE(Load(store).empty());
    EXPECT_EQ(Listing(store), std::vector<std::string>{"<none>"});

    AddEntry(store, "Sig5", "Five", "5\r\n");
    AddEntry(store, "Extra", kShomei, "--\r\n" + kKojin + "\r\n");
    {
        // An entry without values reads as empty title and text.
        CSettingsRootKey root = OpenProductKey(store);
        root.CreateSubKey("Signature\\Sig7");
    }
    const std::vector<OwnSignature> loaded = Load(store);
    const std::vector<OwnSignature> expected = {
        {kShomei, "--\r\n" + kKojin + "\r\n"}, {"Five", "5\r\n"}, {"", ""}};
    EXPECT_EQ(loaded, expected);

    // Sig7 deleted, the others stored in the order shown under new numbers.
    SystemError failure;
    ASSERT_TRUE(StoreOwnSignatures(store, {loaded[0], loaded[1]}, &failure));
    EXPECT_TRUE(failure.Empty());
    EXPECT_EQ(Listing(store),
              (std::vector<std::string>{"Sig0: Signature=--\r\n" + kKojin + "\r\n Title=" + kShomei,
                                        "Sig1: Signature=5\r\n Title=Five"}));

    // An empty list leaves an empty key, which the selectors read as "own signatures, none".
    ASSERT_TRUE(StoreOwnSignatures(store, {}, &failure));
    EXPECT_EQ(Listing(store), std::vector<std::string>{});
}

TEST(OwnSignatureStore, TextsAreStoredByteForByte) {
    CMemorySettingsStore store;
    // A bare LF from an imported script, a byte that is not Shift_JIS, an empty line at the end.
    const std::vector<OwnSignature> entries = {{"a", "one\ntwo\r\n\x80\xFF\r\n\r\n"}, {"", ""}};
    SystemError failure;
    ASSERT_TRUE(StoreOwnSignatures(store, entries, &failure));
    EXPECT_EQ(Load(store), entries);
}

TEST(OwnSignatureStore, MoreThanTenEntriesComeBackInTheirOrderThroughTwoSaves) {
    CMemorySettingsStore store;
    std::vector<OwnSignature> entries;
    for (int i = 0; i < 12; ++i) {
        entries.push_back({"T" + std::to_string(i), "text " + std::to_string(i)});
    }
    SystemError failure;
    ASSERT_TRUE(StoreOwnSignatures(store, entries, &failure));
    const std::vector<OwnSignature> loaded = Load(store);
    std::vector<std::string> titles;
    for (const OwnSignature& entry : loaded) {
        titles.push_back(entry.strTitle);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7",
                                                "T8", "T9", "T10", "T11"}));
    // Stored again as shown, every entry keeps its number (the store lists Sig10 before Sig2).
    ASSERT_TRUE(StoreOwnSignatures(store, loaded, &failure));
    EXPECT_EQ(Load(store), entries);
    const std::vector<std::string> listing = Listing(store);
    ASSERT_EQ(listing.size(), 12u);
    EXPECT_EQ(listing[4], "Sig2: Signature=text 2 Title=T2");
    EXPECT_EQ(listing[2], "Sig10: Signature=text 10 Title=T10");
}

TEST(OwnSignatureStore, AFailureLeavesTheOldListComplete) {
    const std::vector<OwnSignature> next = {{"N0", "n0"}, {"N1", "n1"}, {"N2", "n2"}};
    // The writes are Title and Signature of each entry in turn: 1 fails before anything is
    // written, 4 after the first entry and a half.
    for (int failAt : {1, 4, 6}) {
        SCOPED_TRACE(failAt);
        CFailingSettingsStore store;
        AddEntry(store, "Sig0", "Old0", "o0");
        AddEntry(store, "Sig1", "Old1", "o1");
        const std::vector<std::string> before = Listing(store);
        store.FailValueWrite(failAt);
        SystemError failure;
        EXPECT_FALSE(StoreOwnSignatures(store, next, &failure));
        EXPECT_EQ(failure.m_strOsReason, CFailingSettingsStore::kRefusal);
        store.FailValueWrite(0);
        EXPECT_EQ(Listing(store), before);
    }

    // A commit that does not reach the disk.
    CMemorySettingsStore store;
    AddEntry(store, "Extra", "Old", "o");
    store.SetFailCommits(true);
    SystemError failure;
    EXPECT_FALSE(StoreOwnSignatures(store, next, &failure));
    EXPECT_NE(failure.m_strOsReason.find("could not be saved"), std::string::npos)
        << failure.m_strOsReason;
    store.SetFailCommits(false);
    EXPECT_EQ(Listing(store), std::vector<std::string>{"Extra: Signature=o Title=Old"});
}

// ---- The list being edited ----------------------------------------------------------------

std::vector<std::string> Titles(const COwnSignatureList& list) {
    std::vector<std::string> titles;
    for (const OwnSignature& entry : list.Entries()) {
        titles.push_back(entry.strTitle);
    }
    return titles;
}

TEST(OwnSignatureList, StartsWithTheFirstEntryCurrent) {
    EXPECT_EQ(COwnSignatureList().Current(), -1);
    EXPECT_EQ(COwnSignatureList(std::vector<OwnSignature>{}).Current(), -1);
    COwnSignatureList list({{"A", "a"}, {"B", "b"}});
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(list.CurrentText(), "a");
}

TEST(OwnSignatureList, TextStaysWithItsEntry) {
    COwnSignatureList list({{"A", "a"}, {"B", "b"}});
    ASSERT_TRUE(list.SetCurrentText("typed for A"));
    ASSERT_TRUE(list.Select(1));
    EXPECT_EQ(list.CurrentText(), "b");
    EXPECT_EQ(list.Add("C"), 2u);
    EXPECT_EQ(list.Current(), 1);  // adding does not change the current entry
    ASSERT_TRUE(list.SetCurrentText("typed for B"));
    ASSERT_TRUE(list.RenameCurrent("B2"));
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(list.Entries(),
              (std::vector<OwnSignature>{{"A", "typed for A"}, {"B2", "typed for B"}, {"C", ""}}));
    // Outside the list nothing changes.
    EXPECT_FALSE(list.Select(3));
    EXPECT_FALSE(list.Select(-1));
    EXPECT_EQ(list.Current(), 1);
}

TEST(OwnSignatureList, DeleteMakesTheNeighbourCurrent) {
    struct Case {
        const char* name;
        int select;
        std::vector<std::string> after;
        int current;
    };
    const Case cases[] = {
        {"first of three", 0, {"B", "C"}, 0},
        {"middle of three", 1, {"A", "C"}, 1},
        {"last of three", 2, {"A", "B"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COwnSignatureList list({{"A", "a"}, {"B", "b"}, {"C", "c"}});
        ASSERT_TRUE(list.Select(c.select));
        ASSERT_TRUE(list.DeleteCurrent());
        EXPECT_EQ(Titles(list), c.after);
        EXPECT_EQ(list.Current(), c.current);
    }
    COwnSignatureList only(std::vector<OwnSignature>{{"A", "a"}});
    ASSERT_TRUE(only.DeleteCurrent());
    EXPECT_EQ(only.Count(), 0u);
    EXPECT_EQ(only.Current(), -1);
    EXPECT_EQ(only.CurrentText(), "");
}

TEST(OwnSignatureList, WithoutACurrentEntryOnlyAddDoesAnything) {
    COwnSignatureList list;
    EXPECT_FALSE(list.SetCurrentText("lost?"));
    EXPECT_FALSE(list.RenameCurrent("X"));
    EXPECT_FALSE(list.DeleteCurrent());
    EXPECT_EQ(list.Count(), 0u);
    // The first entry of an empty list becomes current, so its text can be typed at once.
    EXPECT_EQ(list.Add("A"), 0u);
    EXPECT_EQ(list.Current(), 0);
    ASSERT_TRUE(list.SetCurrentText("a"));
    EXPECT_EQ(list.Add("B"), 1u);
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(list.Entries(), (std::vector<OwnSignature>{{"A", "a"}, {"B", ""}}));
}

}  // namespace
}  // namespace tessora
