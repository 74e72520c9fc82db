#pragma once
// Shared by the Win32 fake mailers (AlMail.exe, AlSend.exe). Driven by the environment:
//   TESSORA_FAKE_RECORD   folder for the records (nothing is recorded without it):
//                         NAME.cmdline  the command line as the program got it (UTF-8)
//                         NAME.file     a copy of the message file it was given
//                         NAME.window   "registered" once its window exists
//                         log           one line "NAME" per start, in order
//   TESSORA_FAKE_DELAY_MS        wait before creating the window
//   TESSORA_FAKE_STAY_MS         how long to keep running after that
//   TESSORA_FAKE_NO_WINDOW       1: never create a window
//   TESSORA_FAKE_ACCEPT_AFTER_MS turn on WS_EX_ACCEPTFILES this long after the window exists
//                                (-1: never; the Al-Mail32 fake accepts from the start)
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>

namespace fake {

inline std::wstring Env(const wchar_t* name) {
    wchar_t buffer[32768];
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 32768);
    return length > 0 && length < 32768 ? std::wstring(buffer, length) : std::wstring();
}

inline int EnvInt(const wchar_t* name, int fallback) {
    const std::wstring value = Env(name);
    return value.empty() ? fallback : static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
}

inline std::string Utf8(const std::wstring& text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                              nullptr, nullptr);
    }
    return out;
}

/// Writes `content` to the record `name`, whole or not at all (written beside, then moved).
inline void WriteRecord(const std::wstring& name, const std::string& content) {
    const std::wstring folder = Env(L"TESSORA_FAKE_RECORD");
    if (folder.empty()) {
        return;
    }
    const std::wstring path = folder + L"\\" + name;
    const std::wstring part = path + L".part";
    {
        std::ofstream out(part.c_str(), std::ios::binary);
        out << content;
    }
    ::MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

inline void AppendLog(const std::wstring& name) {
    const std::wstring folder = Env(L"TESSORA_FAKE_RECORD");
    if (!folder.empty()) {
        std::ofstream log((folder + L"\\log").c_str(), std::ios::app | std::ios::binary);
        log << Utf8(name) << "\n";
    }
}

/// The value of the first argument that starts with `option` ("/file:", "/H="), as
/// CommandLineToArgvW reads the command line; empty when there is none.
inline std::wstring ArgAfter(const wchar_t* option) {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::wstring value;
    const std::size_t length = std::wcslen(option);
    for (int i = 1; argv != nullptr && i < argc; ++i) {
        if (std::wcsncmp(argv[i], option, length) == 0) {
            value = argv[i] + length;
            break;
        }
    }
    ::LocalFree(argv);
    return value;
}

/// Records the command line and a copy of `file`, and notes the start in the log.
inline void Record(const std::wstring& name, const std::wstring& file) {
    WriteRecord(name + L".cmdline", Utf8(::GetCommandLineW()));
    if (!file.empty()) {
        std::ifstream in(file.c_str(), std::ios::binary);
        if (in) {
            WriteRecord(name + L".file", std::string((std::istreambuf_iterator<char>(in)),
                                                     std::istreambuf_iterator<char>()));
        }
    }
    AppendLog(name);
}

}  // namespace fake
