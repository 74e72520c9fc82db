#pragma once
/// One open key of the settings store, with the operations and read rules of a registry key.
/// Key objects are values: subkey operations return new objects, copies share the open key,
/// and all objects made from one root key share that root's unit of work (one transaction,
/// committed when the last of them is gone).

#include <memory>
#include <string>
#include <string_view>

#include "core/settings/settings_store.h"
#include "core/types.h"

namespace tessora {

class CSettingsKey {
  public:
    /// A key object without handle: IsOpen() is false, reads give defaults, writes fail.
    CSettingsKey();
    virtual ~CSettingsKey();
    CSettingsKey(const CSettingsKey&);
    CSettingsKey& operator=(const CSettingsKey&);
    CSettingsKey(CSettingsKey&&) noexcept;
    CSettingsKey& operator=(CSettingsKey&&) noexcept;

    /// TRUE when the key has a handle.
    bool IsOpen() const;
    /// The name the key was opened by relative to its parent (empty for the root key).
    const std::string& GetName() const;

    /// Asks for the value's type and size first; a missing value or key returns that error
    /// (ERROR_FILE_NOT_FOUND, ERROR_INVALID_HANDLE). Then reads into `data` with the caller's
    /// `*size`: a value that does not fit returns ERROR_MORE_DATA with the needed size in
    /// `*size` and writes nothing into `data`. `data` may be null to ask for type and size.
    /// `*type` receives the stored type when `type` is not null.
    long QueryValue(std::string_view name, DWORD* type, void* data, DWORD* size) const;

    /// Presets `*value` to `def`, then reads 4 bytes; the stored type is not examined.
    bool QueryDWord(std::string_view name, DWORD* value, DWORD def) const;
    /// The stored DWORD, or `def` when the read fails.
    DWORD GetDWord(std::string_view name, DWORD def) const;
    /// Fixed-buffer string read: the buffer holds the stored text with a terminating zero, or
    /// the default (cut to the buffer) on any failure, including a text that does not fit
    /// with its terminator. Returns TRUE on success.
    bool GetString(std::string_view name, char* buffer, DWORD bufferSize, const char* def) const;
    /// String-object read: a stored value of any length is returned whole; a missing value
    /// leaves `def` in `out` and returns FALSE. A read text ends at its stored length or at its
    /// first zero byte.
    bool GetString(std::string_view name, std::string& out, std::string_view def) const;

    /// Stores `size` bytes of `data` under `type`. FALSE when the store refuses the change
    /// (locked by another program, read-only, changed meanwhile, a key without handle):
    /// GetLastFailure() says why. The same holds for every write below.
    bool SetValue(std::string_view name, DWORD type, const void* data, DWORD size);
    /// Stores REG_DWORD, 4 bytes little-endian.
    bool SetDWord(std::string_view name, DWORD value);
    /// Stores REG_SZ with the text's bytes and no terminator (empty text: zero-length value).
    bool SetString(std::string_view name, std::string_view text);
    /// Removes a value (used by the import tool); FALSE when it did not exist.
    bool DeleteValue(std::string_view name);

    /// Creates or opens a subkey; `name` may be a path "A\B\C" (every missing level is made).
    CSettingsKey CreateSubKey(std::string_view name) const;
    /// Opens a subkey (a path as above); with `create` a missing key is created.
    CSettingsKey OpenSubKey(std::string_view name, bool create) const;
    /// Number of direct subkeys; 0 for a key without handle.
    DWORD GetSubKeyCount() const;
    /// The subkey at `index` in enumeration order, named by its own name; an object without
    /// handle for an index outside the list.
    CSettingsKey OpenSubKeyAt(DWORD index) const;
    /// Deletes the subkey with its whole subtree. TRUE when it is gone afterwards (also when it
    /// never existed).
    bool DeleteSubKey(std::string_view name);
    /// DeleteSubKey, then CreateSubKey of the same name: an empty subkey.
    CSettingsKey RecreateSubKey(std::string_view name);

    /// Every value of this key (for the export and the import tool).
    std::vector<SettingsValue> GetValues() const;

    /// Why the last operation of this key's unit of work failed (a write refused because the
    /// store is locked by another program or read-only, a damaged key): the session's
    /// LastFailure(). Empty for a key without handle or when nothing failed.
    SystemError GetLastFailure() const;

  protected:
    CSettingsKey(std::shared_ptr<ISettingsSession> session, SettingsNodeId key, std::string name,
                 bool ownsKey);

    std::shared_ptr<ISettingsSession> m_session;  // the unit of work shared with the root
    SettingsNodeId m_hKey = 0;                    // 0: no handle
    std::string m_strName;
    bool m_bOwnsKey = false;
};

/// The product's root key, HKEY_CURRENT_USER\Software\<maker>\<product>, created on first use.
/// The program always passes "Vask", "Tessora".
class CSettingsRootKey : public CSettingsKey {
  public:
    /// Opens the root in the default store (SetDefaultSettingsStore).
    CSettingsRootKey(std::string_view maker, std::string_view product);
    /// Opens the root in the given store.
    CSettingsRootKey(ISettingsStore& store, std::string_view maker, std::string_view product);
};

/// The product's own root, HKEY_CURRENT_USER\Software\Vask\Tessora (created when missing), in
/// the default store. The one place that spells the product's key: callers never repeat the
/// maker and product names. Like every root key it is one unit of work: hold it only as long as
/// the reads and writes of one operation take, never across user interaction.
CSettingsRootKey OpenProductKey();
/// The same root in the given store.
CSettingsRootKey OpenProductKey(ISettingsStore& store);

}  // namespace tessora
