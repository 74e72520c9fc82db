#pragma once
/// Where a mailer's program runs, when that is not this system itself. On Windows every
/// program runs here. On Linux a Windows program (a mailer path ending in ".exe") runs in a
/// Wine prefix: started through Wine, with windows that only Wine's own calls can see, so its
/// launcher and its window lookups are the prefix's, not the session's.

#include <string_view>

#include "core/system/process_launcher.h"
#include "core/system/window_system.h"

namespace tessora {

/// The launcher and the windows of one place. Both belong to the IProgramPlaces object.
struct ProgramPlace {
    IProcessLauncher* launcher = nullptr;
    IWindowSystem* windows = nullptr;
};

class IProgramPlaces {
  public:
    virtual ~IProgramPlaces() = default;
    /// The place `program` (Shift_JIS, as the mailer's settings name it) runs in, with the
    /// mailer's `winePrefix` setting (Shift_JIS; empty: none). FALSE when it runs on this
    /// system itself (the caller's own launcher and windows apply).
    virtual bool PlaceFor(std::string_view program, std::string_view winePrefix,
                          ProgramPlace* place) = 0;
};

}  // namespace tessora
