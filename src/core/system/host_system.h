#pragma once
/// What the system the editor runs on can do, as far as the core's decisions need to know:
/// filled by the platform (platform/host_system.h), given by tests.

namespace tessora {

struct HostSystem {
    /// Windows programs (the Al-Mail and Denshin8 mailers) can be started here.
    bool runsWindowsPrograms = false;
};

}  // namespace tessora
