#pragma once
/// The clock and the file system of this system.

#include <memory>

#include "core/system/clock.h"
#include "core/system/file_system.h"

namespace tessora {

/// A monotonic clock that really sleeps; Sleep(0) yields the rest of the time slice.
std::unique_ptr<IClock> CreateSystemClock();

/// The local file system, by Shift_JIS names (converted by platform/file_names.h). Paths are
/// taken as they are: no separator conversion, no case-insensitive lookup (mailer_paths.h does
/// those). Every failure carries strerror's text as the system's reason.
std::unique_ptr<IFileSystem> CreateFileSystem();

}  // namespace tessora
