#include "ui/app/session_bus.h"

#ifdef TESSORA_HAVE_QT_DBUS
#include <QDBusConnection>
#endif

namespace tessora {

CSessionBusWarmUp::CSessionBusWarmUp() {
#ifdef TESSORA_HAVE_QT_DBUS
    // The same shared connection every later user gets; a bus that cannot be reached is found
    // so here as it would be there (Qt reports nothing, its users do without).
    m_thread = std::thread([] { QDBusConnection::sessionBus(); });
#endif
}

CSessionBusWarmUp::~CSessionBusWarmUp() {
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace tessora
