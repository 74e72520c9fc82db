#pragma once
/// This system's answers to what the core asks about it (core/system/host_system.h).

#include "core/system/host_system.h"

namespace tessora {

/// The system the program runs on now.
HostSystem CurrentHostSystem();

}  // namespace tessora
