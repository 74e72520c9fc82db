// Writes one file over and over through the replacing writer, so a test can kill it at any
// moment and look at what is left.
//
//   replace_writer FILE SIZE
//       Replaces FILE (a system name) with SIZE bytes of 'a', then of 'b', and so on, until it
//       is killed; writes "ready" to standard output after the first replacement. Exit 1 when
//       a write fails, 2 on bad arguments.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/system/file_system.h"
#include "platform/file_names.h"
#include "platform/system_services.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: replace_writer FILE SIZE\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    const std::string file = tessora::SystemNameToSjis(argv[1]);
    const auto size = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
    const std::unique_ptr<tessora::IFileSystem> files = tessora::CreateFileSystem();
    for (unsigned long round = 0;; ++round) {
        const std::string content(size, round % 2 == 0 ? 'a' : 'b');
        tessora::SystemError error;
        if (!files->WriteFileReplacing(file, content, &error)) {
            std::fprintf(stderr, "%s: %s\n", error.m_strText.c_str(), error.m_strOsReason.c_str());
            return 1;
        }
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
