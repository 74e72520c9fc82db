/*
 * The windows map, filled by the test and keyed by exact class name, decides both whether
 * FindWindow succeeds and what SendCommand returns. Registration yields null and drops the
 * callback, so no command ever arrives through it.
 */
#pragma once
// A window system with a set of present window classes that records the commands sent.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/system/window_system.h"

namespace tessora::testing {

class FakeWindowSystem : public IWindowSystem {
  public:
    bool FindWindow(std::string_view windowClass, WindowInfo* info) override {
        auto it = windows.find(std::string(windowClass));
        if (it == windows.end()) {
            return false;
        }
        // A null info asks only whether the window exists; on a miss info keeps its old content.
        if (info != nullptr) {
            *info = it->second;
        }
        return true;
    }
    bool SendCommand(std::string_view windowClass, int command, int /*timeoutMs*/) override {
        // Recorded before the lookup, so commands to absent windows are listed too.
        commands.push_back({std::string(windowClass), command});
        return windows.count(std::string(windowClass)) != 0;
    }
    std::unique_ptr<IWindowRegistration> RegisterWindow(std::string_view, bool,
                                                        std::function<void(int)>) override {
        return nullptr;
    }
    std::map<std::string, WindowInfo> windows;
    std::vector<std::pair<std::string, int>> commands;
};

}  // namespace tessora::testing
