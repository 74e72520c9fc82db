#pragma once
/// The editor's whole run, for the thin main(): settings store, platform services, start-up,
/// the event loop.

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace tessora {

class ISettingsStore;

/// Uses the user's settings store `store` (OpenUserSettingsStore; opened here when null; a
/// damaged or foreign file: defaults are read and the user is told once), builds the platform
/// services, runs start-up and the event loop. Returns the process's exit code: 0 after a
/// normal end, 1 when start-up failed. `args` are the command line's arguments without the
/// program's name, in Shift_JIS (SystemNameToSjis of each).
int RunEditor(QApplication& app, const std::vector<std::string>& args,
              std::shared_ptr<ISettingsStore> store = nullptr);

}  // namespace tessora
