// The editor's entry point: the settings store, the platform services and the application.
#include <QApplication>

#include <string>
#include <thread>
#include <vector>

#include "platform/file_names.h"
#include "ui/app/app_main.h"
#include "ui/text/sjis_codec.h"

int main(int argc, char** argv) {
    // The Shift_JIS tables take a few milliseconds to build; build them on a second thread
    // while Qt connects to the display, so that opening the message does not wait for them.
    std::thread tables(tessora::PrepareSjisTables);
    QApplication app(argc, argv);
    tables.join();
    // The arguments as the system gave them, bytes and all (a file name need not be valid in
    // the locale's encoding), in the core's Shift_JIS.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(tessora::SystemNameToSjis(argv[i]));
    return tessora::RunEditor(app, args);
}
