/*
 * Serves time from the monotonic steady clock, so setting the system time never moves it.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <thread>

namespace tessora {

// Only differences between readings mean anything: the epoch is unspecified.
std::int64_t CSystemClock::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CSystemClock::Sleep(int ms) {
    if (ms <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace tessora
