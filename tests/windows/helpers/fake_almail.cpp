// Stands in for AlMail.exe. As Al-Mail32 (the default) it takes the message file from
// "/file:NAME", creates a top-level window of the class "ALMail32Class" that accepts dropped
// files, and keeps running; with TESSORA_FAKE_ALMAIL=16 it is Al-Mail16: its window class is
// "almail", and it turns on WS_EX_ACCEPTFILES only after TESSORA_FAKE_ACCEPT_AFTER_MS
// (default 300), as Al-Mail does while it starts up. See fake_win32.h for the records.
#include "fake_win32.h"

namespace {

constexpr UINT_PTR kAcceptTimer = 1;
constexpr UINT_PTR kStayTimer = 2;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kAcceptTimer) {
        ::KillTimer(window, kAcceptTimer);
        const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
        ::SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_ACCEPTFILES);
        return 0;
    }
    if (message == WM_TIMER && wParam == kStayTimer) {
        ::DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const bool al16 = fake::EnvInt(L"TESSORA_FAKE_ALMAIL", 32) == 16;
    const std::wstring name = al16 ? L"almail16" : L"almail32";
    fake::Record(name, al16 ? std::wstring() : fake::ArgAfter(L"/file:"));
    ::Sleep(static_cast<DWORD>(fake::EnvInt(L"TESSORA_FAKE_DELAY_MS", 0)));
    const int stayMs = fake::EnvInt(L"TESSORA_FAKE_STAY_MS", 3000);
    if (fake::EnvInt(L"TESSORA_FAKE_NO_WINDOW", 0) == 1) {
        ::Sleep(static_cast<DWORD>(stayMs));
        return 0;
    }
    const wchar_t* className = al16 ? L"almail" : L"ALMail32Class";
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    ::RegisterClassExW(&windowClass);
    const int acceptAfterMs = fake::EnvInt(L"TESSORA_FAKE_ACCEPT_AFTER_MS", al16 ? 300 : -1);
    HWND window =
        ::CreateWindowExW(al16 ? 0 : WS_EX_ACCEPTFILES, className, L"Al-Mail (fake)",
                          WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    fake::WriteRecord(name + L".window", "registered\n");
    if (acceptAfterMs >= 0) {
        ::SetTimer(window, kAcceptTimer, static_cast<UINT>(acceptAfterMs > 0 ? acceptAfterMs : 1),
                   nullptr);
    }
    ::SetTimer(window, kStayTimer, static_cast<UINT>(stayMs > 0 ? stayMs : 1), nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
