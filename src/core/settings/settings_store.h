#pragma once
/// The storage interface under CSettingsKey. The core defines it; the platform layer supplies
/// the SQLite implementation and the core an in-memory one for tests.
///
/// Semantics are those of the registry: a tree of keys, each with named values. Names are
/// compared ignoring ASCII case and keep the spelling they were first created with. Direct
/// subkeys enumerate in the registry's order: ASCII letters upper-cased, then bytes compared
/// (so "ADDRESS10" < "ADDRESS2" and "A_" sorts after "AB").

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/system_error.h"
#include "core/types.h"

namespace tessora {

// Value types, with the registry's numbers (other numbers met in an imported script are kept).
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

// Error codes with the registry's numbers, as CSettingsKey::QueryValue returns them.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_INVALID_PARAMETER = 87;
inline constexpr long ERROR_WRITE_FAULT = 29;
inline constexpr long ERROR_MORE_DATA = 234;
inline constexpr long ERROR_NO_MORE_ITEMS = 259;

/// Identifies one key inside a session; 0 is "no key".
using SettingsNodeId = std::int64_t;

/// One named value as stored: the type and the raw bytes (REG_SZ without a terminator,
/// REG_DWORD as 4 little-endian bytes).
struct SettingsValue {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

/// One unit of work on the store. For a persistent store this is one transaction: it begins
/// when the session is made and is committed when the session object is destroyed, so a list
/// rewrite made through one session is all-or-nothing for every other reader. A persistent
/// store may begin it as a read and take the write lock at the first change; a change that
/// cannot be made returns false and LastFailure() says why, and the unit writes nothing: when
/// the store is locked by another program past a short wait or is read-only, the unit goes on
/// reading and its Commit() returns false; when another program changed what this unit had
/// read, the unit ends there (later operations fail).
///
/// Names given to these operations are single levels (no backslash); CSettingsKey splits paths.
class ISettingsSession {
  public:
    virtual ~ISettingsSession() = default;

    /// The top key, HKEY_CURRENT_USER; it always holds "Software". 0 when the store could not
    /// be opened (then every other operation fails).
    virtual SettingsNodeId Top() = 0;

    /// The direct subkey `name` of `parent`, or 0 when it does not exist.
    virtual SettingsNodeId OpenChild(SettingsNodeId parent, std::string_view name) = 0;
    /// The direct subkey `name` of `parent`, created when missing; 0 on failure.
    virtual SettingsNodeId CreateChild(SettingsNodeId parent, std::string_view name) = 0;
    /// Number of direct subkeys (0 for key 0).
    virtual std::size_t ChildCount(SettingsNodeId parent) = 0;
    /// Name of the direct subkey at `index` in enumeration order; false past the end.
    /// Must not cost O(n) per call when walking 0..n-1.
    virtual bool ChildNameAt(SettingsNodeId parent, std::size_t index, std::string* name) = 0;
    /// The subkey at `index` with its name in `*name`; 0 past the end. The default asks
    /// ChildNameAt, then OpenChild; stores override it to do both in one step.
    virtual SettingsNodeId ChildAt(SettingsNodeId parent, std::size_t index, std::string* name);
    /// Removes the direct subkey `name` with its values; false when it does not exist or
    /// still has subkeys.
    virtual bool DeleteChild(SettingsNodeId parent, std::string_view name) = 0;

    /// Removes the direct subkey `name` of `parent` with everything below it. True when it is
    /// gone afterwards, also when it never existed; false when `parent` is not a key or a part
    /// could not be removed. The default removes the children one by one; stores override it
    /// with a faster way of doing the same.
    virtual bool DeleteTree(SettingsNodeId parent, std::string_view name);

    /// Reads a value; false when the key or the value does not exist.
    virtual bool GetValue(SettingsNodeId key, std::string_view name, SettingsValue* value) = 0;
    /// Reads only a value's type and bytes into the caller's objects (whose storage is reused);
    /// false when the key or the value does not exist. The default asks GetValue.
    virtual bool ReadValue(SettingsNodeId key, std::string_view name, DWORD* type,
                           std::string* data);

    /// Creates or replaces a value (the first spelling of the name is kept).
    virtual bool SetValue(SettingsNodeId key, std::string_view name, DWORD type,
                          std::string_view data) = 0;
    /// Removes a value; false when it does not exist.
    virtual bool DeleteValue(SettingsNodeId key, std::string_view name) = 0;
    /// Every value of a key, sorted like subkeys.
    virtual std::vector<SettingsValue> Values(SettingsNodeId key) = 0;

    /// Ends the unit of work now instead of at destruction. Returns false when the work could
    /// not be made durable (the store is then unchanged). Later operations fail.
    virtual bool Commit() = 0;
    /// Throws the unit of work away. Later operations fail.
    virtual void Rollback() = 0;

    /// Text of the last failure (for tools that report it), empty when none.
    virtual std::string LastError() const = 0;
    /// The last failure for a window: a Shift_JIS headline and the store's own reason. Empty
    /// when none. The default has LastError() as the reason and no headline.
    virtual SystemError LastFailure() const;
};

/// A settings store: hands out sessions.
class ISettingsStore {
  public:
    virtual ~ISettingsStore() = default;

    /// A session on the store. While a session of this store is alive in this process, the
    /// store hands out that same session again (nested units of work join the outer one, so
    /// a caller holding a root key can call code that opens its own). A store that cannot be
    /// used still returns a session, whose Top() is 0.
    virtual std::shared_ptr<ISettingsSession> BeginSession() = 0;

    /// Text of the last failure to open or begin (for tools and the one-time user notice).
    virtual std::string LastError() const = 0;
    /// The last failure to open, begin, write or commit, for a window (see ISettingsSession).
    /// Empty when none. The default has LastError() as the reason and no headline.
    virtual SystemError LastFailure() const;
    /// TRUE when the store could be opened only for reading (a read-only file or medium):
    /// reads work, every change fails with LastFailure() saying so. False by default.
    virtual bool IsReadOnly() const;

    /// Reads the whole store looking for damage. TRUE when none was found (the default, for a
    /// store that keeps nothing that could be damaged); otherwise `*problem` says what is
    /// wrong or what kept the check from reading.
    virtual bool CheckIntegrity(std::string* problem);

    /// The files the store keeps its data in or has open (Shift_JIS names, as IFileSystem
    /// takes them), so that a writer can refuse to replace one of them; files that do not exist
    /// at the moment may be named too. Empty for a store without files (the default).
    virtual std::vector<std::string> OpenFiles() const;
};

/// The form by which names are compared and sorted: ASCII letters upper-cased, every other byte
/// unchanged. Double-byte Shift_JIS characters are stepped over whole, so a second byte in the
/// range of the ASCII letters is never folded (two different kana stay two different names).
/// Comparing the results bytewise (unsigned) gives the enumeration order.
std::string FoldSettingsName(std::string_view name);
/// TRUE when the two names are the same name (FoldSettingsName of both is equal).
bool SettingsNamesEqual(std::string_view a, std::string_view b);

/// The store that CSettingsRootKey uses when none is given. The program's main function sets
/// it once at start (SQLite file); tests set an in-memory one. Without one, root keys have no
/// handle and every read yields its default.
void SetDefaultSettingsStore(std::shared_ptr<ISettingsStore> store);
std::shared_ptr<ISettingsStore> GetDefaultSettingsStore();

}  // namespace tessora
