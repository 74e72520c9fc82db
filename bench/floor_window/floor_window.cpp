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
        if (file.open(QIODevice::ReadOnly))
            edit->setPlainText(QString::fromLatin1(file.readAll()));
    }
    window.resize(880, 600);
    window.show();
    return app.exec();
}
