#pragma once
/// IFileOps on the POSIX calls.

#include "core/system/file_ops.h"

namespace tessora {

class CPosixFileOps : public IFileOps {
  public:
    /// unlink(2); FALSE with "path: reason" for every failure, a missing file included.
    bool Remove(const std::string& path, std::string* error) override;
};

}  // namespace tessora
