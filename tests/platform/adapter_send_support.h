#pragma once
// Support for the hand-over tests through the real platform: the adapters get the real process
// launcher, the real window system on a private session bus, the real file removal, and a
// clock that skips the long waits. The fake mailer programs (tests/helpers/fake_*.cpp) stand
// in for the mailers and record what they were given.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/mailers/mailer.h"
#include "core/mailers/mailer_factory.h"
#include "core/mailers/mailer_services.h"
#include "fakes/fake_mailer_ui.h"
#include "fakes/shortcut_clock.h"
#include "fakes/system_error_print.h"
#include "platform/process.h"
#include "platform/system_services.h"
#include "platform/test_support.h"
#include "platform/window_bus.h"

namespace tessora::test {

/// One dbus-daemon of our own for the whole test program, started on first use and ended when
/// the program ends, so these tests neither need nor disturb the session they run in. Null when
/// no daemon could be started (the tests are then skipped).
inline const std::string* PrivateSessionBus() {
    struct Daemon {
        pid_t pid = 0;
        std::string address;
        Daemon() {
            FILE* out = ::popen(
                "dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
            if (out == nullptr) {
                return;
            }
            char line[1024] = {};
            if (std::fgets(line, sizeof line, out) != nullptr) {
                address = line;
                while (!address.empty() && address.back() == '\n') {
                    address.pop_back();
                }
            }
            if (std::fgets(line, sizeof line, out) != nullptr) {
                pid = static_cast<pid_t>(std::atoi(line));
            }
            ::pclose(out);
        }
        ~Daemon() {
            if (pid > 0) {
                ::kill(pid, SIGTERM);
            }
        }
    };
    static Daemon daemon;
    return (daemon.pid > 0 && !daemon.address.empty()) ? &daemon.address : nullptr;
}

/// Records what the adapters show; Send shows nothing itself, but the bundle is complete.
using CRecordingUi = testing::FakeMailerUi;

/// Fixture: a scratch folder with the message file and the fakes' record folder, the
/// environment the fakes read, and the services on the private bus.
class AdapterSendFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string* bus = PrivateSessionBus();
        if (bus == nullptr) {
            GTEST_SKIP() << "dbus-daemon could not be started";
        }
        m_busEnv = std::make_unique<CScopedEnv>("DBUS_SESSION_BUS_ADDRESS", bus->c_str());
        std::filesystem::create_directories(Records());
        m_recordEnv = std::make_unique<CScopedEnv>("TESSORA_FAKE_RECORD", Records().c_str());
        m_launcher = CreateProcessLauncher();
        m_windows = CreateWindowSystem();
        m_files = CreateFileSystem();
    }

    std::unique_ptr<CMailer> Make(DWORD kind) {
        MailerServices services;
        services.launcher = m_launcher.get();
        services.windows = m_windows.get();
        services.clock = &m_clock;
        services.files = m_files.get();
        services.ui = &m_ui;
        return CreateMailer(kind, services);
    }

    /// Writes a message file into the scratch folder and returns its path.
    std::string Message(const std::string& name, const std::string& content =
                                                     "Subject: hi\r\n"
                                                     "\r\nbody\r\n") {
        const std::string path = m_scratch.File(name);
        WriteAll(path, content);
        return path;
    }
    std::string Records() const { return m_scratch.File("records"); }
    std::string Record(const std::string& name) const { return Records() + "/" + name; }
    /// The fakes started, in order (their log); empty when none was.
    std::string StartLog() const { return ReadAll(Record("log")); }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    /// Waits (bounded) until no window of the class is left from an earlier test's fake.
    bool NoWindowLeft(const char* windowClass, int limitMs = 10000) {
        return WaitUntil([&] { return !m_windows->FindWindow(windowClass, nullptr); }, limitMs);
    }

    CScratchFolder m_scratch;
    CShortcutClock m_clock;
    CRecordingUi m_ui;
    std::unique_ptr<CScopedEnv> m_busEnv;
    std::unique_ptr<CScopedEnv> m_recordEnv;
    std::unique_ptr<IProcessLauncher> m_launcher;
    std::unique_ptr<IWindowSystem> m_windows;
    std::unique_ptr<IFileSystem> m_files;
};

}  // namespace tessora::test
