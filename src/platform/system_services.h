#pragma once
/// The clock and the file operations of this system.

#include <memory>

#include "core/system/clock.h"
#include "core/system/file_ops.h"

namespace tessora {

/// A monotonic clock that really sleeps; Sleep(0) yields the rest of the time slice.
std::unique_ptr<IClock> CreateSystemClock();

/// File operations on the local file system. Remove takes paths as they are (no separator
/// conversion, no case-insensitive lookup) and fails with the system's reason, a missing file
/// included.
std::unique_ptr<IFileOps> CreateFileOps();

}  // namespace tessora
