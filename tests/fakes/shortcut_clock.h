#pragma once
// A real monotonic clock whose waits of a second or more are recorded and skipped (the time it
// tells moves on as if they had passed); shorter waits - the polls for a window - really
// sleep, so a fake mailer has the real time it needs to come up. With SkipAll() every wait
// is skipped: a 30 s bound then runs out in a moment.

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/system/clock.h"

namespace tessora::test {

class CShortcutClock : public IClock {
  public:
    std::int64_t NowMs() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + m_skippedMs;
    }
    void Sleep(int ms) override {
        m_sleeps.push_back(ms);
        if (m_bSkipAll || ms >= 1000) {
            m_skippedMs += ms;
            if (ms == 0) {
                std::this_thread::yield();
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void SkipAll() { m_bSkipAll = true; }
    const std::vector<int>& Sleeps() const { return m_sleeps; }
    std::int64_t SkippedMs() const { return m_skippedMs; }

  private:
    std::int64_t m_skippedMs = 0;
    bool m_bSkipAll = false;
    std::vector<int> m_sleeps;
};

}  // namespace tessora::test
