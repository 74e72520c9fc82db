#pragma once
/// IWindowSystem on the Win32 window calls: a "window of class C" is a top-level window of
/// that window class (FindWindowW with the class only), "accepts dropped files" is its
/// extended style WS_EX_ACCEPTFILES, and a command is WM_COMMAND sent with
/// SendMessageTimeoutW (wParam the command number, lParam 0).
///
/// RegisterWindow registers the class for this process and creates one hidden top-level
/// window of it on a thread of its own, which runs the window's message loop; WM_COMMAND
/// reaches `onCommand` on that thread with the low word of wParam. WM_COMMAND has no way to
/// report failure back, so an exception thrown by `onCommand` is caught and the sender's call
/// still succeeds (on other systems the sender hears of it). Class names are Shift_JIS, turned
/// into UTF-16 through code page 932; a class name that has none is never found and cannot be
/// registered.

#include "core/system/window_system.h"

namespace tessora {

class CWin32WindowSystem : public IWindowSystem {
  public:
    bool FindWindow(std::string_view windowClass, WindowInfo* info) override;
    /// Sends to the window FindWindowW gives; SMTO_ABORTIFHUNG, so a hung window fails at once.
    bool SendCommand(std::string_view windowClass, int command, int timeoutMs) override;
    std::unique_ptr<IWindowRegistration> RegisterWindow(
        std::string_view windowClass, bool acceptsFiles,
        std::function<void(int)> onCommand) override;
};

}  // namespace tessora
