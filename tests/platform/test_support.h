#pragma once
// Support for the platform tests: where the fake programs are, a scratch folder, reading the
// fakes' records, and waiting with a bound.

#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace tessora::test {

inline std::string HelperPath(const std::string& name) {
    return std::string(TESSORA_BINARY_DIR) + "/tests/" + name;
}

/// A fresh folder under the temporary folder, removed with its content at the end.
class CScratchFolder {
  public:
    CScratchFolder() {
        std::string templ =
            (std::filesystem::temp_directory_path() / "tessora-platform-XXXXXX").string();
        m_path = ::mkdtemp(templ.data()) != nullptr ? templ : std::string();
    }
    ~CScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

/// The NUL-separated argv a fake recorded.
inline std::vector<std::string> ReadArgv(const std::string& path) {
    std::vector<std::string> args;
    const std::string all = ReadAll(path);
    std::size_t pos = 0;
    while (pos < all.size()) {
        const std::size_t end = all.find('\0', pos);
        if (end == std::string::npos) {
            break;
        }
        args.push_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    return args;
}

/// Polls `done` every 10 ms until it holds or `limitMs` has passed; returns its last answer.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/// Milliseconds `work` took.
inline long long TimeMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

/// Sets an environment variable for the life of the object, then restores it.
class CScopedEnv {
  public:
    CScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_bHad = old != nullptr;
        if (m_bHad) {
            m_old = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~CScopedEnv() {
        if (m_bHad) {
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

  private:
    std::string m_name;
    std::string m_old;
    bool m_bHad = false;
};

/// Makes the calling thread use locale `name` (all categories) for the life of the object, the
/// way the editor runs after setlocale(LC_ALL, ""): names are converted for that locale's
/// character set. Ok() is FALSE when the locale is not installed.
class CScopedLocale {
  public:
    explicit CScopedLocale(const char* name)
        : m_locale(::newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr))) {
        if (m_locale != static_cast<locale_t>(nullptr)) {
            m_previous = ::uselocale(m_locale);
        }
    }
    ~CScopedLocale() {
        if (m_locale != static_cast<locale_t>(nullptr)) {
            ::uselocale(m_previous);
            ::freelocale(m_locale);
        }
    }
    CScopedLocale(const CScopedLocale&) = delete;
    CScopedLocale& operator=(const CScopedLocale&) = delete;

    bool Ok() const { return m_locale != static_cast<locale_t>(nullptr); }

  private:
    locale_t m_locale;
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

/// Runs `check` in a child process that cannot override file permissions as the superuser
/// would (it becomes the user nobody): the exit code of `check`, 77 when no such user can be
/// had, -1 when the child did not end normally.
inline int RunUnprivileged(const std::function<int()>& check) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(77);
        }
        ::_exit(check());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace tessora::test
