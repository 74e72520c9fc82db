#pragma once
/// The settings store on the Windows registry itself: the store's semantics are the
/// registry's own, so this is a thin layer over the Win32 registry calls.
///
/// Top() stands for HKEY_CURRENT_USER, or for a key below it when the store is rooted there
/// (tests root it in a scratch key). Names and string data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ)
/// are Shift_JIS on this side and UTF-16 in the registry, so other programs (regedit,
/// reg query) read the same text; a text with a character UTF-16 cannot take (invalid
/// Shift_JIS) is refused, never stored changed. Texts read that hold characters CP932 has no
/// code for (written by another program) come back with "?" in their place. REG_DWORD and
/// every other type are stored as the bytes given. Subkeys enumerate in the registry's order.
///
/// Units of work: the registry has no transactions (its transacted calls are deprecated and
/// absent from Wine), so here a session is not one unit: every change is made at once and
/// other programs see it at once; Commit() closes the session's keys and Rollback() cannot undo
/// what was written. What the registry does give is kept: each single change is atomic, and a
/// list rewrite that fails half way leaves the entries written so far.
///
/// A session belongs to the thread that uses it.

#include <memory>
#include <string>

#include "core/settings/settings_store.h"

namespace tessora {

class CRegistrySettingsStore : public ISettingsStore {
  public:
    /// A store whose top is HKEY_CURRENT_USER\`topSubKey` (created when missing; empty: the
    /// user's key itself).
    explicit CRegistrySettingsStore(std::wstring topSubKey = std::wstring());
    ~CRegistrySettingsStore() override;
    CRegistrySettingsStore(const CRegistrySettingsStore&) = delete;
    CRegistrySettingsStore& operator=(const CRegistrySettingsStore&) = delete;

    /// The session still alive in this process, or a new one.
    std::shared_ptr<ISettingsSession> BeginSession() override;
    std::string LastError() const override;
    SystemError LastFailure() const override;

  private:
    class Session;
    friend class Session;

    std::wstring m_strTop;
    std::weak_ptr<Session> m_active;
    SystemError m_lastFailure;
    std::string m_strLastError;
};

}  // namespace tessora
