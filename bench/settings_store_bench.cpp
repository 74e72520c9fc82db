// Writing and walking an own address book of 10,000 entries through CSettingsKey on the SQLite
// store, the way the address book editor saves it and the address sources read it, against the
// floor of plain SQLite doing the same rows in one transaction on a file with the same journal
// settings. The ratios are printed at the end.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "platform/sqlite_settings_store.h"

namespace tessora {
namespace {

// Shared by the store and plain benchmarks for writing and walking, and checked by WalkBook
// against the number of entries it finds.
constexpr int kEntries = 10000;

std::string Folder() {
    // The static is set once, so each caller in the process gets the same folder and files outlive
    // a single benchmark call. mkdtemp fills in the X characters in place, hence the non-const
    // string.
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessora-bench-XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()) != nullptr ? pattern : "/tmp");
    }();
    return folder;
}

std::string Title(int i) {
    return "\x83\x5E\x83\x43\x83\x67\x83\x8B " + std::to_string(i);
}
std::string Address(int i) {
    return "user" + std::to_string(i) + "@example.co.jp";
}

// Takes the store by its interface, so the SQLite and in-memory benchmarks run the same code. The
// keys are locals and end before the return, so the cost of closing them falls inside the caller's
// timed loop.
void WriteBook(ISettingsStore& store) {
    CSettingsRootKey root(store, kMakerName, kProductName);
    CSettingsKey book = root.RecreateSubKey(kAddressBookKey.name);
    for (int i = 0; i < kEntries; ++i) {
        CSettingsKey entry = book.CreateSubKey(EntryKeyName(kAddressBookKey, i));
        entry.SetString(kAddressEntryTitle.name, Title(i));
        entry.SetString(kAddressEntryType.name, kAddressEntryTypeAddress);
        entry.SetString(kAddressEntryAddress.name, Address(i));
    }
}

void BM_StoreWriteBook(benchmark::State& state) {
    // Opened once outside the loop, so opening is not timed. The file stays in the folder between
    // repetitions, so a later repetition finds the book of the one before.
    CSqliteSettingsStore store(Folder() + "/store-write.db");
    for (auto _ : state) {
        WriteBook(store);  // from the second round on, this replaces the previous book
    }
}

// The same write into a store without a previous book (the first save of a book).
void BM_StoreWriteNewBook(benchmark::State& state) {
    CSqliteSettingsStore store(Folder() + "/store-write-new.db");
    for (auto _ : state) {
        // Removing the old book is set-up here and must stay out of the measured time.
        state.PauseTiming();
        {
            // The block destroys the root before the clock resumes, so the work of closing it is
            // not counted as part of the write.
            CSettingsRootKey root(store, kMakerName, kProductName);
            root.DeleteSubKey(kAddressBookKey.name);
        }
        state.ResumeTiming();
        WriteBook(store);
    }
}

// Times one whole read of the book per round, opening the root included. The caller must have
// written the book to `store` beforehand.
void WalkBook(benchmark::State& state, ISettingsStore& store) {
    for (auto _ : state) {
        CSettingsRootKey root(store, kMakerName, kProductName);
        const CSettingsKey book = root.OpenSubKey(kAddressBookKey.name, false);
        const DWORD count = book.GetSubKeyCount();
        std::size_t bytes = 0;
        // Declared outside the entry loop so that their buffers can be used again from one entry
        // to the next.
        std::string title, type, address;
        for (DWORD i = 0; i < count; ++i) {
            const CSettingsKey entry = book.OpenSubKeyAt(i);
            entry.GetString(kAddressEntryTitle.name, title, "");
            entry.GetString(kAddressEntryType.name, type, "");
            entry.GetString(kAddressEntryAddress.name, address, "");
            bytes += title.size() + type.size() + address.size();
        }
        // A missing or short book would give a flattering time. The error marks the run, and
        // RatioReporter leaves marked runs out of the ratios.
        if (count != kEntries) {
            state.SkipWithError("the book was not walked whole");
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_StoreWalkBook(benchmark::State& state) {
    CSqliteSettingsStore store(Folder() + "/store-walk.db");
    // Written before WalkBook starts its loop, so only the reading is timed.
    WriteBook(store);
    WalkBook(state, store);
}

// The key layer alone, on the in-memory store: what the file store adds is the difference.
void BM_MemoryWriteBook(benchmark::State& state) {
    CMemorySettingsStore store;
    for (auto _ : state) {
        WriteBook(store);
    }
}

void BM_MemoryWalkBook(benchmark::State& state) {
    CMemorySettingsStore store;
    WriteBook(store);
    WalkBook(state, store);
}

sqlite3* OpenPlain(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The journal mode is stored in the file, but the synchronous setting belongs to the
    // connection and has to be set on each open. IF NOT EXISTS is needed because a later
    // repetition opens the same file again.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                 "CREATE TABLE IF NOT EXISTS book(name TEXT, title BLOB, type BLOB, address BLOB)",
                 nullptr, nullptr, nullptr);
    return db;
}

void PlainWrite(sqlite3* db) {
    // Emptying the table makes this a replacement, as WriteBook's is; otherwise the second call
    // would leave 20,000 rows. The transaction stays open until the COMMIT below, so the deletion
    // and the inserts become visible together.
    sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM book", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO book VALUES(?1, ?2, ?3, ?4)", -1, &insert, nullptr);
    for (int i = 0; i < kEntries; ++i) {
        const std::string name = EntryKeyName(kAddressBookKey, i), title = Title(i),
                          address = Address(i);
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. That holds because the
        // strings live past the step in this round, and the next round binds all of them again
        // before it steps.
        sqlite3_bind_text(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
        // 7 is the length of "address" without its terminating zero.
        sqlite3_bind_blob(insert, 3, "address", 7, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 4, address.data(), static_cast<int>(address.size()),
                          SQLITE_STATIC);
        sqlite3_step(insert);
        // A statement has to be reset before it can take new bindings and run again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_PlainWriteBook(benchmark::State& state) {
    sqlite3* db = OpenPlain(Folder() + "/plain-write.db");
    for (auto _ : state) {
        PlainWrite(db);
    }
    sqlite3_close(db);
}

void BM_PlainWalkBook(benchmark::State& state) {
    sqlite3* db = OpenPlain(Folder() + "/plain-walk.db");
    PlainWrite(db);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* select = nullptr;
        // Prepared inside the loop, so compiling the statement is part of the floor. There is no
        // ORDER BY, so no sort is paid for.
        sqlite3_prepare_v2(db, "SELECT name, title, type, address FROM book", -1, &select, nullptr);
        std::size_t bytes = 0;
        std::string title, type, address;
        while (sqlite3_step(select) == SQLITE_ROW) {
            // The pointer from sqlite3_column_blob is valid only until the next step, so the bytes
            // are copied, as GetString fills a string in WalkBook. An empty blob would come back
            // as a null pointer; the rows of PlainWrite have none.
            title.assign(static_cast<const char*>(sqlite3_column_blob(select, 1)),
                         sqlite3_column_bytes(select, 1));
            type.assign(static_cast<const char*>(sqlite3_column_blob(select, 2)),
                        sqlite3_column_bytes(select, 2));
            address.assign(static_cast<const char*>(sqlite3_column_blob(select, 3)),
                           sqlite3_column_bytes(select, 3));
            bytes += title.size() + type.size() + address.size();
        }
        sqlite3_finalize(select);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
}

// A profile of 50,000 address book entries and one of a few keys, each written once into its
// own file and closed cleanly, as the editor leaves them.
constexpr int kLargeProfile = 50000;

// Builds the file for a given size on the first request and returns the remembered path
// afterwards. The reference stays valid when other sizes are added, because a std::map does not
// move its elements.
const std::string& ProfileFile(int entries) {
    static std::map<int, std::string> files;
    auto [it, added] = files.try_emplace(entries);
    if (added) {
        it->second = Folder() + "/profile-" + std::to_string(entries) + ".db";
        // The store and its keys are locals of this block, so they are closed before a benchmark
        // opens the file.
        CSqliteSettingsStore store(it->second);
        CSettingsRootKey root(store, kMakerName, kProductName);
        // OpenAndRead looks for exactly this 100. Its default is 0, so a setting that was not
        // found cannot pass for one that was.
        root.SetDWord(kMailerType.name, 100);
        CSettingsKey book = root.RecreateSubKey(kAddressBookKey.name);
        for (int i = 0; i < entries; ++i) {
            CSettingsKey entry = book.CreateSubKey(EntryKeyName(kAddressBookKey, i));
            entry.SetString(kAddressEntryTitle.name, Title(i));
            entry.SetString(kAddressEntryType.name, kAddressEntryTypeAddress);
            entry.SetString(kAddressEntryAddress.name, Address(i));
        }
    }
    return it->second;
}

// What start-up asks of the store: open the file and read one setting.
void OpenAndRead(benchmark::State& state, int entries) {
    // Fetched before the loop: the first call may have to write 50,000 entries, which must not be
    // timed.
    const std::string& file = ProfileFile(entries);
    for (auto _ : state) {
        // Constructed and destroyed in each round, so the measured time covers opening, one read
        // and closing.
        CSqliteSettingsStore store(file);
        CSettingsRootKey root(store, kMakerName, kProductName);
        if (root.GetDWord(kMailerType.name, 0) != 100) {
            state.SkipWithError("the setting was not read");
        }
    }
}

void BM_StoreOpenLargeProfile(benchmark::State& state) {
    OpenAndRead(state, kLargeProfile);
}

void BM_StoreOpenSmallProfile(benchmark::State& state) {
    // Three entries are enough for a valid file. Its time is the divisor for the large profile, so
    // the ratio shows how far opening depends on the size of the file.
    OpenAndRead(state, 3);
}

// One entry of the large book by name, in a unit of work of its own (as a reader opens its key
// at the moment of use), against plain SQLite finding the same row by its key.
void BM_StoreLookupOne(benchmark::State& state) {
    CSqliteSettingsStore store(ProfileFile(kLargeProfile));
    // Book name, backslash and entry name form one path, so a single OpenSubKey call goes down
    // both levels. The entry is number 25,000, the middle of the book.
    const std::string path = std::string(kAddressBookKey.name) + "\\" +
                             EntryKeyName(kAddressBookKey, kLargeProfile / 2);
    std::string title;
    for (auto _ : state) {
        CSettingsRootKey root(store, kMakerName, kProductName);
        // The opened key is a temporary that lives to the end of this statement, long enough for
        // GetString to read from it.
        root.OpenSubKey(path.c_str(), false).GetString(kAddressEntryTitle.name, title, "");
        // The check builds the expected title in each round and is timed. BM_PlainLookupOne does
        // the same, so it weighs on both sides of the ratio.
        if (title != Title(kLargeProfile / 2)) {
            state.SkipWithError("the entry was not found");
        }
    }
}

void BM_PlainLookupOne(benchmark::State& state) {
    const std::string file = Folder() + "/plain-lookup.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // WITHOUT ROWID keeps the rows in the primary key's own tree, so finding a name takes one
    // search. The DELETE is needed because an earlier repetition left its rows, and the primary
    // key would refuse the same names again. The final BEGIN puts all inserts into one
    // transaction.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                 "CREATE TABLE IF NOT EXISTS book(name BLOB PRIMARY KEY, title BLOB, type BLOB,"
                 " address BLOB) WITHOUT ROWID; DELETE FROM book; BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO book VALUES(?1, ?2, 'address', ?3)", -1, &insert,
                       nullptr);
    for (int i = 0; i < kLargeProfile; ++i) {
        const std::string name = EntryKeyName(kAddressBookKey, i), title = Title(i),
                          address = Address(i);
        sqlite3_bind_blob(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, address.data(), static_cast<int>(address.size()),
                          SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    // Prepared once, so the loop pays only for binding, stepping and resetting.
    sqlite3_prepare_v2(db, "SELECT title FROM book WHERE name = ?1", -1, &select, nullptr);
    const std::string name = EntryKeyName(kAddressBookKey, kLargeProfile / 2);
    std::string title;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // Bound as a blob because the names were stored as blobs: SQLite never treats a text and a
        // blob as equal, so a text binding would find no row.
        sqlite3_bind_blob(select, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        // One step is enough, since the primary key allows at most one row per name.
        if (sqlite3_step(select) == SQLITE_ROW) {
            title.assign(static_cast<const char*>(sqlite3_column_blob(select, 0)),
                         sqlite3_column_bytes(select, 0));
        }
        // Must come after the title is copied, as it ends the life of the column pointer, and
        // before the COMMIT, as an unfinished select would keep its read transaction open.
        sqlite3_reset(select);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (title != Title(kLargeProfile / 2)) {
            state.SkipWithError("the entry was not found");
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// Both benchmarks of a ratio need the same unit, because the reporter divides times already
// converted to it: milliseconds for whole books, microseconds for opening and lookups. The five
// repetitions give the reporter several times to choose from.
BENCHMARK(BM_StoreWriteBook)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StoreWriteNewBook)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainWriteBook)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StoreWalkBook)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MemoryWriteBook)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MemoryWalkBook)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainWalkBook)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StoreOpenLargeProfile)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_StoreOpenSmallProfile)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_StoreLookupOne)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_PlainLookupOne)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Keeps the real time of every benchmark so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Repetitions also produce summary runs such as mean and median; only real
            // measurements without an error are kept.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // The fastest repetition: the one least disturbed by other work on the machine.
                auto [it, added] =
                    m_times.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
                // Times of 12.0, 10.5 and 11.0 leave 10.5.
                if (!added && run.GetAdjustedRealTime() < it->second) {
                    it->second = run.GetAdjustedRealTime();
                }
            }
        }
        // Passed on so that the usual console table is still printed.
        ConsoleReporter::ReportRuns(runs);
    }
    // Divides the kept times: 30.0 over 12.0 prints "2.50 x". `target` is only printed, not
    // compared with the result. Nothing is printed when either benchmark has no time, for example
    // because a filter left it out.
    void PrintRatio(const char* what, const char* ours, const char* floor,
                    const char* against = "the plain SQLite floor",
                    const char* target = "at most 3") const {
        const auto a = m_times.find(ours), b = m_times.find(floor);
        if (a != m_times.end() && b != m_times.end() && b->second > 0) {
            std::printf("%s: %.2f x %s (target: %s)\n", what, a->second / b->second, against,
                        target);
        }
    }

  private:
    // Fastest adjusted real time by benchmark function name, in that benchmark's own unit.
    std::map<std::string, double> m_times;
};

}  // namespace
}  // namespace tessora

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tessora::RatioReporter reporter;
    // Run with this reporter so that the times are still at hand for the ratios below.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("write 10,000 entries", "BM_StoreWriteBook", "BM_PlainWriteBook");
    reporter.PrintRatio("write 10,000 entries, no previous book", "BM_StoreWriteNewBook",
                        "BM_PlainWriteBook");
    reporter.PrintRatio("walk 10,000 entries", "BM_StoreWalkBook", "BM_PlainWalkBook");
    // The divisor here is the same store on a small file, not plain SQLite, hence the different
    // wording and target.
    reporter.PrintRatio("open and read one setting, 50,000-entry profile",
                        "BM_StoreOpenLargeProfile", "BM_StoreOpenSmallProfile",
                        "the same with a 3-key profile", "about 1");
    reporter.PrintRatio("one entry of 50,000 by name", "BM_StoreLookupOne", "BM_PlainLookupOne");
    std::error_code ec;
    std::filesystem::remove_all(tessora::Folder(), ec);
    benchmark::Shutdown();
    return 0;
}
