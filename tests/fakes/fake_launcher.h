/*
 * Public vectors collect the calls for a test to read afterwards, while the flags and the running
 * set, filled in beforehand, decide the answers. Start hands out ids by counting up. The other
 * methods take any id as it comes, without checking that Start gave it out.
 */
#pragma once
// A process launcher that starts nothing: it records every argv, wait and removal request, and
// fails where a test asks it to.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/system/process_launcher.h"

namespace tessora::testing {

class FakeLauncher : public IProcessLauncher {
  public:
    ProcessId Start(const std::vector<std::string>& argv, SystemError* error) override {
        started.push_back(argv);
        if (failStart) {
            if (error != nullptr) {
                error->m_strText = argv.empty() ? std::string() : argv.front();
                error->m_strOsReason = "no such program";
            }
            return 0;
        }
        // Ids begin at 1, which keeps 0 for a refused start: success, refusal, success gives 1, 0,
        // 2.
        return ++lastId;
    }
    bool WaitForInputIdle(ProcessId process, int timeoutMs) override {
        idleWaits.push_back({process, timeoutMs});
        return true;
    }
    // Start adds nothing to running, so a process counts as ended until the test inserts its id.
    bool IsRunning(ProcessId process) override { return running.count(process) != 0; }
    bool RemoveFileWhenEnded(ProcessId process, const std::string& path,
                             SystemError* error) override {
        removeWhenEnded.push_back({process, path});
        if (failRemoveWhenEnded && error != nullptr) {
            error->m_strText = "cannot watch";
            error->m_strOsReason.clear();
        }
        return !failRemoveWhenEnded;
    }

    std::vector<std::vector<std::string>> started;
    std::vector<std::pair<ProcessId, int>> idleWaits;
    std::vector<std::pair<ProcessId, std::string>> removeWhenEnded;
    std::set<ProcessId> running;
    ProcessId lastId = 0;
    bool failStart = false;
    bool failRemoveWhenEnded = false;
};

}  // namespace tessora::testing
