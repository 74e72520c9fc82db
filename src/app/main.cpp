// The editor's entry point: the settings store, the platform services and the application.
#include <QApplication>

#include <string>
#include <vector>

#include "ui/app/app_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    return tessora::RunEditor(app, args);
}
