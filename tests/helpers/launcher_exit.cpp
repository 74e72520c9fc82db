// Starts a program through the process launcher and leaves main at once while it runs on,
// with a crowd of short-lived programs ending around the exit: reaping them must neither hold
// the exit up nor crash it.
//
//   launcher_exit PIDFILE PROGRAM [ARGS...]
//       Starts PROGRAM, writes its process id to PIDFILE, starts "true" a number of times and
//       returns 0 from main without waiting. Exit 1 when a program could not be started,
//       2 on bad arguments.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: launcher_exit PIDFILE PROGRAM [ARGS...]\n");
        return 2;
    }
    // Static, as the editor's services are: its destructor runs during the exit itself.
    static const auto launcher = tessora::CreateProcessLauncher();
    std::string error;
    const tessora::ProcessId pid =
        launcher->Start(std::vector<std::string>(argv + 2, argv + argc), &error);
    if (pid == 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::ofstream(argv[1]) << pid << "\n";
    for (int i = 0; i < 16; ++i) {
        if (launcher->Start({"true"}, &error) == 0) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
