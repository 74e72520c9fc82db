#pragma once
/// Top-level windows found by class name, as the mailers' hand-over needs them. On this
/// platform a "window of class C" is a name on the D-Bus session bus (the mapping is in the
/// platform layer); with no session bus no window exists.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessora {

/// What is known of a found window.
struct WindowInfo {
    bool acceptsFiles = false;  // the window accepts dropped files (WS_EX_ACCEPTFILES)
};

/// What a window reports when it could not carry out a command: a code of ASCII letters and
/// digits that starts with a letter (what the sender decides on), and a text of its own (UTF-8)
/// to show beside the sender's message. Both may be empty.
struct WindowCommandFailure {
    std::string strCode;
    std::string strText;
};

/// Thrown by a command handler of RegisterWindow to report a failure to the sender: its code
/// and what() reach the sender's CallCommand. A code that is not letters and digits starting
/// with a letter reaches the sender as "Failed".
class WindowCommandError : public std::runtime_error {
  public:
    WindowCommandError(std::string code, const std::string& text)
        : std::runtime_error(text), m_strCode(std::move(code)) {}
    const std::string& Code() const { return m_strCode; }

  private:
    std::string m_strCode;
};

/// How a command call ended.
enum class WindowCommandResult {
    Done,      ///< the window handled the command
    NoWindow,  ///< no window of the class exists (or it went before it answered)
    Failed,    ///< the window reported a failure (WindowCommandFailure) or refused the call
    NoAnswer,  ///< the time ran out, or the bus broke off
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

    /// SendCommand that tells how the call ended; for Failed, `failure` (may be null) receives
    /// what the window reported (a WindowCommandError its handler threw; an empty code for a
    /// refusal or any other exception). Safe to call from another thread than the window
    /// system's other calls, which then wait for it. This default, for window systems that
    /// carry no failure reports, tells only whether a window was found.
    virtual WindowCommandResult CallCommand(std::string_view windowClass, int command,
                                            int timeoutMs, WindowCommandFailure* failure) {
        (void)failure;
        if (!FindWindow(windowClass, nullptr)) {
            return WindowCommandResult::NoWindow;
        }
        return SendCommand(windowClass, command, timeoutMs) ? WindowCommandResult::Done
                                                            : WindowCommandResult::NoAnswer;
    }

    /// Registers a window of the class for this process. `onCommand` is called for every
    /// command sent to it, on a thread of the platform layer (the caller hands it on to its
    /// own thread); the sender's call returns when `onCommand` has returned (an exception it
    /// throws makes the sender's call fail). Null when it could not be registered (no session
    /// bus, or a class name that cannot be mapped). A WindowCommandError from `onCommand`
    /// reaches a sender's CallCommand with its code and text.
    virtual std::unique_ptr<IWindowRegistration> RegisterWindow(
        std::string_view windowClass, bool acceptsFiles, std::function<void(int)> onCommand) = 0;
};

}  // namespace tessora
