// Records the command line it got, and the argv CommandLineToArgvW makes of it, into
// %TESSORA_FAKE_RECORD%\argv_echo.txt (UTF-8: the line, then each argument on a line of its
// own after a line "--"), then exits with the status in %TESSORA_FAKE_EXIT% (default 0).
#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
    if (n > 1) {
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    }
    return out;
}

}  // namespace

int wmain() {
    const wchar_t* line = ::GetCommandLineW();
    wchar_t folder[32768];
    const DWORD length = ::GetEnvironmentVariableW(L"TESSORA_FAKE_RECORD", folder, 32768);
    if (length > 0 && length < 32768) {
        int argc = 0;
        wchar_t** argv = ::CommandLineToArgvW(line, &argc);
        std::wstring path = std::wstring(folder) + L"\\argv_echo.txt";
        std::wstring temporary = path + L".part";
        {
            std::ofstream out(temporary.c_str(), std::ios::binary);
            out << Utf8(line) << "\n--\n";
            for (int i = 0; argv != nullptr && i < argc; ++i) {
                out << Utf8(argv[i]) << "\n";
            }
        }
        ::LocalFree(argv);
        ::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    wchar_t status[16];
    const DWORD got = ::GetEnvironmentVariableW(L"TESSORA_FAKE_EXIT", status, 16);
    return got > 0 && got < 16 ? static_cast<int>(std::wcstol(status, nullptr, 10)) : 0;
}
