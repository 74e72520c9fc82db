#pragma once
/// Time for the waits of the hand-over; tests pass a clock that does not sleep.

#include <cstdint>

namespace tessora {

class IClock {
  public:
    virtual ~IClock() = default;
    /// Milliseconds on a monotonic clock.
    virtual std::int64_t NowMs() = 0;
    /// Waits `ms` milliseconds (0: gives up the rest of the time slice).
    virtual void Sleep(int ms) = 0;
};

}  // namespace tessora
