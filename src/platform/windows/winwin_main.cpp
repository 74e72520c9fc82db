// tessora-winwin.exe: the small Win32 helper of the Windows services.
//
//   tessora-winwin --remove-when-ended HANDLE LIMIT_MS FILE
//       waits (at most LIMIT_MS) for the process whose handle it inherited as HANDLE to end,
//       then removes FILE; a process still running at the limit keeps its file.
//
// It has no window and no console; it answers nobody and reads nothing but its command line.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cwchar>
#include <string>

namespace {

int RemoveWhenEnded(int argc, wchar_t** argv) {
    if (argc != 5) {
        return 2;
    }
    const auto handle = reinterpret_cast<HANDLE>(
        static_cast<std::uintptr_t>(std::wcstoull(argv[2], nullptr, 10)));
    const unsigned long long limit = std::wcstoull(argv[3], nullptr, 10);
    // WaitForSingleObject takes at most 49 days at once; the limit is one day.
    const DWORD wait = limit >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(limit);
    if (::WaitForSingleObject(handle, wait) != WAIT_OBJECT_0) {
        return 1;
    }
    ::CloseHandle(handle);
    return ::DeleteFileW(argv[4]) || ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr) {
        return 2;
    }
    int result = 2;
    if (argc >= 2 && std::wcscmp(argv[1], L"--remove-when-ended") == 0) {
        result = RemoveWhenEnded(argc, argv);
    }
    ::LocalFree(argv);
    return result;
}
