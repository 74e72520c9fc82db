// Puts a text on the display's clipboard and keeps it there until the process is stopped, so
// the end-to-end scripts can paste text (Japanese) that typing through xdotool delivers
// unreliably: xdotool changes the keyboard map for every character it does not find there,
// and under load the editor may read a key before its map has changed.
//
//   clipboard_owner TEXT   TEXT is UTF-8; prints "ready" once the clipboard holds it, then
//                          serves it until killed
#include <QApplication>
#include <QClipboard>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_owner TEXT\n");
        return 2;
    }
    const QString text = QString::fromUtf8(argv[1]);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(text);
    if (clipboard->text() != text) {
        std::fprintf(stderr, "the clipboard does not hold the text\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
