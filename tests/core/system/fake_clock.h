#pragma once
// A clock for tests that never sleeps: Sleep moves the time on at once. A hook run at every
// Sleep lets a test change the world while the code under test waits (a window appears after
// the third look, say).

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

}  // namespace tessora
