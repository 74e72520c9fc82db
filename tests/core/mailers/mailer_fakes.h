/*
 * Lets a test run a complete hand-over in memory and then read back what the adapter asked for. A
 * test takes a bundle from FakeServices, builds an adapter or holder with it, sets the public
 * switches for the failures it wants and compares the public record lists afterwards. The bundle
 * holds plain pointers into FakeServices, so that object must outlive whatever uses the bundle.
 */
#pragma once
// Fakes of the services a mailer adapter uses: a launcher that records argv, a clock that
// records its waits without sleeping, file removal that records paths, a window system with a
// set of present window classes, and a UI that records messages and posted commands.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/mailers/mailer_services.h"

namespace tessora::testing {

class FakeLauncher : public IProcessLauncher {
  public:
    // The argv is recorded before the failure check, so a refused start shows up in the list as
    // well. 0 means failure; successful starts count up from 1, which lets a test name a process
    // before it exists.
    ProcessId Start(const std::vector<std::string>& argv, std::string* error) override {
        started.push_back(argv);
        if (failStart) {
            if (error != nullptr) {
                *error = "no such program";
            }
            return 0;
        }
        return ++lastId;
    }
    bool WaitForInputIdle(ProcessId process, int timeoutMs) override {
        idleWaits.push_back({process, timeoutMs});
        return true;
    }
    // A process counts as ended unless the test has put its id into the set, so by default the
    // adapter sees a program that has already finished.
    bool IsRunning(ProcessId process) override { return running.count(process) != 0; }
    // Records the request and removes nothing, not even later. The error text is optional for the
    // caller, but the return value reports the failure either way.
    bool RemoveFileWhenEnded(ProcessId process, const std::string& path,
                             std::string* error) override {
        removeWhenEnded.push_back({process, path});
        if (failRemoveWhenEnded && error != nullptr) {
            *error = "cannot watch";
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

class FakeClock : public IClock {
  public:
    std::int64_t NowMs() override { return now; }
    // Moves the fake time forward by the wait, so code that polls NowMs until a deadline comes to
    // an end without real delay.
    void Sleep(int ms) override {
        sleeps.push_back(ms);
        now += ms;
    }
    std::int64_t now = 0;
    std::vector<int> sleeps;
};

class FakeFileOps : public IFileOps {
  public:
    // The list holds attempts, not successes: a path is recorded even when failRemove makes the
    // call fail.
    bool Remove(const std::string& path, std::string* error) override {
        removed.push_back(path);
        if (failRemove && error != nullptr) {
            *error = "permission denied";
        }
        return !failRemove;
    }
    std::vector<std::string> removed;
    bool failRemove = false;
};

class FakeWindowSystem : public IWindowSystem {
  public:
    // Needs an exact class name. The caller may pass null for info when it only asks whether the
    // window exists.
    bool FindWindow(std::string_view windowClass, WindowInfo* info) override {
        auto it = windows.find(std::string(windowClass));
        if (it == windows.end()) {
            return false;
        }
        if (info != nullptr) {
            *info = it->second;
        }
        return true;
    }
    // The command is recorded even if no such window is present; only the return value tells the
    // two cases apart.
    bool SendCommand(std::string_view windowClass, int command, int /*timeoutMs*/) override {
        commands.push_back({std::string(windowClass), command});
        return windows.count(std::string(windowClass)) != 0;
    }
    // Gives no registration and drops the callback, so no command can arrive through this fake.
    std::unique_ptr<IWindowRegistration> RegisterWindow(std::string_view, bool,
                                                        std::function<void(int)>) override {
        return nullptr;
    }
    std::map<std::string, WindowInfo> windows;
    std::vector<std::pair<std::string, int>> commands;
};

class FakeMailerUi : public IMailerUi {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void PostCommand(int command) override { commands.push_back(command); }
    std::vector<std::string> messages;
    std::vector<int> commands;
};

/// All fakes together, with the bundle that points at them.
struct FakeServices {
    FakeLauncher launcher;
    FakeClock clock;
    FakeFileOps files;
    FakeWindowSystem windows;
    FakeMailerUi ui;

    // Without a store the settings pointer is null, which adapters take as "no settings". A store
    // that is passed in stays owned by the test.
    MailerServices Bundle(ISettingsStore* settings = nullptr) {
        MailerServices services;
        services.launcher = &launcher;
        services.windows = &windows;
        services.clock = &clock;
        services.files = &files;
        services.ui = &ui;
        services.settings = settings;
        return services;
    }
};

}  // namespace tessora::testing
