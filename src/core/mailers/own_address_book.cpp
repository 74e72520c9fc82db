#include "core/mailers/own_address_book.h"

#include <algorithm>
#include <memory>
#include <charconv>
#include <string_view>
#include <system_error>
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

// The entries of one level in the order they were written.
std::vector<CSettingsKey> OrderedEntries(const CSettingsKey& level) {
    return ListEntriesInOrder(level, kAddressBookKey);
}

// Walks the book depth first without recursion (groups may nest as deep as the store holds),
// calling `onAddress(target, title, key)` and `onGroup(target, title) -> child target`.
template <typename Target, typename OnAddress, typename OnGroup>
void WalkBook(const CSettingsKey& book, Target top, OnAddress&& onAddress, OnGroup&& onGroup) {
    struct Level {
        std::vector<CSettingsKey> entries;
        Target target;
        std::size_t index;
    };
    std::vector<Level> levels;
    levels.push_back(Level{OrderedEntries(book), top, 0});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.index >= level.entries.size()) {
            levels.pop_back();
            continue;
        }
        const CSettingsKey entryKey = std::move(level.entries[level.index++]);
        Entry entry = ReadEntry(entryKey);
        if (entry.type == EntryType::Address) {
            onAddress(level.target, std::move(entry.title), entryKey);
        } else if (entry.type == EntryType::Group) {
            Target child = onGroup(level.target, std::move(entry.title));
            // `level` may dangle once the vector grows, so it is not used after this.
            levels.push_back(Level{OrderedEntries(entryKey), child, 0});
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

namespace {

// Writes the entries below `root` into the emptied `list` key, depth first without recursion.
bool WriteEntries(CSettingsKey& list, const AddressNode& root) {
    struct Level {
        CSettingsKey key;
        const AddressNode* next;  // the next entry of this level to write
        std::size_t index;        // its number, "Address<index>"
    };
    std::vector<Level> levels;
    levels.push_back(Level{list, root.GetFirstChild(), 0});
    while (!levels.empty()) {
        Level& level = levels.back();
        const AddressNode* node = level.next;
        if (node == nullptr) {
            levels.pop_back();
            continue;
        }
        level.next = node->GetNextSibling();
        CSettingsKey entry = level.key.CreateSubKey(EntryKeyName(kAddressBookKey, level.index++));
        if (!entry.IsOpen() || !WriteSetting(entry, kAddressEntryTitle, node->title)) {
            return false;
        }
        if (node->kind == AddressNodeKind::Group) {
            if (!WriteSetting(entry, kAddressEntryType, kAddressEntryTypeGroup)) {
                return false;
            }
            // `level` may dangle once the vector grows, so it is not used after this.
            levels.push_back(Level{std::move(entry), node->GetFirstChild(), 0});
        } else if (!WriteSetting(entry, kAddressEntryType, kAddressEntryTypeAddress) ||
                   !WriteSetting(entry, kAddressEntryAddress, node->address)) {
            return false;
        }
    }
    return true;
}

SystemError FailureOf(const ISettingsSession& session, const ISettingsStore& store) {
    SystemError failure = session.LastFailure();
    return failure.Empty() ? store.LastFailure() : failure;
}

}  // namespace

bool StoreOwnAddressBook(ISettingsStore& store, const AddressTree& book, SystemError* failure) {
    // Holding the session makes the root key below join it, so the whole rewrite is one unit
    // of work whose commit can be asked for here.
    const std::shared_ptr<ISettingsSession> session = store.BeginSession();
    bool written = false;
    {
        CSettingsRootKey product = OpenProductKey(store);
        if (product.IsOpen()) {
            CSettingsKey list = product.RecreateSubKey(kAddressBookKey.name);
            const AddressNode* root = book.GetFirstTopLevel();
            written = list.IsOpen() && (root == nullptr || WriteEntries(list, *root));
        }
    }
    if (!written) {
        if (failure != nullptr) {
            *failure = FailureOf(*session, store);
        }
        session->Rollback();
        return false;
    }
    if (!session->Commit()) {
        if (failure != nullptr) {
            *failure = FailureOf(*session, store);
        }
        return false;
    }
    return true;
}

}  // namespace tessora
