// The editor's entry point: the settings store, the platform services and the application.
#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/settings/settings_store.h"
#include "platform/file_names.h"
#include "platform/settings_location.h"
#include "platform/thread_locale.h"
#include "ui/app/app_main.h"
#include "ui/text/sjis_codec.h"

namespace {

const char kUsage[] =
    "Usage: tessora [-re | -fw] [-t] [FILE | mailto:URL]\n"
    "Writes a mail message for the mail program chosen in Tessora's settings.\n"
    "\n"
    "  FILE        the message file a mail program gave; Send writes it back and hands it over\n"
    "  mailto:URL  a new message from a mailto: link\n"
    "  (none)      a new, empty message\n"
    "  -re         prepare FILE as a reply (quoted body, Re: subject)\n"
    "  -fw         open FILE for forwarding\n"
    "  -t          on Send, hand the mail program a new temporary file\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Settings are changed in the editor (the settings button) or with tessora-reg.\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window or display is needed. No mail program passes these.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::fputs("tessora " TESSORA_VERSION "\n", stdout);
            return 0;
        }
    }
    // The Shift_JIS tables take a few milliseconds to build and the settings store most of
    // one to open; both are done on a second thread while Qt connects to the display, so that
    // opening the message does not wait for them. The store opens under the environment's
    // locale, which Qt sets for the process only later: file names and the system's reasons
    // read as they would after it.
    // Nothing may leave the thread by an exception (that would end the process): a store that
    // could not be opened there is opened again on this thread, where a failure is handled.
    std::shared_ptr<tessora::ISettingsStore> store;
    std::thread early([&store] {
        tessora::PrepareSjisTables();
        try {
            const tessora::CEnvironmentLocale locale;
            store = tessora::OpenUserSettingsStore();
        } catch (...) {
            store = nullptr;
        }
    });
    QApplication app(argc, argv);
    early.join();
    // The arguments as the system gave them, bytes and all (a file name need not be valid in
    // the locale's encoding), in the core's Shift_JIS.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(tessora::SystemNameToSjis(argv[i]));
    return tessora::RunEditor(app, args, std::move(store));
}
