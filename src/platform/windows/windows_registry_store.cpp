/*
 * Keeps settings in the registry under HKEY_CURRENT_USER and gives access through one session,
 * shared by its holders while it lives. A session opens keys on demand, hands them out as numbered
 * node ids and remembers children by folded name, until Commit, Rollback or the destructor closes
 * the keys and ends the ids. Callers see names and texts in Shift_JIS, the registry UTF-16.
 * Changes take effect at once, so Rollback undoes nothing, while a recorded failure makes Commit
 * return false. Sessions write their last failure into the store, so the store must outlive them.
 */
#include "platform/windows/windows_registry_store.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/windows/windows_text.h"

#include "platform/windows/win32.h"

namespace tessora {
namespace {

// The access every open and create asks for: KEY_READ | KEY_WRITE.
constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;

// "設定を書き込めません"
constexpr const char* kCannotWrite =
    "\x90\xdd\x92\xe8\x82\xf0\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1";
// "この文字はﾚｼﾞｽﾄﾘに書けません"
constexpr const char* kNoUtf16 =
    "\x82\xb1\x82\xcc\x95\xb6\x8e\x9a\x82\xcd\xda\xbc\xde\xbd\xc4\xd8\x82\xc9\x8f\x91\x82\xaf"
    "\x82\xdc\x82\xb9\x82\xf1";

// These types are converted between Shift_JIS and UTF-16; data of other types passes through byte
// for byte.
bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

}  // namespace

class CRegistrySettingsStore::Session : public ISettingsSession {
  public:
    explicit Session(CRegistrySettingsStore* store) : m_pStore(store) {
        HKEY top = nullptr;
        const LONG r = ::RegCreateKeyExW(HKEY_CURRENT_USER, store->m_strTop.c_str(), 0, nullptr,
                                         REG_OPTION_NON_VOLATILE, kAccess, nullptr, &top, nullptr);
        if (r == ERROR_SUCCESS) {
            // The first key in the list, so it gets id 1, the one Top returns.
            m_keys.push_back(top);
            // Top always holds "Software", as HKEY_CURRENT_USER does.
            HKEY software = nullptr;
            if (!store->m_strTop.empty() &&
                ::RegCreateKeyExW(top, L"Software", 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                                  nullptr, &software, nullptr) == ERROR_SUCCESS) {
                ::RegCloseKey(software);
            }
        } else {
            // m_keys stays empty, so Top returns 0, later calls find no key, and Commit returns
            // false.
            Fail(r, "HKEY_CURRENT_USER");
        }
    }
    ~Session() override { Close(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    SettingsNodeId Top() override { return m_keys.empty() || m_bEnded ? 0 : 1; }

    SettingsNodeId OpenChild(SettingsNodeId parent, std::string_view name) override {
        return Child(parent, name, false);
    }
    SettingsNodeId CreateChild(SettingsNodeId parent, std::string_view name) override {
        return Child(parent, name, true);
    }

    std::size_t ChildCount(SettingsNodeId parent) override {
        HKEY key = Key(parent);
        ::DWORD count = 0;
        if (key == nullptr ||
            ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            return 0;
        }
        return count;
    }

    // An index is a position at the time of the call; creating or deleting a child can shift the
    // others.
    bool ChildNameAt(SettingsNodeId parent, std::size_t index, std::string* name) override {
        HKEY key = Key(parent);
        if (key == nullptr) {
            return false;
        }
        // Key names are at most 255 characters.
        wchar_t buffer[256];
        ::DWORD length = 256;
        // length goes in as the buffer size with the terminator and comes back as the name's
        // length without it.
        if (::RegEnumKeyExW(key, static_cast<::DWORD>(index), buffer, &length, nullptr, nullptr,
                            nullptr, nullptr) != ERROR_SUCCESS) {
            return false;
        }
        *name = WideToSjisLossy(std::wstring_view(buffer, length));
        return true;
    }

    bool DeleteChild(SettingsNodeId parent, std::string_view name) override {
        HKEY key = Key(parent);
        std::wstring wide;
        if (key == nullptr || !SjisToWide(name, &wide)) {
            return false;
        }
        const LONG r = ::RegDeleteKeyW(key, wide.c_str());
        if (r != ERROR_SUCCESS) {
            // RegDeleteKeyW answers ERROR_ACCESS_DENIED for a key that still has children. That
            // and a missing key only return false and are not recorded, so Commit can still
            // succeed.
            if (r != ERROR_FILE_NOT_FOUND && r != ERROR_ACCESS_DENIED) {
                Fail(r, name);
            }
            return false;
        }
        Forget(parent, name);
        return true;
    }

    bool DeleteTree(SettingsNodeId parent, std::string_view name) override {
        HKEY key = Key(parent);
        std::wstring wide;
        if (key == nullptr || !SjisToWide(name, &wide)) {
            return false;
        }
        // Takes the children along, unlike DeleteChild, and a tree that is not there counts as
        // deleted.
        const LONG r = ::RegDeleteTreeW(key, wide.c_str());
        if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) {
            Fail(r, name);
            return false;
        }
        // Entries below the child stay cached under its old id. A child opened again gets a new
        // id, so they are not reached through it.
        Forget(parent, name);
        return true;
    }

    bool GetValue(SettingsNodeId key, std::string_view name, SettingsValue* value) override {
        DWORD type = REG_NONE;
        std::string data;
        if (!ReadValue(key, name, &type, &data)) {
            return false;
        }
        // The name as the caller spelled it, which may differ in case from the one in the
        // registry.
        value->name = std::string(name);
        value->type = type;
        value->data = std::move(data);
        return true;
    }

    bool ReadValue(SettingsNodeId node, std::string_view name, DWORD* type,
                   std::string* data) override {
        HKEY key = Key(node);
        std::wstring wide;
        if (key == nullptr || !SjisToWide(name, &wide)) {
            return false;
        }
        std::string raw;
        ::DWORD size = 0;
        ::DWORD winType = REG_NONE;
        // Without a buffer the call only reports the type and the size in bytes.
        LONG r = ::RegQueryValueExW(key, wide.c_str(), nullptr, &winType, nullptr, &size);
        // Another program may enlarge the value between the two calls. ERROR_MORE_DATA then brings
        // the new size, and the loop tries again with a larger buffer.
        while (r == ERROR_SUCCESS || r == ERROR_MORE_DATA) {
            raw.resize(size);
            r = ::RegQueryValueExW(key, wide.c_str(), nullptr, &winType,
                                   reinterpret_cast<BYTE*>(raw.data()), &size);
            if (r == ERROR_SUCCESS) {
                // The value may also have shrunk, so the buffer is cut to what was really read.
                raw.resize(size);
                break;
            }
        }
        // A missing or unreadable value is not recorded, so reading does not affect Commit.
        if (r != ERROR_SUCCESS) {
            return false;
        }
        *type = static_cast<DWORD>(winType);
        *data = IsStringType(*type) ? FromRegistryText(raw, *type) : std::move(raw);
        return true;
    }

    bool SetValue(SettingsNodeId node, std::string_view name, DWORD type,
                  std::string_view data) override {
        HKEY key = Key(node);
        std::wstring wideName;
        if (key == nullptr || !SjisToWide(name, &wideName)) {
            return false;
        }
        std::wstring text;
        const BYTE* bytes = reinterpret_cast<const BYTE*>(data.data());
        ::DWORD size = static_cast<::DWORD>(data.size());
        if (IsStringType(type)) {
            // Texts are kept in the registry's own form, UTF-16; the system adds the terminator.
            if (!SjisToWide(data, &text)) {
                // No Windows call has failed here, so there is no error code and the reason is our
                // own text.
                FailOwn(name, kNoUtf16);
                return false;
            }
            bytes = reinterpret_cast<const BYTE*>(text.data());
            // The registry counts bytes, not characters: three characters make 6.
            size = static_cast<::DWORD>(text.size() * sizeof(wchar_t));
        }
        const LONG r = ::RegSetValueExW(key, wideName.c_str(), 0, type, bytes, size);
        if (r != ERROR_SUCCESS) {
            Fail(r, name);
            return false;
        }
        return true;
    }

    bool DeleteValue(SettingsNodeId node, std::string_view name) override {
        HKEY key = Key(node);
        std::wstring wide;
        if (key == nullptr || !SjisToWide(name, &wide)) {
            return false;
        }
        const LONG r = ::RegDeleteValueW(key, wide.c_str());
        // A missing value returns false but does not count as a failure for Commit.
        if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) {
            Fail(r, name);
        }
        return r == ERROR_SUCCESS;
    }

    std::vector<SettingsValue> Values(SettingsNodeId node) override {
        std::vector<SettingsValue> values;
        HKEY key = Key(node);
        if (key == nullptr) {
            return values;
        }
        // Only names are taken from the enumeration; ReadValue fetches type and data by name. A
        // value that cannot be read back under its Shift_JIS name is left out.
        for (::DWORD index = 0;; ++index) {
            // Value names are at most 16383 characters.
            std::wstring name(16384, L'\0');
            ::DWORD length = static_cast<::DWORD>(name.size());
            if (::RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr,
                                nullptr) != ERROR_SUCCESS) {
                break;
            }
            name.resize(length);
            SettingsValue value;
            value.name = WideToSjisLossy(name);
            if (ReadValue(node, value.name, &value.type, &value.data)) {
                values.push_back(std::move(value));
            }
        }
        // The registry promises no order, so the values are sorted by folded name to give a stable
        // list.
        std::sort(values.begin(), values.end(), [](const SettingsValue& a, const SettingsValue& b) {
            const std::string fa = FoldSettingsName(a.name);
            const std::string fb = FoldSettingsName(b.name);
            return std::lexicographical_compare(
                fa.begin(), fa.end(), fb.begin(), fb.end(), [](char x, char y) {
                    // Compared as unsigned because char may be signed: 0x82 would then be -126 and
                    // sort before the ASCII letters.
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                });
        });
        return values;
    }

    bool Commit() override {
        // Every change is already in the registry; a change that failed made the unit fail.
        Close();
        return !m_bFailed;
    }
    void Rollback() override { Close(); }

    std::string LastError() const override { return m_strLastError; }
    SystemError LastFailure() const override { return m_lastFailure; }

  private:
    /// The Shift_JIS form of a text read, without the terminator the registry adds when the
    /// writer's buffer had one after the text (Windows does that for the wide calls, as Wine).
    static std::string FromRegistryText(const std::string& raw, DWORD type) {
        // Whole 16-bit units only, so an odd last byte is dropped: 7 bytes give three characters.
        std::wstring_view wide(reinterpret_cast<const wchar_t*>(raw.data()),
                               raw.size() / sizeof(wchar_t));
        // At most one terminator goes, so "ab" stored in 6 bytes comes back as two characters.
        // REG_MULTI_SZ keeps its nulls, since they separate its strings.
        if (type != REG_MULTI_SZ && !wide.empty() && wide.back() == L'\0') {
            wide.remove_suffix(1);
        }
        return WideToSjisLossy(wide);
    }

    // The one check every node id passes through. Id 3 gives m_keys[2]; 0, a number past the end,
    // or an id used after the session ended gives null. The handle still belongs to m_keys.
    HKEY Key(SettingsNodeId node) const {
        if (m_bEnded || node <= 0 || static_cast<std::size_t>(node) > m_keys.size()) {
            return nullptr;
        }
        return m_keys[static_cast<std::size_t>(node) - 1];
    }

    SettingsNodeId Child(SettingsNodeId parent, std::string_view name, bool create) {
        HKEY key = Key(parent);
        std::wstring wide;
        if (key == nullptr || name.empty() || !SjisToWide(name, &wide)) {
            return 0;
        }
        // Names that fold alike share one id, so a key asked for repeatedly is opened once.
        const auto cached = m_children.find({parent, FoldSettingsName(name)});
        if (cached != m_children.end()) {
            return cached->second;
        }
        HKEY child = nullptr;
        // Opening comes first even when creating is allowed. A failed open alone is not recorded,
        // since a missing child is a normal answer for OpenChild.
        LONG r = ::RegOpenKeyExW(key, wide.c_str(), 0, kAccess, &child);
        if (r != ERROR_SUCCESS && create) {
            r = ::RegCreateKeyExW(key, wide.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                                  nullptr, &child, nullptr);
            if (r != ERROR_SUCCESS) {
                Fail(r, name);
            }
        }
        if (r != ERROR_SUCCESS) {
            return 0;
        }
        m_keys.push_back(child);
        // The size after the push is the id: the first child opened after the top key is node 2,
        // held in m_keys[1].
        const auto id = static_cast<SettingsNodeId>(m_keys.size());
        m_children[{parent, FoldSettingsName(name)}] = id;
        return id;
    }

    /// A deleted child is opened anew next time (its old handle stays until the session ends).
    void Forget(SettingsNodeId parent, std::string_view name) {
        m_children.erase({parent, FoldSettingsName(name)});
    }

    // Harmless to repeat, as when the destructor follows Commit: the list is empty by then.
    // m_bFailed is left alone because Commit reads it afterwards.
    void Close() {
        for (HKEY key : m_keys) {
            ::RegCloseKey(key);
        }
        m_keys.clear();
        m_children.clear();
        m_bEnded = true;
    }

    void Fail(LONG error, std::string_view what) {
        SystemError failure = Win32Error(std::string(kCannotWrite) + " (" + std::string(what) + ")",
                                         static_cast<unsigned long>(error));
        Record(std::move(failure));
    }
    // For refusals decided here without a Windows error code. The reason becomes the second line
    // of the headline, and the system's reason stays empty.
    void FailOwn(std::string_view what, const char* reason) {
        SystemError failure;
        failure.m_strText = std::string(kCannotWrite) + " (" + std::string(what) + ")";
        failure.m_strOsReason.clear();
        failure.m_strText += "\n";
        failure.m_strText += reason;
        Record(std::move(failure));
    }
    // The last failure replaces the one before, but m_bFailed is not reset, so one failed change
    // is enough to fail the session.
    void Record(SystemError failure) {
        m_bFailed = true;
        m_strLastError = failure.m_strText + ": " + failure.m_strOsReason;
        m_lastFailure = failure;
        // Copied to the store so that the failure can still be read after the session is gone.
        m_pStore->m_lastFailure = failure;
        m_pStore->m_strLastError = m_strLastError;
    }

    CRegistrySettingsStore* m_pStore;
    // Handles are not taken out singly, because that would shift the ids after them; Close drops
    // them together.
    std::vector<HKEY> m_keys;  // node id n is m_keys[n - 1]
    // From parent id and folded child name to the child's id.
    std::map<std::pair<SettingsNodeId, std::string>, SettingsNodeId> m_children;
    bool m_bEnded = false;
    bool m_bFailed = false;
    SystemError m_lastFailure;
    std::string m_strLastError;
};

CRegistrySettingsStore::CRegistrySettingsStore(std::wstring topSubKey)
    : m_strTop(std::move(topSubKey)) {}

CRegistrySettingsStore::~CRegistrySettingsStore() = default;

std::shared_ptr<ISettingsSession> CRegistrySettingsStore::BeginSession() {
    // The store holds only a weak pointer, so the session ends and closes its keys when its last
    // holder lets go. Until then callers get the same session, with the same ids and the same
    // failure state.
    if (auto active = m_active.lock()) {
        return active;
    }
    auto session = std::make_shared<Session>(this);
    m_active = session;
    return session;
}

std::string CRegistrySettingsStore::LastError() const {
    return m_strLastError;
}

SystemError CRegistrySettingsStore::LastFailure() const {
    return m_lastFailure;
}

}  // namespace tessora
