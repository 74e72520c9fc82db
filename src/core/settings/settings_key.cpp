#include "core/settings/settings_key.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/settings/settings_schema.h"
#include "core/text/sjis.h"

namespace tessora {
namespace {

// The registry refuses key names longer than this; keeping the same limit keeps every name
// inside the 1024-character enumeration buffer of the walkers.
constexpr std::size_t kMaxKeyNameLength = 255;

// Splits "A\B\C" into its levels. A backslash that is the second byte of a double-byte
// character does not split. False for an empty level ("A\\B", "\A") or an overlong name.
bool SplitKeyPath(std::string_view path, std::vector<std::string_view>* levels) {
    std::size_t from = 0;
    while (true) {
        const std::size_t at = SjisFind(path, '\\', from);
        const std::string_view level =
            path.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (level.empty() || level.size() > kMaxKeyNameLength) {
            return false;
        }
        levels->push_back(level);
        if (at == std::string_view::npos) {
            return true;
        }
        from = at + 1;
    }
}

}  // namespace

CSettingsKey::CSettingsKey() = default;
CSettingsKey::~CSettingsKey() = default;
CSettingsKey::CSettingsKey(const CSettingsKey&) = default;
CSettingsKey& CSettingsKey::operator=(const CSettingsKey&) = default;

CSettingsKey::CSettingsKey(CSettingsKey&& other) noexcept
    : m_session(std::move(other.m_session)),
      m_hKey(std::exchange(other.m_hKey, 0)),
      m_strName(std::move(other.m_strName)),
      m_bOwnsKey(std::exchange(other.m_bOwnsKey, false)) {}

CSettingsKey& CSettingsKey::operator=(CSettingsKey&& other) noexcept {
    if (this != &other) {
        m_session = std::move(other.m_session);
        m_hKey = std::exchange(other.m_hKey, 0);
        m_strName = std::move(other.m_strName);
        m_bOwnsKey = std::exchange(other.m_bOwnsKey, false);
    }
    return *this;
}

CSettingsKey::CSettingsKey(std::shared_ptr<ISettingsSession> session, SettingsNodeId key,
                           std::string name, bool ownsKey)
    : m_session(key != 0 ? std::move(session) : nullptr),
      m_hKey(key),
      m_strName(std::move(name)),
      m_bOwnsKey(ownsKey) {}

bool CSettingsKey::IsOpen() const {
    return m_hKey != 0 && m_session != nullptr;
}

const std::string& CSettingsKey::GetName() const {
    return m_strName;
}

long CSettingsKey::QueryValue(std::string_view name, DWORD* type, void* data, DWORD* size) const {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    if (data != nullptr && size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // First the type and size, as the registry is asked without a buffer.
    SettingsValue value;
    if (!m_session->GetValue(m_hKey, name, &value)) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (type != nullptr) {
        *type = value.type;
    }
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (data == nullptr) {
        if (size != nullptr) {
            *size = needed;
        }
        return ERROR_SUCCESS;
    }
    // Then the read with the caller's own buffer size.
    if (needed > *size) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed != 0) {
        std::memcpy(data, value.data.data(), needed);
    }
    *size = needed;
    return ERROR_SUCCESS;
}

bool CSettingsKey::QueryDWord(std::string_view name, DWORD* value, DWORD def) const {
    *value = def;
    // The buffer is the four bytes of the preset value, little-endian as stored.
    unsigned char bytes[4] = {static_cast<unsigned char>(def), static_cast<unsigned char>(def >> 8),
                              static_cast<unsigned char>(def >> 16),
                              static_cast<unsigned char>(def >> 24)};
    DWORD type = REG_DWORD;
    DWORD size = sizeof bytes;
    if (QueryValue(name, &type, bytes, &size) != ERROR_SUCCESS) {
        return false;
    }
    *value = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
             static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
    return true;
}

DWORD CSettingsKey::GetDWord(std::string_view name, DWORD def) const {
    DWORD value = def;
    return QueryDWord(name, &value, def) ? value : def;
}

bool CSettingsKey::GetString(std::string_view name, char* buffer, DWORD bufferSize,
                             const char* def) const {
    if (buffer == nullptr || bufferSize == 0) {
        return false;
    }
    const std::size_t defLength = def != nullptr ? std::strlen(def) : 0;
    const std::size_t keep = std::min<std::size_t>(defLength, bufferSize - 1);
    if (keep != 0) {
        std::memcpy(buffer, def, keep);
    }
    buffer[keep] = '\0';
    // One byte is kept back for the terminator: stored texts carry none, so a text fills the
    // buffer only when it fits together with its terminating zero.
    DWORD type = REG_SZ;
    DWORD size = bufferSize - 1;
    if (QueryValue(name, &type, buffer, &size) != ERROR_SUCCESS) {
        return false;  // nothing was written: the default stays
    }
    buffer[size] = '\0';
    return true;
}

bool CSettingsKey::GetString(std::string_view name, std::string& out, std::string_view def) const {
    // Equivalent to reading into a buffer that grows to the size the store reports: a stored
    // text of any length comes back whole, and a failed read leaves the default.
    DWORD type = REG_SZ;
    if (!IsOpen() || !m_session->ReadValue(m_hKey, name, &type, &out)) {
        out.assign(def.substr(0, def.find('\0')));
        return false;
    }
    const std::size_t end = out.find('\0');
    if (end != std::string::npos) {
        out.resize(end);
    }
    return true;
}

bool CSettingsKey::SetValue(std::string_view name, DWORD type, const void* data, DWORD size) {
    if (!IsOpen() || (data == nullptr && size != 0)) {
        return false;
    }
    return m_session->SetValue(
        m_hKey, name, type,
        std::string_view(static_cast<const char*>(data), data != nullptr ? size : 0));
}

bool CSettingsKey::SetDWord(std::string_view name, DWORD value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return SetValue(name, REG_DWORD, bytes, sizeof bytes);
}

bool CSettingsKey::SetString(std::string_view name, std::string_view text) {
    return SetValue(name, REG_SZ, text.data(), static_cast<DWORD>(text.size()));
}

bool CSettingsKey::DeleteValue(std::string_view name) {
    return IsOpen() && m_session->DeleteValue(m_hKey, name);
}

CSettingsKey CSettingsKey::CreateSubKey(std::string_view name) const {
    return OpenSubKey(name, true);
}

CSettingsKey CSettingsKey::OpenSubKey(std::string_view name, bool create) const {
    if (!IsOpen()) {
        return CSettingsKey();
    }
    if (name.empty()) {
        // The registry answers an empty subkey name with the key itself.
        return CSettingsKey(m_session, m_hKey, std::string(), false);
    }
    SettingsNodeId key = m_hKey;
    std::size_t from = 0;
    while (key != 0) {
        const std::size_t at = SjisFind(name, '\\', from);
        const std::string_view level =
            name.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (level.empty() || level.size() > kMaxKeyNameLength) {
            return CSettingsKey();
        }
        // Creating opens a level that exists, so one call does either.
        key = create ? m_session->CreateChild(key, level) : m_session->OpenChild(key, level);
        if (at == std::string_view::npos) {
            break;
        }
        from = at + 1;
    }
    return key != 0 ? CSettingsKey(m_session, key, std::string(name), false) : CSettingsKey();
}

DWORD CSettingsKey::GetSubKeyCount() const {
    return IsOpen() ? static_cast<DWORD>(m_session->ChildCount(m_hKey)) : 0;
}

CSettingsKey CSettingsKey::OpenSubKeyAt(DWORD index) const {
    std::string name;
    const SettingsNodeId key = IsOpen() ? m_session->ChildAt(m_hKey, index, &name) : 0;
    return key != 0 ? CSettingsKey(m_session, key, std::move(name), false) : CSettingsKey();
}

bool CSettingsKey::DeleteSubKey(std::string_view name) {
    if (!IsOpen()) {
        return false;
    }
    std::vector<std::string_view> levels;
    if (name.empty() || !SplitKeyPath(name, &levels)) {
        // An empty name would be the key itself; a malformed path names no key.
        return name.empty() ? false : true;
    }
    // The key is removed below its own parent, which for a path is not this key.
    const CSettingsKey parent =
        levels.size() > 1
            ? OpenSubKey(name.substr(0, name.size() - levels.back().size() - 1), false)
            : *this;
    if (!parent.IsOpen()) {
        return true;  // a missing parent: the key is not there either
    }
    return m_session->DeleteTree(parent.m_hKey, levels.back());
}

CSettingsKey CSettingsKey::RecreateSubKey(std::string_view name) {
    DeleteSubKey(name);
    return CreateSubKey(name);
}

std::vector<SettingsValue> CSettingsKey::GetValues() const {
    return IsOpen() ? m_session->Values(m_hKey) : std::vector<SettingsValue>();
}

SystemError CSettingsKey::GetLastFailure() const {
    return m_session != nullptr ? m_session->LastFailure() : SystemError();
}

CSettingsRootKey::CSettingsRootKey(std::string_view maker, std::string_view product) {
    const std::shared_ptr<ISettingsStore> store = GetDefaultSettingsStore();
    if (store != nullptr) {
        *this = CSettingsRootKey(*store, maker, product);
    }
}

CSettingsRootKey::CSettingsRootKey(ISettingsStore& store, std::string_view maker,
                                   std::string_view product) {
    std::shared_ptr<ISettingsSession> session = store.BeginSession();
    if (session == nullptr) {
        return;
    }
    const SettingsNodeId top = session->Top();
    const SettingsNodeId software = top != 0 ? session->OpenChild(top, "Software") : 0;
    if (software == 0) {
        return;
    }
    // Walk down from Software with this object, then keep the product key in it.
    m_session = std::move(session);
    m_hKey = software;
    CSettingsKey::operator=(CreateSubKey(maker).CreateSubKey(product));
    m_strName.clear();
    if (m_hKey == 0) {
        return;
    }
    m_bOwnsKey = true;
}

CSettingsRootKey OpenProductKey() {
    return CSettingsRootKey(kMakerName, kProductName);
}

CSettingsRootKey OpenProductKey(ISettingsStore& store) {
    return CSettingsRootKey(store, kMakerName, kProductName);
}

}  // namespace tessora
