// tessora-winwin.exe: the small Win32 helper of the hand-over to Windows mailers. It runs on
// Windows and, for Tessora on Linux, inside the mailer's Wine prefix.
//
//   tessora-winwin --remove-when-ended HANDLE LIMIT_MS FILE
//       waits (at most LIMIT_MS) for the process whose handle it inherited as HANDLE to end,
//       then removes FILE; a process still running at the limit keeps its file.
//   tessora-winwin --run STATUS COMMAND_LINE
//       starts COMMAND_LINE exactly as given (CreateProcessW, no application name, shown
//       normally), the way Windows itself starts a mailer: "wine PROGRAM ARGS" would quote the
//       arguments anew, and some mailers parse their command line themselves. It writes
//       "started" to the file STATUS once the program runs (or "failed" and the system's
//       reason when it cannot start), "idle" once the program waits for input
//       (WaitForInputIdle, at most 100 s; "console" for a program without a message queue,
//       which never does), then waits for the program to end and ends with its
//       exit code.
//   tessora-winwin --windows
//       answers window lookups, one request a line on standard input, one answer a line on
//       standard output, until the input ends:
//         find HEX            -> "0" (no top-level window of the class), "1 0" (one, not
//                                accepting dropped files), "1 1" (one that accepts them)
//         command HEX N MS    -> "1" when WM_COMMAND N was handled within MS, else "0"
//       HEX is the class name in Shift_JIS, as hexadecimal digits.
#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

int RemoveWhenEnded(int argc, wchar_t** argv) {
    if (argc != 5) {
        return 2;
    }
    const auto handle =
        reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(argv[2], nullptr, 10)));
    const unsigned long long limit = std::wcstoull(argv[3], nullptr, 10);
    // WaitForSingleObject takes at most 49 days at once; the limit is one day.
    const DWORD wait = limit >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(limit);
    if (::WaitForSingleObject(handle, wait) != WAIT_OBJECT_0) {
        return 1;
    }
    ::CloseHandle(handle);
    return ::DeleteFileW(argv[4]) || ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : 1;
}

void WriteStatus(const wchar_t* path, const std::string& text) {
    HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    const std::string line = text + "\n";
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::string ErrorText(DWORD error) {
    char* buffer = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length > 0 && buffer != nullptr ? std::string(buffer, length) : "";
    if (buffer != nullptr) {
        ::LocalFree(buffer);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(error) : text;
}

int Run(int argc, wchar_t** argv) {
    if (argc != 4) {
        return 2;
    }
    std::wstring line = argv[3];
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
        WriteStatus(argv[2], "failed " + ErrorText(::GetLastError()));
        return 126;
    }
    ::CloseHandle(info.hThread);
    WriteStatus(argv[2], "started");
    const DWORD idle = ::WaitForInputIdle(info.hProcess, 100000);
    if (idle == 0) {
        WriteStatus(argv[2], "idle");
    } else if (idle == WAIT_FAILED) {
        WriteStatus(argv[2], "console");  // no message queue: never "idle" to Windows
    }
    ::WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(info.hProcess, &code);
    ::CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

/// The UTF-16 class name of HEX digits of Shift_JIS bytes; empty when it has none.
std::wstring ClassFromHex(const std::string& hex) {
    if (hex.empty() || hex.size() % 2 != 0 ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::wstring();
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const char pair[3] = {hex[i], hex[i + 1], '\0'};
        bytes += static_cast<char>(std::strtoul(pair, nullptr, 16));
    }
    const int n = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<std::size_t>(n) : 0, L'\0');
    if (n > 0) {
        ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(),
                              static_cast<int>(bytes.size()), wide.data(), n);
    }
    return wide;
}

std::string Answer(const std::string& request) {
    char verb[16] = {};
    char hex[1024] = {};
    unsigned long command = 0;
    unsigned long timeoutMs = 0;
    const int fields =
        std::sscanf(request.c_str(), "%15s %1023s %lu %lu", verb, hex, &command, &timeoutMs);
    const std::wstring windowClass = fields >= 2 ? ClassFromHex(hex) : std::wstring();
    HWND window = windowClass.empty() ? nullptr : ::FindWindowW(windowClass.c_str(), nullptr);
    if (std::string(verb) == "find") {
        if (window == nullptr) {
            return "0";
        }
        const bool accepts = (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
        return accepts ? "1 1" : "1 0";
    }
    if (std::string(verb) == "command" && fields == 4) {
        DWORD_PTR result = 0;
        const bool sent =
            window != nullptr &&
            ::SendMessageTimeoutW(window, WM_COMMAND, static_cast<WPARAM>(command), 0,
                                  SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                  static_cast<UINT>(timeoutMs > 0 ? timeoutMs : 1), &result) != 0;
        return sent ? "1" : "0";
    }
    return "0";
}

int ServeWindows() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    char buffer[2048];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
        std::string request(buffer);
        while (!request.empty() && (request.back() == '\n' || request.back() == '\r')) {
            request.pop_back();
        }
        const std::string answer = Answer(request) + "\n";
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int wmain() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr) {
        return 2;
    }
    int result = 2;
    if (argc >= 2 && std::wcscmp(argv[1], L"--remove-when-ended") == 0) {
        result = RemoveWhenEnded(argc, argv);
    } else if (argc >= 2 && std::wcscmp(argv[1], L"--run") == 0) {
        result = Run(argc, argv);
    } else if (argc >= 2 && std::wcscmp(argv[1], L"--windows") == 0) {
        result = ServeWindows();
    }
    ::LocalFree(argv);
    return result;
}
