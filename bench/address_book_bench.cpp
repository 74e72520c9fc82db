// Filling the address tree and the address menu from an own address book of 10,000 entries,
// against a plain walk of the same keys reading the same values (the baseline), in the same
// run, on the memory store and on the SQLite file store. The target: each fill within 3 times
// the walk.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/own_address_book.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "platform/sqlite_settings_store.h"

namespace {

using tessora::CSettingsKey;
using tessora::CSettingsRootKey;
using tessora::DWORD;
using tessora::ISettingsStore;

// 100 groups of 99 addresses and 100 addresses at the top: 10,000 entries.
void WriteBook(ISettingsStore& store) {
    // The keys nest as Vask, Tessora, AddressBook, and the three benchmarks open the same product
    // key, so these names must agree with theirs.
    CSettingsRootKey product(store, "Vask", "Tessora");
    CSettingsKey book = product.RecreateSubKey("AddressBook");
    // Each group is an entry key as well, so the book holds 100 group keys, 9,900 addresses inside
    // them and 100 at the top: 10,100 keys for a walk to visit.
    for (int g = 0; g < 100; ++g) {
        CSettingsKey group = book.CreateSubKey("Address" + std::to_string(g));
        group.SetString("Title", "Group " + std::to_string(g));
        group.SetString("Type", "group");
        for (int i = 0; i < 99; ++i) {
            // The numbering starts again at 0 in each group, since a key name has to be unique
            // only under its own parent.
            CSettingsKey entry = group.CreateSubKey("Address" + std::to_string(i));
            entry.SetString("Title", "\x8E\x52\x93\x63 " + std::to_string(i));  // 山田 n
            entry.SetString("Type", "address");
            entry.SetString("Address", "person" + std::to_string(i) + ".g" + std::to_string(g) +
                                           "@example.co.jp");
        }
    }
    // The numbers go on from 100 because Address0 to Address99 under the same parent are already
    // the groups.
    for (int i = 100; i < 200; ++i) {
        CSettingsKey entry = book.CreateSubKey("Address" + std::to_string(i));
        entry.SetString("Title", "Top " + std::to_string(i));
        entry.SetString("Type", "address");
        entry.SetString("Address", "top" + std::to_string(i) + "@example.co.jp");
    }
}

ISettingsStore& MemoryStore() {
    static tessora::CMemorySettingsStore store;
    // The initialiser of this static runs once, on the first call and after the store above it is
    // constructed, so later calls return the filled store without writing again.
    static bool written = [] {
        WriteBook(store);
        return true;
    }();
    (void)written;
    return store;
}

ISettingsStore& SqliteStore() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "tessora_address_book_bench.db").string();
    static std::unique_ptr<tessora::CSqliteSettingsStore> store = [] {
        // A database left over from an earlier run is deleted first, so the book is written into a
        // new file; a file that does not exist is no error here.
        std::filesystem::remove(path);
        auto s = std::make_unique<tessora::CSqliteSettingsStore>(path);
        WriteBook(*s);
        return s;
    }();
    return *store;
}

// The argument is the benchmarks' "sqlite" value, 0 or 1. A store is built only when it is first
// asked for, and the benchmarks ask before their timed loop, so writing the book is not measured.
ISettingsStore& Store(int which) {
    return which == 0 ? MemoryStore() : SqliteStore();
}

std::size_t Walk(const CSettingsKey& key) {
    std::size_t bytes = 0;
    const DWORD count = key.GetSubKeyCount();
    for (DWORD i = 0; i < count; ++i) {
        CSettingsKey entry = key.OpenSubKeyAt(i);
        // Declared inside the loop so that each entry starts with empty strings; a group never
        // reads an address and so adds 0 for it.
        std::string type, title, address;
        entry.GetString("Type", type, "");
        entry.GetString("Title", title, "");
        if (type == "address") {
            entry.GetString("Address", address, "");
        } else if (type == "group") {
            bytes += Walk(entry);
        }
        bytes += title.size() + address.size();
    }
    return bytes;
}

void BM_WalkKeys(benchmark::State& state) {
    ISettingsStore& store = Store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Opened anew in each pass, as in the two fills below, so all three times include it.
        CSettingsRootKey product(store, "Vask", "Tessora");
        benchmark::DoNotOptimize(Walk(product.OpenSubKey("AddressBook", false)));
    }
}
BENCHMARK(BM_WalkKeys)->Arg(0)->Arg(1)->ArgName("sqlite")->Unit(benchmark::kMillisecond);

void BM_OwnBookIntoTree(benchmark::State& state) {
    ISettingsStore& store = Store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CSettingsRootKey product(store, "Vask", "Tessora");
        // A new tree for each pass keeps entries from piling up; its destruction falls within the
        // measured time as well.
        tessora::AddressTree tree;
        benchmark::DoNotOptimize(tessora::FillAddressTreeFromOwnBook(product, tree));
        benchmark::DoNotOptimize(tree.GetCount());
    }
}
BENCHMARK(BM_OwnBookIntoTree)->Arg(0)->Arg(1)->ArgName("sqlite")->Unit(benchmark::kMillisecond);

void BM_OwnBookIntoMenu(benchmark::State& state) {
    ISettingsStore& store = Store(static_cast<int>(state.range(0)));
    // The menu's owner keeps its address array and empties it before each fill.
    std::vector<std::string> addresses;
    for (auto _ : state) {
        CSettingsRootKey product(store, "Vask", "Tessora");
        tessora::AddressMenu menu;
        // Clearing leaves the vector's capacity in place, so passes after the first need not grow
        // the array again.
        addresses.clear();
        unsigned int nextId = tessora::kAddressMenuFirstId;
        benchmark::DoNotOptimize(
            tessora::FillAddressMenuFromOwnBook(product, menu, addresses, nextId));
        benchmark::DoNotOptimize(addresses.size());
    }
}
BENCHMARK(BM_OwnBookIntoMenu)->Arg(0)->Arg(1)->ArgName("sqlite")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
