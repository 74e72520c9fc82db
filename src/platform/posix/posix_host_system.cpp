#include "platform/host_system.h"

namespace tessora {

// A POSIX system starts no Windows program by itself.
HostSystem CurrentHostSystem() {
    HostSystem host;
    host.runsWindowsPrograms = false;
    return host;
}

}  // namespace tessora
