// Export of an own address book of 10,000 entries as a registry script, against the floor of a
// plain SQLite select of the same rows in the same run. The counter "x_select" is the ratio.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "core/settings/reg_export.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "core/types.h"
#include "platform/sqlite_settings_store.h"

namespace {

// Both the settings store and the plain table are filled with this many entries, so "x_select"
// compares equal amounts of data.
constexpr int kEntries = 10000;

// The blank after the last escape also ends it: a hex digit placed directly after \x63 would be
// read as part of the escape. Title(7) is 6 bytes: four, the blank and "7".
std::string Title(int i) {
    return "\x8e\x52\x93\x63 " + std::to_string(i);
}  // 山田 n
std::string Address(int i) {
    return "user" + std::to_string(i) + "@example.jp";
}

// Holds the same book twice in one temporary folder: once in the settings store under the product
// key, once in a plain SQLite table. The three measured methods only read, so they can run in any
// order and any number of times.
struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<tessora::CSqliteSettingsStore> store;
    sqlite3* plain = nullptr;

    Fixture() {
        // mkdtemp writes the real name over the X characters in place, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/tessora-reg-bench-XXXXXX";
        folder = mkdtemp(pattern);
        store = std::make_unique<tessora::CSqliteSettingsStore>((folder / "settings.db").string());
        {
            // The enclosing block ends the root and book keys before the plain database is built.
            tessora::CSettingsRootKey root = tessora::OpenProductKey(*store);
            tessora::CSettingsKey book = root.RecreateSubKey(tessora::kAddressBookKey.name);
            for (int i = 0; i < kEntries; ++i) {
                tessora::CSettingsKey entry =
                    book.CreateSubKey(tessora::EntryKeyName(tessora::kAddressBookKey, i));
                entry.SetString(tessora::kAddressEntryTitle.name, Title(i));
                entry.SetString(tessora::kAddressEntryType.name, "address");
                entry.SetString(tessora::kAddressEntryAddress.name, Address(i));
            }
        }
        sqlite3_open((folder / "plain.db").string().c_str(), &plain);
        // The BEGIN at the end stays open until the COMMIT after the loop. Without it each of the
        // 10,000 inserts would commit as a transaction of its own.
        sqlite3_exec(plain,
                     "PRAGMA journal_mode=WAL; CREATE TABLE book(name TEXT, title TEXT, type TEXT,"
                     " address TEXT); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(plain, "INSERT INTO book VALUES(?,?,?,?)", -1, &insert, nullptr);
        for (int i = 0; i < kEntries; ++i) {
            const std::string name = "Address" + std::to_string(i);
            const std::string title = Title(i);
            const std::string address = Address(i);
            // SQLITE_TRANSIENT makes SQLite copy the text, since these strings end with each round
            // while the statement keeps its bindings. The literal "address" lives on, so
            // SQLITE_STATIC is enough for it.
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "address", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, address.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(plain, "COMMIT;", nullptr, nullptr, nullptr);
    }
    ~Fixture() {
        // Both databases are closed before the folder is removed. The explicit reset is needed
        // because members are destroyed only after this body, when the folder would already be
        // gone.
        sqlite3_close(plain);
        store.reset();
        std::filesystem::remove_all(folder);
    }

    // The floor: every row's name and three texts read in one transaction.
    std::size_t PlainSelect() {
        std::size_t bytes = 0;
        sqlite3_exec(plain, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* select = nullptr;
        // The table has no index, so each run pays for the sort as well. Names sort as text:
        // "Address10" comes before "Address2".
        sqlite3_prepare_v2(plain, "SELECT name, title, type, address FROM book ORDER BY name", -1,
                           &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < 4; ++c) {
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(select, c));
            }
        }
        sqlite3_finalize(select);
        sqlite3_exec(plain, "COMMIT;", nullptr, nullptr, nullptr);
        return bytes;
    }

    // The store's share of an export: the same walk and reads, nothing written.
    std::size_t Walk() {
        std::size_t bytes = 0;
        const tessora::CSettingsRootKey root = tessora::OpenProductKey(*store);
        const tessora::CSettingsKey book = root.OpenSubKey(tessora::kAddressBookKey.name, false);
        const tessora::DWORD count = book.GetSubKeyCount();
        std::string text;
        for (tessora::DWORD i = 0; i < count; ++i) {
            const tessora::CSettingsKey entry = book.OpenSubKeyAt(i);
            // The fixture creates no keys below an entry, so this call counts for its cost and not
            // for what it adds to the sum.
            bytes += entry.GetSubKeyCount();
            for (const auto* value : {&tessora::kAddressEntryTitle, &tessora::kAddressEntryType,
                                      &tessora::kAddressEntryAddress}) {
                entry.GetString(value->name, text, value->def);
                bytes += text.size();
            }
        }
        return bytes;
    }

    std::size_t Export() {
        // The script goes into memory, so no output file is part of the measured time. The str()
        // below copies the whole text, and that copy is measured.
        std::ostringstream out;
        const tessora::CSettingsRootKey root = tessora::OpenProductKey(*store);
        tessora::ExportRegistryScript(root, out);
        return out.str().size();
    }
};

// Built once: the benchmark functions run several times while the library sizes its loops.
Fixture& SharedFixture() {
    // Built on the first call and destroyed at normal program exit, which removes the folder. The
    // benchmarks call this before their timed loops, so filling the databases is not measured.
    static Fixture fixture;
    return fixture;
}

// Returns the mean wall time of one call in seconds; `runs` must be above zero, as it is the
// divisor.
template <typename F>
double SecondsPerRun(F&& run, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        benchmark::DoNotOptimize(run());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_ExportAddressBook(benchmark::State& state) {
    Fixture& fixture = SharedFixture();
    // Measured afresh in each call of this function and outside the timed loop, so the floor and
    // the export it divides are taken close together.
    const double floor = SecondsPerRun([&] { return fixture.PlainSelect(); }, 20);
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bytes = fixture.Export();
        benchmark::DoNotOptimize(bytes);
    }
    const double perExport =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    // With 50 exports in 2 s, perExport is 0.04; over a floor of 0.005 s that gives 40 / 5 = 8,
    // and select_ms shows 5.
    state.counters["x_select"] = perExport / floor;
    state.counters["select_ms"] = floor * 1000.0;
    state.counters["script_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportAddressBook)->Unit(benchmark::kMillisecond);

void BM_PlainSelect(benchmark::State& state) {
    Fixture& fixture = SharedFixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.PlainSelect());
    }
}
BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond);

void BM_StoreWalk(benchmark::State& state) {
    Fixture& fixture = SharedFixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.Walk());
    }
}
BENCHMARK(BM_StoreWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
