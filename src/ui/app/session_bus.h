#pragma once
/// Connecting to the desktop's session bus, started early on a thread of its own.

#include <thread>

namespace tessora {

/// Qt connects to the session bus the first time a widget asks the desktop something over it
/// (the menu bar asks whether a global menu is there), and the main thread waits until the
/// connection stands: without a running bus that includes starting one (dbus-launch), several
/// milliseconds. Made while the application is constructed, this starts the connection on a
/// second thread, so that the main thread builds the document and the window meanwhile and
/// finds the connection made or under way. Needs the QApplication; the destructor waits for
/// the thread. Does nothing where Qt has no D-Bus.
class CSessionBusWarmUp {
  public:
    CSessionBusWarmUp();
    ~CSessionBusWarmUp();
    CSessionBusWarmUp(const CSessionBusWarmUp&) = delete;
    CSessionBusWarmUp& operator=(const CSessionBusWarmUp&) = delete;

  private:
    std::thread m_thread;
};

}  // namespace tessora
