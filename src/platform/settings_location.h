#pragma once
/// Where the user's settings file lives, and opening it.

#include <memory>
#include <string>

#include "core/settings/settings_store.h"

namespace tessora {

/// The settings file: $TESSORA_SETTINGS when set and not empty, else
/// $XDG_CONFIG_HOME/tessora/settings.db (XDG_CONFIG_HOME only when it is an absolute path),
/// else ~/.config/tessora/settings.db. Empty when no home folder can be found.
std::string SettingsFilePath();

/// Creates the folders above `file` that are missing (mode 0700 for new ones). FALSE with a
/// message in `error` when that fails.
bool CreateSettingsFolder(const std::string& file, std::string* error);

/// How long a command-line tool's change waits for another program's unit of work: a tool run
/// from a script has no window to keep responsive, and failing would lose the script's change.
inline constexpr int kSettingsToolLockTimeoutMs = 10000;

/// The store in SettingsFilePath(), its folder created when missing. Always returns a store;
/// when the file cannot be used, the store's LastError() names the file and the problem and
/// every read gives its default. A change waits up to `lockTimeoutMs` for the write lock
/// (0: the editor's short bound, kSettingsLockTimeoutMs).
std::shared_ptr<ISettingsStore> OpenUserSettingsStore(int lockTimeoutMs = 0);

}  // namespace tessora
