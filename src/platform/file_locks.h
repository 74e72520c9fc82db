#pragma once
/// The lock files of this system (core/system/file_locks.h): on POSIX systems an open file
/// description lock (fcntl F_OFD_SETLK; flock where that is missing), on Windows LockFileEx.

#include <memory>

#include "core/system/file_locks.h"

namespace tessora {

std::unique_ptr<IFileLocks> CreateFileLocks();

}  // namespace tessora
