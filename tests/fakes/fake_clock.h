#pragma once
// Clocks for tests that never sleep: Sleep moves the time on at once. CFakeClock runs a hook at
// every Sleep, so a test can change the world while the code under test waits (a window appears
// after the third look, say); testing::FakeClock only records the waits.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/system/clock.h"

namespace tessora {

class CFakeClock : public IClock {
  public:
    explicit CFakeClock(std::int64_t startMs = 0) : m_nowMs(startMs) {}

    std::int64_t NowMs() override { return m_nowMs; }

    /// Records the request, moves the time on by `ms` (0 or less: not at all), runs the hook.
    void Sleep(int ms) override {
        m_sleeps.push_back(ms);
        if (ms > 0) {
            m_nowMs += ms;
        }
        if (m_onSleep) {
            m_onSleep(static_cast<int>(m_sleeps.size()));
        }
    }

    /// Called after every Sleep with the number of sleeps so far.
    void SetOnSleep(std::function<void(int)> onSleep) { m_onSleep = std::move(onSleep); }

    /// Every Sleep request in order.
    const std::vector<int>& Sleeps() const { return m_sleeps; }

    /// The sum of all requested sleeps, in milliseconds.
    std::int64_t SleptMs() const {
        std::int64_t total = 0;
        for (int ms : m_sleeps) {
            total += ms > 0 ? ms : 0;
        }
        return total;
    }

    void Advance(std::int64_t ms) { m_nowMs += ms; }

  private:
    std::int64_t m_nowMs;
    std::vector<int> m_sleeps;
    std::function<void(int)> m_onSleep;
};

namespace testing {

class FakeClock : public IClock {
  public:
    std::int64_t NowMs() override { return now; }
    void Sleep(int ms) override {
        sleeps.push_back(ms);
        now += ms;
    }
    std::int64_t now = 0;
    std::vector<int> sleeps;
};

}  // namespace testing
}  // namespace tessora
