/*
 * Finds top-level windows by class name, sends them command numbers, and registers a window of its
 * own that receives such commands. Lookups and sends run on the caller's thread and keep no state.
 * A registration owns a thread that creates the window, pumps its messages and ends when the
 * window is destroyed; a mutex and a condition variable carry the window handle from that thread
 * to the registering one.
 */
#include "platform/windows/windows_window_system.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/windows/windows_text.h"

#include "platform/windows/win32.h"

namespace tessora {
namespace {

HWND FindTopLevel(std::string_view windowClass) {
    std::wstring wide;
    if (windowClass.empty() || !SjisToWide(windowClass, &wide)) {
        return nullptr;
    }
    return ::FindWindowW(wide.c_str(), nullptr);
}

// Owns one hidden window together with its thread. Windows ties a window to the thread that
// created it, so creation, message loop and destruction all happen in Run(); other threads only
// post to the window or change its style.
class CWin32WindowRegistration : public IWindowRegistration {
  public:
    CWin32WindowRegistration(std::wstring windowClass, bool acceptsFiles,
                             std::function<void(int)> onCommand)
        : m_strClass(std::move(windowClass)),
          m_bAcceptsFiles(acceptsFiles),
          m_onCommand(std::move(onCommand)) {}
    CWin32WindowRegistration(const CWin32WindowRegistration&) = delete;
    CWin32WindowRegistration& operator=(const CWin32WindowRegistration&) = delete;

    // Only the creating thread may destroy a window, so this posts WM_CLOSE and waits. WM_CLOSE
    // leads to DestroyWindow, WM_DESTROY to PostQuitMessage, and that ends the loop in Run(). It
    // must not run inside `onCommand`, where the thread would be joining itself.
    ~CWin32WindowRegistration() override {
        if (m_thread.joinable()) {
            if (m_hWnd != nullptr) {
                ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            }
            m_thread.join();
        }
    }

    /// Starts the window's thread and waits until the window exists. FALSE when it could not
    /// be created.
    bool Open() {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        // The flag, not the notification, decides: it covers a window thread that finished before
        // this wait began, and spurious wake-ups.
        m_ready.wait(lock, [this] { return m_bDone; });
        return m_hWnd != nullptr;
    }

    void SetAcceptsFiles(bool accepts) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hWnd == nullptr) {
            return;
        }
        LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
        // Changes just the one bit, so the window's other extended styles survive.
        style = accepts ? (style | WS_EX_ACCEPTFILES) : (style & ~LONG_PTR{WS_EX_ACCEPTFILES});
        ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, style);
    }

  private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // CreateWindowExW hands over `this` as its last argument; storing it in the window lets
        // this static function find its object on later messages. The message still goes on to
        // DefWindowProcW, whose answer lets the creation proceed.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self =
            reinterpret_cast<CWin32WindowRegistration*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        switch (message) {
            case WM_COMMAND:
                if (self != nullptr && self->m_onCommand) {
                    try {
                        // Only the low 16 bits arrive, so command 65537 is reported as 1.
                        self->m_onCommand(LOWORD(wParam));
                    } catch (...) {
                        // Nothing may unwind through the system's frames.
                    }
                }
                return 0;
            case WM_CLOSE:
                ::DestroyWindow(hWnd);
                return 0;
            case WM_DESTROY:
                ::PostQuitMessage(0);
                return 0;
            default:
                return ::DefWindowProcW(hWnd, message, wParam, lParam);
        }
    }

    void Run() {
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &WindowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = m_strClass.c_str();
        // A class this process registered before (a second registration) is used as it is.
        const bool registered =
            ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        HWND window = nullptr;
        if (registered) {
            // An ordinary top-level popup, since FindWindowW does not find message-only windows;
            // without WS_VISIBLE it never shows.
            window = ::CreateWindowExW(m_bAcceptsFiles ? WS_EX_ACCEPTFILES : 0, m_strClass.c_str(),
                                       L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, this);
        }
        {
            // Set for a failed creation too, otherwise Open() would wait forever.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hWnd = window;
            m_bDone = true;
        }
        m_ready.notify_all();
        if (window == nullptr) {
            return;
        }
        MSG msg;
        // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop.
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // The handle is dead from here on, and SetAcceptsFiles() does nothing once it is null.
        m_hWnd = nullptr;
    }

    std::wstring m_strClass;
    bool m_bAcceptsFiles;
    std::function<void(int)> m_onCommand;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_bDone = false;
    HWND m_hWnd = nullptr;
    std::thread m_thread;
};

}  // namespace

bool CWin32WindowSystem::FindWindow(std::string_view windowClass, WindowInfo* info) {
    HWND window = FindTopLevel(windowClass);
    if (window == nullptr) {
        return false;
    }
    // `info` may be null when only the existence matters; it is left untouched when no window is
    // found.
    if (info != nullptr) {
        info->acceptsFiles = (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
    }
    return true;
}

bool CWin32WindowSystem::SendCommand(std::string_view windowClass, int command, int timeoutMs) {
    HWND window = FindTopLevel(windowClass);
    if (window == nullptr) {
        return false;
    }
    DWORD_PTR result = 0;
    // Success means the window handled the message in time; the value it returned is ignored. A
    // timeout of 0 or less is raised to 1 ms.
    return ::SendMessageTimeoutW(window, WM_COMMAND, static_cast<WPARAM>(command), 0,
                                 SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                 static_cast<UINT>(timeoutMs > 0 ? timeoutMs : 1), &result) != 0;
}

std::unique_ptr<IWindowRegistration> CWin32WindowSystem::RegisterWindow(
    std::string_view windowClass, bool acceptsFiles, std::function<void(int)> onCommand) {
    std::wstring wide;
    if (windowClass.empty() || !SjisToWide(windowClass, &wide)) {
        return nullptr;
    }
    auto registration = std::make_unique<CWin32WindowRegistration>(std::move(wide), acceptsFiles,
                                                                   std::move(onCommand));
    // On failure the registration is destroyed here, which joins its thread if one was started.
    if (!registration->Open()) {
        return nullptr;
    }
    return registration;
}

}  // namespace tessora
