#include "ui/images/app_icon.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

// The icon's pictures are a resource of this static library: the program must register them
// itself (the linker would drop the unreferenced initializer). Q_INIT_RESOURCE names a function
// of the global namespace, so it is called from here.
static void InitAppIconResource() {
    Q_INIT_RESOURCE(app_icon);
}

namespace tessora {

QIcon AppIcon() {
    // The pictures the desktop's menus show (data/icons), built into the program so that the
    // window, the task bar and the about box show the same one, installed or not.
    // Read as PNG by name, without asking the image plugins: QIcon::addFile, like a reader that
    // detects the format, loads every image plugin (GIF, ICO, JPEG with libjpeg) to ask it
    // whether it can read the file, which costs more than the reading.
    ::InitAppIconResource();
    QIcon icon;
    for (int size : {16, 32, 48, 128}) {
        QImageReader reader(QStringLiteral(u":/icons/tessora-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

void InstallAppIcon() {
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(AppIcon());
}

}  // namespace tessora
