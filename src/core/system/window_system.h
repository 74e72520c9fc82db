#pragma once
/// Top-level windows found by class name, as the mailers' hand-over needs them. On this
/// platform a "window of class C" is a name on the D-Bus session bus (the mapping is in the
/// platform layer); with no session bus no window exists.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessora {

/// What is known of a found window.
struct WindowInfo {
    bool acceptsFiles = false;  // the window accepts dropped files (WS_EX_ACCEPTFILES)
};

/// Keeps a window class registered for as long as the object lives.
class IWindowRegistration {
  public:
    virtual ~IWindowRegistration() = default;
    /// Changes the "accepts dropped files" property.
    virtual void SetAcceptsFiles(bool accepts) = 0;
};

class IWindowSystem {
  public:
    virtual ~IWindowSystem() = default;

    /// TRUE when a top-level window of the class exists; `info` (may be null) is filled then.
    /// Never waits longer than a short bound.
    virtual bool FindWindow(std::string_view windowClass, WindowInfo* info) = 0;

    /// Sends command `command` to a window of the class and waits for it to be handled, at most
    /// `timeoutMs`. FALSE when no such window exists, the call failed or the time ran out.
    virtual bool SendCommand(std::string_view windowClass, int command, int timeoutMs) = 0;

    /// Registers a window of the class for this process. `onCommand` is called for every
    /// command sent to it, on a thread of the platform layer (the caller hands it on to its
    /// own thread); the sender's call returns when `onCommand` has returned (an exception it
    /// throws makes the sender's call fail). Null when it could not be registered (no session
    /// bus, or a class name that cannot be mapped).
    virtual std::unique_ptr<IWindowRegistration> RegisterWindow(
        std::string_view windowClass, bool acceptsFiles, std::function<void(int)> onCommand) = 0;
};

}  // namespace tessora
