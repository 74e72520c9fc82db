#pragma once
/// IWindowSystem on the D-Bus session bus through sd-bus (the mapping is in platform/window_bus.h).

#include <mutex>

#include "core/system/window_system.h"

struct sd_bus;

namespace tessora {

class CSdBusWindowSystem : public IWindowSystem {
  public:
    CSdBusWindowSystem() = default;
    CSdBusWindowSystem(const CSdBusWindowSystem&) = delete;
    CSdBusWindowSystem& operator=(const CSdBusWindowSystem&) = delete;
    ~CSdBusWindowSystem() override;

    /// The first window of the class in name order that answers within the lookup bound.
    bool FindWindow(std::string_view windowClass, WindowInfo* info) override;
    /// Sends to the first window of the class in name order; a window that vanished meanwhile
    /// is passed over for the next, a window that failed or ran out of time is not (the command
    /// may have been carried out).
    bool SendCommand(std::string_view windowClass, int command, int timeoutMs) override;
    /// SendCommand with the window's failure report: a bus error named kWindowErrorPrefix +
    /// code gives that code and the error's message; any other error of the window an empty
    /// code and its message.
    WindowCommandResult CallCommand(std::string_view windowClass, int command, int timeoutMs,
                                    WindowCommandFailure* failure) override;
    /// Registers on a connection of its own, served by a thread of its own.
    std::unique_ptr<IWindowRegistration> RegisterWindow(
        std::string_view windowClass, bool acceptsFiles,
        std::function<void(int)> onCommand) override;

  private:
    /// The client connection, opened on first use and again after it broke; null: no bus.
    sd_bus* Bus();
    void DropBus();

    std::mutex m_mutex;
    sd_bus* m_pBus = nullptr;
};

}  // namespace tessora
