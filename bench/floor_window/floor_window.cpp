// The floor for the editor's start-up benchmark: a bare Qt 6 window with a menu bar, three tool
// bars, a status bar and a QPlainTextEdit that loads the given file, with nothing else.
// floor_window FILE
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStringDecoder>
#include <QToolBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()
        ->addMenu(QStringLiteral(u"File"))
        ->addAction(QStringLiteral(u"Quit"), &app, &QApplication::quit);
    for (int bar = 0; bar < 3; ++bar) {
        QToolBar* tools = window.addToolBar(QStringLiteral(u"bar"));
        for (int i = 0; i < 5; ++i)
            tools->addAction(QStringLiteral(u"b"));
    }
    auto* edit = new QPlainTextEdit(&window);
    window.setCentralWidget(edit);
    window.statusBar();
    if (argc > 1) {
        QFile file(QFile::decodeName(argv[1]));
        // The file is shown as the text it is (Shift_JIS, through Qt's own converter), so the
        // floor pays for the same Japanese glyphs the editor shows.
        if (file.open(QIODevice::ReadOnly)) {
            QStringDecoder decode("Shift_JIS");
            const QByteArray bytes = file.readAll();
            edit->setPlainText(decode.isValid() ? QString(decode(bytes))
                                                : QString::fromLocal8Bit(bytes));
        }
    }
    window.resize(880, 600);
    window.show();
    return app.exec();
}
