// tessora-reg: the settings store's command-line tool (see `tessora-reg --help`).
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_location.h"
#include "platform/system_services.h"
#include "reg_tool.h"

int main(int argc, char** argv) {
    // Without this the program would stay in the "C" locale and could not convert text for the
    // user's terminal.
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string path = tessora::SettingsFilePath();
    const std::unique_ptr<tessora::IFileSystem> files = tessora::CreateFileSystem();
    // The store is passed as an opener, so help and usage errors never touch the settings file. An
    // empty path is replaced by a phrase used in messages.
    return tessora::RunRegTool(
        args, [] { return tessora::OpenUserSettingsStore(tessora::kSettingsToolLockTimeoutMs); },
        path.empty() ? std::string("the settings file") : path, *files, stdout, stderr);
}
