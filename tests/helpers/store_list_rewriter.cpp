// Test helper for the settings store's reliability scripts.
//
//   store_list_rewriter rewrite FILE GENERATION COUNT
//       Rewrites the address book in one unit of work as the address book editor does:
//       RecreateSubKey, then COUNT entries "Address<i>" whose values carry GENERATION.
//   store_list_rewriter check FILE COUNT
//       Prints the generation of the book: "none" when there is no book, otherwise the one
//       generation every entry carries. Exit 1 when the book is a mixture, incomplete or
//       unreadable, 2 on bad arguments.
//   store_list_rewriter add FILE COUNT PREFIX
//       COUNT units of work one after the other, each adding the value PREFIX<i> to "Concurrent".
//   store_list_rewriter count FILE
//       Prints the number of values in "Concurrent".

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "platform/sqlite_settings_store.h"

namespace {

using namespace tessora;

int Usage() {
    std::fprintf(stderr,
                 "usage: store_list_rewriter rewrite FILE GENERATION COUNT | check FILE COUNT |"
                 " add FILE COUNT PREFIX | count FILE\n");
    return 2;
}

bool Usable(const CSqliteSettingsStore& store) {
    if (!store.IsUsable()) {
        std::fprintf(stderr, "%s\n", store.LastError().c_str());
        return false;
    }
    return true;
}

int Rewrite(const std::string& file, const std::string& generation, int count) {
    CSqliteSettingsStore store(file);
    if (!Usable(store)) {
        return 1;
    }
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        CSettingsKey book = root.RecreateSubKey(kAddressBookKey.name);
        for (int i = 0; i < count; ++i) {
            CSettingsKey entry = book.CreateSubKey(EntryKeyName(kAddressBookKey, i));
            entry.SetString(kAddressEntryTitle.name, generation + " " + std::to_string(i));
            entry.SetString(kAddressEntryType.name, kAddressEntryTypeAddress);
            entry.SetString(kAddressEntryAddress.name, generation);
        }
    }
    if (!store.LastError().empty()) {
        std::fprintf(stderr, "%s\n", store.LastError().c_str());
        return 1;
    }
    return 0;
}

int Check(const std::string& file, int count) {
    CSqliteSettingsStore store(file);
    if (!Usable(store)) {
        return 1;
    }
    CSettingsRootKey root(store, kMakerName, kProductName);
    const CSettingsKey book = root.OpenSubKey(kAddressBookKey.name, false);
    if (!book.IsOpen()) {
        std::printf("none\n");
        return 0;
    }
    const DWORD found = book.GetSubKeyCount();
    if (found != static_cast<DWORD>(count)) {
        std::printf("incomplete: %u of %d entries\n", found, count);
        return 1;
    }
    std::string generation;
    for (DWORD i = 0; i < found; ++i) {
        const CSettingsKey entry = book.OpenSubKeyAt(i);
        const std::string address = ReadSetting(entry, kAddressEntryAddress);
        if (i == 0) {
            generation = address;
        }
        const std::string number = entry.GetName().substr(std::string("Address").size());
        if (address != generation ||
            ReadSetting(entry, kAddressEntryTitle) != generation + " " + number) {
            std::printf("mixture: %s holds %s, %s expected\n", entry.GetName().c_str(),
                        address.c_str(), generation.c_str());
            return 1;
        }
    }
    std::printf("%s\n", generation.c_str());
    return 0;
}

int Add(const std::string& file, int count, const std::string& prefix) {
    CSqliteSettingsStore store(file);
    if (!Usable(store)) {
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        {
            CSettingsRootKey root(store, kMakerName, kProductName);
            if (!root.CreateSubKey("Concurrent")
                     .SetDWord(prefix + std::to_string(i), static_cast<DWORD>(i))) {
                std::fprintf(stderr, "write %d failed: %s\n", i, store.LastError().c_str());
                return 1;
            }
        }
        if (!store.LastError().empty()) {
            std::fprintf(stderr, "commit %d failed: %s\n", i, store.LastError().c_str());
            return 1;
        }
    }
    return 0;
}

int Count(const std::string& file) {
    CSqliteSettingsStore store(file);
    if (!Usable(store)) {
        return 1;
    }
    CSettingsRootKey root(store, kMakerName, kProductName);
    std::printf("%zu\n", root.OpenSubKey("Concurrent", false).GetValues().size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "rewrite" && argc == 5) {
        return Rewrite(argv[2], argv[3], std::atoi(argv[4]));
    }
    if (command == "check" && argc == 4) {
        return Check(argv[2], std::atoi(argv[3]));
    }
    if (command == "add" && argc == 5) {
        return Add(argv[2], std::atoi(argv[3]), argv[4]);
    }
    if (command == "count" && argc == 3) {
        return Count(argv[2]);
    }
    return Usage();
}
