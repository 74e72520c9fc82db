/*
 * Deletes a single file and turns the system's errno into a readable message when the caller wants
 * one.
 */
#include "platform/posix/posix_file_ops.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessora {

bool CPosixFileOps::Remove(const std::string& path, std::string* error) {
    if (::unlink(path.c_str()) == 0) {
        return true;
    }
    if (error != nullptr) {
        *error = path + ": " + std::strerror(errno);
    }
    return false;
}

}  // namespace tessora
