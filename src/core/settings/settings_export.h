#pragma once
/// The settings export: the whole product key as a REGEDIT4 script written to a file, the one
/// job behind the File menu's export and `tessora-reg export`.

#include <string>

#include "core/system/file_system.h"
#include "core/system/system_error.h"

namespace tessora {

class ISettingsStore;

/// Writes the product key of `store` as a registry script (reg_export.h) to `path` (Shift_JIS)
/// through IFileSystem::WriteFileReplacing, so a failed export leaves any old file whole.
/// Refuses, writing nothing, a `path` that is the store's own file or any file the store has
/// open (ISettingsStore::OpenFiles, compared with SameFile). FALSE with the reason otherwise.
bool ExportSettingsScript(ISettingsStore& store, IFileSystem& files, const std::string& path,
                          SystemError* error);

}  // namespace tessora
