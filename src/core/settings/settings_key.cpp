#include "core/settings/settings_key.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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
    // A buffer that grows to the size the store reports, so any length comes back whole.
    std::vector<char> buffer(std::max<std::size_t>(1024, def.size()) + 1, '\0');
    std::copy(def.begin(), def.end(), buffer.begin());
    DWORD type = REG_SZ;
    DWORD size = static_cast<DWORD>(buffer.size() - 1);
    long result = QueryValue(name, &type, buffer.data(), &size);
    if (result == ERROR_MORE_DATA) {
        buffer.assign(static_cast<std::size_t>(size) + 1, '\0');
        result = QueryValue(name, &type, buffer.data(), &size);
    }
    if (result == ERROR_SUCCESS) {
        buffer[size] = '\0';
    }
    out.assign(buffer.data());  // ends at the stored length or at the first zero byte
    return result == ERROR_SUCCESS;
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
    std::vector<std::string_view> levels;
    if (!SplitKeyPath(name, &levels)) {
        return CSettingsKey();
    }
    SettingsNodeId key = m_hKey;
    for (const std::string_view level : levels) {
        SettingsNodeId next = m_session->OpenChild(key, level);
        if (next == 0 && create) {
            next = m_session->CreateChild(key, level);
        }
        if (next == 0) {
            return CSettingsKey();
        }
        key = next;
    }
    return CSettingsKey(m_session, key, std::string(name), false);
}

DWORD CSettingsKey::GetSubKeyCount() const {
    return IsOpen() ? static_cast<DWORD>(m_session->ChildCount(m_hKey)) : 0;
}

CSettingsKey CSettingsKey::OpenSubKeyAt(DWORD index) const {
    std::string name;
    if (!IsOpen() || !m_session->ChildNameAt(m_hKey, index, &name)) {
        return CSettingsKey();
    }
    return OpenSubKey(name, false);
}

bool CSettingsKey::DeleteSubKey(std::string_view name) {
    if (!IsOpen()) {
        return false;
    }
    CSettingsKey sub = OpenSubKey(name, false);
    if (!sub.IsOpen()) {
        return true;
    }
    if (sub.m_hKey == m_hKey) {
        return false;  // an empty name: a key cannot delete itself
    }
    // Always the first child: the list shrinks as children go.
    for (DWORD n = sub.GetSubKeyCount(); n > 0; --n) {
        std::string child;
        if (!m_session->ChildNameAt(sub.m_hKey, 0, &child) || !sub.DeleteSubKey(child)) {
            break;
        }
    }
    // The key itself is removed below its own parent, which for a path is not this key.
    std::vector<std::string_view> levels;
    SplitKeyPath(name, &levels);
    const CSettingsKey parent =
        levels.size() > 1
            ? OpenSubKey(name.substr(0, name.size() - levels.back().size() - 1), false)
            : *this;
    return parent.IsOpen() && m_session->DeleteChild(parent.m_hKey, levels.back());
}

CSettingsKey CSettingsKey::RecreateSubKey(std::string_view name) {
    DeleteSubKey(name);
    return CreateSubKey(name);
}

std::vector<SettingsValue> CSettingsKey::GetValues() const {
    return IsOpen() ? m_session->Values(m_hKey) : std::vector<SettingsValue>();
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

}  // namespace tessora
