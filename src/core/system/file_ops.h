#pragma once
/// File operations the core needs besides reading and writing whole files.

#include <string>

namespace tessora {

class IFileOps {
  public:
    virtual ~IFileOps() = default;
    /// Removes a file. FALSE, with the reason in `error` (may be null), when it cannot be removed.
    virtual bool Remove(const std::string& path, std::string* error) = 0;
};

}  // namespace tessora
