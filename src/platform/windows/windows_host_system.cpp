#include "platform/host_system.h"

namespace tessora {

// Windows runs the Al-Mail and Denshin8 mailers itself.
HostSystem CurrentHostSystem() {
    HostSystem host;
    host.runsWindowsPrograms = true;
    return host;
}

}  // namespace tessora
