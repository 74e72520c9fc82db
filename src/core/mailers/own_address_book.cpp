#include "core/mailers/own_address_book.h"

#include <utility>

#include "core/settings/settings_schema.h"

namespace tessora {
namespace {

enum class EntryType { Address, Group, Other };

struct Entry {
    EntryType type = EntryType::Other;
    std::string title;
};

Entry ReadEntry(const CSettingsKey& key) {
    Entry entry;
    std::string type;
    key.GetString(kAddressEntryType.name, type, kAddressEntryType.def);
    key.GetString(kAddressEntryTitle.name, entry.title, kAddressEntryTitle.def);
    if (type == kAddressEntryTypeAddress) {
        entry.type = EntryType::Address;
    } else if (type == kAddressEntryTypeGroup) {
        entry.type = EntryType::Group;
    }
    return entry;
}

// Walks the book depth first without recursion (groups may nest as deep as the store holds),
// calling `onAddress(target, title, key)` and `onGroup(target, title) -> child target`.
template <typename Target, typename OnAddress, typename OnGroup>
void WalkBook(const CSettingsKey& book, Target top, OnAddress&& onAddress, OnGroup&& onGroup) {
    struct Level {
        CSettingsKey key;
        Target target;
        DWORD index;
        DWORD count;
    };
    std::vector<Level> levels;
    levels.push_back(Level{book, top, 0, book.GetSubKeyCount()});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.index >= level.count) {
            levels.pop_back();
            continue;
        }
        CSettingsKey entryKey = level.key.OpenSubKeyAt(level.index++);
        if (!entryKey.IsOpen()) {
            continue;
        }
        Entry entry = ReadEntry(entryKey);
        if (entry.type == EntryType::Address) {
            onAddress(level.target, std::move(entry.title), entryKey);
        } else if (entry.type == EntryType::Group) {
            Target child = onGroup(level.target, std::move(entry.title));
            DWORD count = entryKey.GetSubKeyCount();
            // `level` may dangle once the vector grows, so it is not used after this.
            levels.push_back(Level{std::move(entryKey), child, 0, count});
        }
    }
}

}  // namespace

bool FillAddressTreeFromOwnBook(const CSettingsKey& product, AddressTree& tree) {
    const AddressNode* root = tree.GetFirstTopLevel();
    if (!root) {
        root = tree.InsertRoot();
    }
    CSettingsKey book = product.OpenSubKey(kAddressBookKey.name, false);
    if (!book.IsOpen()) {
        return false;
    }
    WalkBook(
        book, root,
        [&](const AddressNode* parent, std::string title, const CSettingsKey& key) {
            std::string address;
            key.GetString(kAddressEntryAddress.name, address, kAddressEntryAddress.def);
            tree.InsertNode(parent, AddressNodeKind::Address, std::move(title), std::move(address));
        },
        [&](const AddressNode* parent, std::string title) -> const AddressNode* {
            return tree.InsertNode(parent, AddressNodeKind::Group, title);
        });
    return true;
}

bool FillAddressMenuFromOwnBook(const CSettingsKey& product, AddressMenu& menu,
                                std::vector<std::string>& addresses, unsigned int& nextId) {
    CSettingsKey book = product.OpenSubKey(kAddressBookKey.name, false);
    if (!book.IsOpen()) {
        return false;
    }
    WalkBook(
        book, &menu,
        [&](AddressMenu* target, std::string title, const CSettingsKey& key) {
            std::string address;
            key.GetString(kAddressEntryAddress.name, address, kAddressEntryAddress.def);
            AppendAddressItem(*target, addresses, nextId, title, address);
        },
        [&](AddressMenu* target, std::string title) -> AddressMenu* {
            return &target->AppendPopup(title);
        });
    return true;
}

}  // namespace tessora
