/*
 * Finds the user's home, state and temporary folders from the environment, with fallbacks, and
 * creates a folder with its parents. UserStateFolder builds on UserHomeFolder and passes an empty
 * result on, which CreateUserFolder in turn refuses with ENOENT's text.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tessora {

std::string UserHomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
        return entry->pw_dir;
    }
    return std::string();
}

std::string UserStateFolder() {
    // A value that is not an absolute path counts as unset, and the home folder decides.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return std::string(state) + "/tessora";
    }
    const std::string home = UserHomeFolder();
    return home.empty() ? std::string() : home + "/.local/state/tessora";
}

bool CreateUserFolder(const std::string& folder, std::string* osReason) {
    struct stat st {};
    if (folder.empty()) {
        *osReason = std::strerror(ENOENT);
        return false;
    }
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return true;
        }
        *osReason = std::strerror(ENOTDIR);
        return false;
    }
    // Every folder on the way, from the top: one that is there already is fine.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        // For /a/b the parts are /a and then, with slash at npos, the whole of /a/b; the search
        // starts at 1 to skip the root.
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *osReason = std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST also comes for a plain file of that name, so the result is checked once more.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *osReason = std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

std::string SystemTempFolder() {
    std::string folder;
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
        folder = tmp;
    } else {
        folder = "/tmp";
    }
    // /tmp// becomes /tmp, while a lone / keeps its only character.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

bool IsAbsoluteSystemPath(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

}  // namespace tessora
