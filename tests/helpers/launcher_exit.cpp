// Starts a program through the process launcher and leaves main at once while it runs on,
// with a crowd of short-lived programs ending around the exit: reaping them must neither hold
// the exit up nor crash it.
//
//   launcher_exit PIDFILE PROGRAM [ARGS...]
//       Starts PROGRAM, writes its process id to PIDFILE, starts "true" a number of times and
//       returns 0 from main without waiting. Exit 1 when a program could not be started,
//       2 on bad arguments.

#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: launcher_exit PIDFILE PROGRAM [ARGS...]\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    // Static, as the editor's services are: its destructor runs during the exit itself.
    static const auto launcher = tessora::CreateProcessLauncher();
    // The launcher takes Shift_JIS; the arguments are the system's names.
    std::vector<std::string> args;
    for (int i = 2; i < argc; ++i) {
        args.push_back(tessora::SystemNameToSjis(argv[i]));
    }
    tessora::SystemError error;
    const tessora::ProcessId pid = launcher->Start(args, &error);
    if (pid == 0) {
        std::fprintf(stderr, "%s: %s\n", error.m_strText.c_str(), error.m_strOsReason.c_str());
        return 1;
    }
    std::ofstream(argv[1]) << pid << "\n";
    for (int i = 0; i < 16; ++i) {
        if (launcher->Start({"true"}, &error) == 0) {
            std::fprintf(stderr, "%s: %s\n", error.m_strText.c_str(), error.m_strOsReason.c_str());
            return 1;
        }
    }
    return 0;
}
