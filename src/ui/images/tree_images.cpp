#include "ui/images/tree_images.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace tessora {
namespace {

constexpr int kSize = 16;

QImage Blank() {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The pictures stay clear of pure white inside their outlines, because white is the mask.
const QColor kOutline(32, 32, 32);
const QColor kBookCover(40, 80, 168);
const QColor kBookPages(236, 232, 214);
const QColor kBinderBody(214, 170, 60);
const QColor kBinderLight(240, 212, 120);
const QColor kPaper(250, 250, 244);
const QColor kInk(110, 110, 130);

QImage ClosedBook() {
    QImage image = Blank();
    QPainter p(&image);
    p.setPen(kOutline);
    // cover, with the page edges showing at the bottom and a spine on the left
    p.fillRect(3, 1, 10, 12, kBookCover);
    p.drawRect(3, 1, 10, 12);
    p.fillRect(4, 13, 9, 2, kBookPages);
    p.drawLine(3, 13, 3, 15);
    p.drawLine(3, 15, 13, 15);
    p.drawLine(13, 13, 13, 15);
    p.setPen(kBookPages);
    p.drawLine(5, 2, 5, 12);
    p.drawLine(7, 4, 11, 4);
    return image;
}

QImage OpenBook() {
    QImage image = Blank();
    QPainter p(&image);
    p.setPen(kOutline);
    // two pages spread from a spine in the middle, lines of text on both
    const QPoint left[] = {{1, 3}, {7, 4}, {7, 14}, {1, 13}};
    const QPoint right[] = {{8, 4}, {14, 3}, {14, 13}, {8, 14}};
    p.setBrush(kBookPages);
    p.drawPolygon(left, 4);
    p.drawPolygon(right, 4);
    p.setPen(kBookCover);
    p.drawLine(1, 14, 7, 15);
    p.drawLine(8, 15, 14, 14);
    p.setPen(kInk);
    for (int y = 6; y <= 11; y += 2) {
        p.drawLine(3, y, 5, y + 1);
        p.drawLine(10, y + 1, 12, y);
    }
    return image;
}

QImage ClosedBinder() {
    QImage image = Blank();
    QPainter p(&image);
    p.setPen(kOutline);
    // a folder: tab on the top left, body below
    p.setBrush(kBinderBody);
    const QPoint tab[] = {{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}};
    p.drawPolygon(tab, 6);
    p.setPen(kBinderLight);
    p.drawLine(2, 6, 13, 6);
    return image;
}

QImage OpenBinder() {
    QImage image = Blank();
    QPainter p(&image);
    p.setPen(kOutline);
    // the back of the folder with a sheet in it, the front flap tilted open
    p.setBrush(kBinderBody);
    const QPoint back[] = {{1, 3}, {6, 3}, {7, 5}, {12, 5}, {12, 13}, {1, 13}};
    p.drawPolygon(back, 6);
    p.fillRect(3, 6, 8, 4, kPaper);
    p.setBrush(kBinderLight);
    const QPoint front[] = {{3, 8}, {15, 8}, {12, 13}, {1, 13}};
    p.drawPolygon(front, 4);
    return image;
}

QImage Sheet() {
    QImage image = Blank();
    QPainter p(&image);
    p.setPen(kOutline);
    // a page with a folded corner and lines of writing
    p.setBrush(kPaper);
    const QPoint page[] = {{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}};
    p.drawPolygon(page, 5);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(kInk);
    for (int y = 6; y <= 12; y += 2) {
        p.drawLine(5, y, 11, y);
    }
    return image;
}

QImage Rule() {
    QImage image = Blank();
    QPainter p(&image);
    // a raised horizontal line across the middle
    p.setPen(kInk);
    p.drawLine(1, 7, 14, 7);
    p.setPen(QColor(200, 200, 200));
    p.drawLine(1, 8, 14, 8);
    return image;
}

}  // namespace

QList<QImage> TreeImageBitmaps() {
    return {ClosedBook(), OpenBook(), ClosedBinder(), OpenBinder(), Sheet(), Rule()};
}

const QList<QIcon>& TreeImages() {
    static const QList<QIcon> icons = [] {
        QList<QIcon> list;
        for (const QImage& image : TreeImageBitmaps()) {
            // White is the mask colour: those pixels become fully transparent.
            QImage masked = image.convertToFormat(QImage::Format_ARGB32);
            const QRgb white = QColor(Qt::white).rgb();
            for (int y = 0; y < masked.height(); ++y) {
                for (int x = 0; x < masked.width(); ++x) {
                    if (masked.pixel(x, y) == white) {
                        masked.setPixel(x, y, qRgba(255, 255, 255, 0));
                    }
                }
            }
            list.append(QIcon(QPixmap::fromImage(masked)));
        }
        return list;
    }();
    return icons;
}

QIcon TreeImageIcon(int index) {
    const QList<QIcon>& icons = TreeImages();
    if (index < 0 || index >= icons.size()) {
        return {};
    }
    return icons[index];
}

int TreeImageAfterToggle(int index, bool expanded) {
    if (expanded) {
        return index == kTreeImageClosedBook ? kTreeImageOpenBook : kTreeImageOpenBinder;
    }
    return index == kTreeImageOpenBook ? kTreeImageClosedBook : kTreeImageClosedBinder;
}

}  // namespace tessora
