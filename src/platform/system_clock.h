#pragma once
/// IClock on std::chrono::steady_clock.

#include "core/system/clock.h"

namespace tessora {

class CSystemClock : public IClock {
  public:
    std::int64_t NowMs() override;
    /// Sleeps `ms` milliseconds; 0 or less yields the rest of the time slice.
    void Sleep(int ms) override;
};

}  // namespace tessora
