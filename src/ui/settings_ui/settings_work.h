#pragma once
/// How the settings pages read and write the store: every load and every apply of a page is
/// one unit of work on the product key, committed only when all of its writes succeeded and
/// thrown away otherwise, so a failed apply leaves nothing half-written. Every failure (a store
/// that cannot be opened, a write refused, a commit that does not reach the disk) is told to
/// the user through the prompts.

#include <QString>

#include <functional>
#include <string>

#include "core/settings/settings_key.h"
#include "core/system/system_error.h"

namespace tessora {

class IUserPrompts;

/// Runs `work` on the product key of the default store as one unit of work. `work` returns
/// false when a write failed (it says nothing itself); the work is then thrown away and
/// `failure` is shown with the store's reason. False when the store could not be opened, when
/// `work` returned false or when the commit failed; true when everything is stored. The unit
/// of work is the store's current one when a root key is alive elsewhere, so never call this
/// while holding one (no page does: keys live only inside `work`).
bool RunSettingsWork(IUserPrompts& prompts, const QString& failure,
                     const std::function<bool(CSettingsKey& root)>& work);

/// While an object of this class lives, RunSettingsWork runs inside the unit of work its owner
/// holds open (the settings sheet's OK and Apply): it does the work and tells about a refused
/// write, but neither commits nor throws away; the owner commits or rolls back everything at
/// once and tells about a failed commit. Scopes nest; they belong to the UI thread.
class CSettingsWorkScope {
  public:
    CSettingsWorkScope();
    ~CSettingsWorkScope();
    CSettingsWorkScope(const CSettingsWorkScope&) = delete;
    CSettingsWorkScope& operator=(const CSettingsWorkScope&) = delete;
    /// TRUE while a scope lives.
    static bool Active();
};

/// The Shift_JIS form of `text` for the setting named `what` in a message; false (and the
/// user told which characters cannot be stored) when Shift_JIS has no code for some of them.
bool SettingTextToSjis(IUserPrompts& prompts, const QString& what, const QString& text,
                       std::string* sjis);

/// The text shown under a headline for a store failure: the store's own Shift_JIS account
/// (another program holding the settings, a read-only file) through the codec, and below it the
/// system's words through the locale; `fallback` (the OS's encoding) when the failure has none.
QString StoreFailureReason(const SystemError& failure, const std::string& fallback = {});

/// The headlines the pages show.
QString SettingsReadFailure();
QString SettingsWriteFailure();

}  // namespace tessora
