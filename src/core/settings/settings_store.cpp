/*
 * Supplies the name rules of the settings store, the default bodies of the session and store
 * interfaces, and the process-wide default store. The default bodies need nothing beyond the pure
 * virtual operations. FoldSettingsName and SettingsNamesEqual must keep the same folding rule,
 * because one gives the form names are sorted by and the other decides whether two names match.
 */
#include "core/settings/settings_store.h"

#include <utility>

#include "core/text/sjis.h"

namespace tessora {
namespace {

// Built on the first call, so the order of static initialisation does not matter; the returned
// reference lets SetDefaultSettingsStore replace the pointer.
std::shared_ptr<ISettingsStore>& DefaultStore() {
    static std::shared_ptr<ISettingsStore> store;
    return store;
}

}  // namespace

std::string FoldSettingsName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(folded[i]);
        if (IsSjisLeadByte(c)) {
            ++i;  // the second byte belongs to the same character
        } else if (c >= 'a' && c <= 'z') {
            folded[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

bool ISettingsSession::DeleteTree(SettingsNodeId parent, std::string_view name) {
    if (parent == 0) {
        return false;
    }
    const SettingsNodeId key = OpenChild(parent, name);
    if (key == 0) {
        return true;
    }
    // Always the first child: the list shrinks as children go.
    for (std::size_t n = ChildCount(key); n > 0; --n) {
        std::string child;
        // After a failed step the loop stops, and DeleteChild below refuses a key that still has
        // subkeys, so the caller gets false.
        if (!ChildNameAt(key, 0, &child) || !DeleteTree(key, child)) {
            break;
        }
    }
    return DeleteChild(parent, name);
}

bool ISettingsSession::ReadValue(SettingsNodeId key, std::string_view name, DWORD* type,
                                 std::string* data) {
    SettingsValue value;
    // On failure both outputs keep what the caller had in them.
    if (!GetValue(key, name, &value)) {
        return false;
    }
    *type = value.type;
    *data = std::move(value.data);
    return true;
}

SettingsNodeId ISettingsSession::ChildAt(SettingsNodeId parent, std::size_t index,
                                         std::string* name) {
    return ChildNameAt(parent, index, name) ? OpenChild(parent, *name) : 0;
}

SystemError ISettingsSession::LastFailure() const {
    SystemError failure;
    failure.m_strOsReason = LastError();
    return failure;
}

SystemError ISettingsStore::LastFailure() const {
    SystemError failure;
    failure.m_strOsReason = LastError();
    return failure;
}

bool ISettingsStore::IsReadOnly() const {
    return false;
}

bool ISettingsStore::CheckIntegrity(std::string*) {
    return true;
}

std::vector<std::string> ISettingsStore::OpenFiles() const {
    return {};
}

bool SettingsNamesEqual(std::string_view a, std::string_view b) {
    // Folding never changes the length, so names of unequal size cannot match.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (IsSjisLeadByte(x)) {
            // A double-byte character matches only itself, byte for byte.
            if (x != y) {
                return false;
            }
            // A lead byte that ends the name has no partner to compare. Otherwise the second bytes
            // must be identical: 0x83 0x41 and 0x83 0x61 stay different names, although 0x41 and
            // 0x61 alone would fold together.
            if (i + 1 < a.size()) {
                if (a[i + 1] != b[i + 1]) {
                    return false;
                }
                ++i;
            }
            continue;
        }
        if (x >= 'a' && x <= 'z') {
            x = static_cast<unsigned char>(x - 'a' + 'A');
        }
        if (y >= 'a' && y <= 'z') {
            y = static_cast<unsigned char>(y - 'a' + 'A');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

void SetDefaultSettingsStore(std::shared_ptr<ISettingsStore> store) {
    DefaultStore() = std::move(store);
}

std::shared_ptr<ISettingsStore> GetDefaultSettingsStore() {
    // Returns a copy of the pointer, so the caller keeps its store alive even after another one is
    // set.
    return DefaultStore();
}

}  // namespace tessora
