#pragma once
// Support for the Windows platform tests: the helper programs beside the test program, a
// scratch folder, the environment the fakes read, waiting with a bound, and running a
// program for its output.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "platform/windows/windows_process_launcher.h"
#include "platform/windows/windows_text.h"

#include "platform/windows/win32.h"

#include <shellapi.h>

namespace tessora::test {

/// Shift_JIS path of a program in the test program's folder ("AlMail.exe").
inline std::string HelperPath(const std::wstring& name) {
    return WideNameToSjis(RunningProgramFolder() + name);
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

/// A fresh folder in the temporary folder, removed with its content at the end.
class CScratchFolder {
  public:
    explicit CScratchFolder(const std::wstring& tag = L"") {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() /
                 (L"tessora-win-" + tag + std::to_wstring(random()));
        std::filesystem::create_directories(m_path);
    }
    ~CScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path File(const std::wstring& name) const { return m_path / name; }
    /// The core's (Shift_JIS) spelling of a file in the folder.
    std::string Sjis(const std::wstring& name) const {
        return WideNameToSjis(File(name).wstring());
    }

  private:
    std::filesystem::path m_path;
};

/// Sets an environment variable of this process (and so of the programs it starts) for the
/// object's lifetime.
class CScopedEnv {
  public:
    CScopedEnv(const wchar_t* name, const std::wstring& value) : m_name(name) {
        wchar_t buffer[32768];
        const ::DWORD length = ::GetEnvironmentVariableW(name, buffer, 32768);
        m_bHad = length > 0 && length < 32768;
        if (m_bHad) {
            m_old.assign(buffer, length);
        }
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ~CScopedEnv() { ::SetEnvironmentVariableW(m_name.c_str(), m_bHad ? m_old.c_str() : nullptr); }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

  private:
    std::wstring m_name;
    std::wstring m_old;
    bool m_bHad = false;
};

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

/// Runs `commandLine` and returns what it wrote to its standard output (bytes as written);
/// `exitCode` gets its exit code, -1 when it could not be started.
inline std::string RunForOutput(std::wstring commandLine, long* exitCode) {
    *exitCode = -1;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return std::string();
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION info{};
    const bool started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
    ::CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[4096];
        ::DWORD got = 0;
        while (::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            output.append(buffer, got);
        }
        ::WaitForSingleObject(info.hProcess, INFINITE);
        ::DWORD code = 0;
        ::GetExitCodeProcess(info.hProcess, &code);
        *exitCode = static_cast<long>(code);
        ::CloseHandle(info.hProcess);
        ::CloseHandle(info.hThread);
    }
    ::CloseHandle(readEnd);
    return output;
}

}  // namespace tessora::test
