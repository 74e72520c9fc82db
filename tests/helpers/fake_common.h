#pragma once
// Shared by the fake mailer programs (tests/helpers/fake_*.cpp). Each fake stands in for one
// mailer program: it records what it got, may register its window class on the session bus,
// and stays running for a while. Driven by the environment:
//   TESSORA_FAKE_RECORD     folder for the records (nothing is recorded without it):
//                           NAME.argv   the arguments, argv[0] included, each ended by a NUL byte
//                           NAME.file   a copy of the message file it was given
//                           NAME.fds    the open file descriptors, one a line (TESSORA_FAKE_FDS)
//                           NAME.commands  each command number received, one a line
//                           NAME.window the line "registered" once its window exists
//                           log         one line "NAME" per start, in order
//   TESSORA_FAKE_NAME       record name instead of the program's own (several of one kind)
//   TESSORA_FAKE_DELAY_MS   wait before registering the window
//   TESSORA_FAKE_STAY_MS    how long to keep running after that (0: exit at once)
//   TESSORA_FAKE_NO_WINDOW  1: never register a window
//   TESSORA_FAKE_ACCEPTS    0/1: the window's "accepts dropped files" property
//   TESSORA_FAKE_ACCEPT_AFTER_MS  register without accepting files, then accept them after
//                           this many milliseconds (a mailer that is still starting up)
//   TESSORA_FAKE_EXIT       exit status
//   TESSORA_FAKE_STOP       1: stop itself (SIGSTOP) at once, as a hung program would seem
//   TESSORA_FAKE_FDS        1: record the open file descriptors

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_bus.h"

namespace fake {

inline int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? std::atoi(value) : fallback;
}

class CFake {
  public:
    CFake(const char* name, int argc, char** argv) : m_args(argv, argv + argc) {
        const char* folder = std::getenv("TESSORA_FAKE_RECORD");
        const char* other = std::getenv("TESSORA_FAKE_NAME");
        m_name = (other != nullptr && *other != '\0') ? other : name;
        if (folder != nullptr && *folder != '\0') {
            m_folder = std::string(folder) + "/";
        }
        if (EnvInt("TESSORA_FAKE_STOP", 0) == 1) {
            ::raise(SIGSTOP);
        }
    }

    const std::vector<std::string>& Args() const { return m_args; }

    /// Records argv, the open descriptors and a copy of `file` (when not empty).
    void Record(const std::string& file) {
        if (m_folder.empty()) {
            return;
        }
        if (EnvInt("TESSORA_FAKE_FDS", 0) == 1) {
            RecordFds();
        }
        std::string joined;
        for (const std::string& arg : m_args) {
            joined += arg;
            joined += '\0';
        }
        WriteAtomically(m_name + ".argv", joined);
        if (!file.empty()) {
            std::ifstream in(file, std::ios::binary);
            if (in) {
                std::string content((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
                WriteAtomically(m_name + ".file", content);
            }
        }
        std::ofstream(m_folder + "log", std::ios::app) << m_name << "\n";
    }

    /// Waits, registers `windowClass` (unless told not to), stays, exits with the status asked.
    [[noreturn]] void Run(const char* windowClass, int defaultDelayMs, int defaultStayMs,
                          bool defaultAccepts) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(EnvInt("TESSORA_FAKE_DELAY_MS", defaultDelayMs)));
        std::unique_ptr<tessora::IWindowSystem> windows;
        std::unique_ptr<tessora::IWindowRegistration> registration;
        if (windowClass != nullptr && EnvInt("TESSORA_FAKE_NO_WINDOW", 0) != 1) {
            windows = tessora::CreateWindowSystem();
            const bool accepts = EnvInt("TESSORA_FAKE_ACCEPTS", defaultAccepts ? 1 : 0) == 1;
            registration = windows->RegisterWindow(windowClass, accepts, [this](int command) {
                if (m_folder.empty()) {
                    return;
                }
                std::lock_guard<std::mutex> lock(m_mutex);
                std::ofstream(m_folder + m_name + ".commands", std::ios::app) << command << "\n";
            });
            if (registration && !m_folder.empty()) {
                WriteAtomically(m_name + ".window", "registered\n");
            }
            const int acceptAfterMs = EnvInt("TESSORA_FAKE_ACCEPT_AFTER_MS", -1);
            if (registration && acceptAfterMs >= 0) {
                registration->SetAcceptsFiles(false);
                std::this_thread::sleep_for(std::chrono::milliseconds(acceptAfterMs));
                registration->SetAcceptsFiles(true);
            }
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(EnvInt("TESSORA_FAKE_STAY_MS", defaultStayMs)));
        registration.reset();
        std::exit(EnvInt("TESSORA_FAKE_EXIT", 0));
    }

  private:
    void WriteAtomically(const std::string& name, const std::string& content) {
        const std::string temp = m_folder + "." + name + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << content;
        }
        std::rename(temp.c_str(), (m_folder + name).c_str());
    }

    void RecordFds() {
        std::string lines;
        DIR* dir = ::opendir("/proc/self/fd");
        if (dir == nullptr) {
            return;
        }
        const int own = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const std::string fd = entry->d_name;
            if (fd == "." || fd == ".." || std::atoi(fd.c_str()) == own) {
                continue;
            }
            lines += fd + "\n";
        }
        ::closedir(dir);
        WriteAtomically(m_name + ".fds", lines);
    }

    std::string m_name;
    std::string m_folder;
    std::vector<std::string> m_args;
    std::mutex m_mutex;
};

/// The text after `prefix` in the first argument that starts with it; empty when none does.
inline std::string ArgAfter(const std::vector<std::string>& args, const std::string& prefix) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].compare(0, prefix.size(), prefix) == 0) {
            return args[i].substr(prefix.size());
        }
    }
    return {};
}

}  // namespace fake
