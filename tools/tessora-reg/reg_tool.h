#pragma once
/// The commands of tessora-reg: export, import, query, add, delete, check and --help.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/settings_store.h"
#include "core/system/file_system.h"

namespace tessora {

/// Exit statuses of the tool.
inline constexpr int kRegToolOk = 0;
inline constexpr int kRegToolFailed = 1;  ///< bad input or a store error
inline constexpr int kRegToolUsage = 2;

/// Opens the store a command works on; called only once the command line is known to be good.
using RegToolStoreOpener = std::function<std::shared_ptr<ISettingsStore>()>;

/// Runs one command (`args` without the program name, in the locale's encoding; file names are
/// the system's) on the store `openStore` gives, which messages call `storeName`. The export
/// writes through `files`. Output goes to `out`, messages to `err`. Returns an exit status.
int RunRegTool(const std::vector<std::string>& args, const RegToolStoreOpener& openStore,
               const std::string& storeName, IFileSystem& files, std::FILE* out, std::FILE* err);

}  // namespace tessora
