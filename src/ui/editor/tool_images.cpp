/*
 * Paints a small picture for a command ID with plain QPainter strokes, so no image file or theme
 * is read. DrawToolImage picks the shapes by ID, the helpers above it draw the motifs that several
 * pictures share, and ToolIcon wraps the result. The helpers change the painter's pen, and some
 * its brush, without restoring them, so the order of calls within a case decides the colours that
 * follow. Nothing is cached: each call paints anew.
 */
#include "ui/editor/tool_images.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/editor/command_ids.h"

namespace tessora {
namespace {

// Leaves a black pen and a white brush behind. With a one-pixel pen drawRect covers one pixel more
// than the size each way: {6, 4, 8, 10} fills columns 6 to 14 and rows 4 to 14, the last row of
// the picture.
void Sheet(QPainter& p, QRect r) {
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(r);
}

// Draws n rows two pixels apart, the last at y + 2 * (n - 1): y = 4 and n = 3 give rows 4, 6 and
// 8. Changes the pen but not the brush.
void Lines(QPainter& p, int x, int y, int w, int n, QColor c = QColor(0, 0, 128)) {
    p.setPen(c);
    for (int i = 0; i < n; ++i)
        p.drawLine(x, y + 2 * i, x + w, y + 2 * i);
}

void Lock(QPainter& p, int x, int y, QColor body) {
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so this is the upper half of the ellipse; its ends
    // meet the top of the body at y + 3.
    p.drawArc(x + 1, y, 5, 6, 0, 180 * 16);
    p.setBrush(body);
    p.drawRect(x, y + 3, 7, 5);
}

// Leaves a pen two pixels wide, so a thin line drawn after it needs a new pen.
void Pen(QPainter& p, int x, int y) {
    p.setPen(QPen(QColor(128, 0, 0), 2));
    p.drawLine(x, y + 6, x + 6, y);
}

}  // namespace

QPixmap DrawToolImage(int id) {
    QPixmap pm(16, 15);
    // A new pixmap's content is undefined until filled; the transparent ground lets the button
    // show through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    switch (id) {
        case ID_FILE_NEW:
            Sheet(p, {3, 1, 9, 12});
            p.setPen(QColor(255, 200, 0));
            p.drawLine(11, 0, 15, 4);
            p.drawLine(15, 0, 11, 4);
            break;
        case ID_FILE_OPEN:
            p.setPen(Qt::black);
            p.setBrush(QColor(255, 220, 100));
            p.drawRect(1, 5, 11, 8);
            p.setBrush(QColor(230, 180, 40));
            p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(12, 13), QPoint(1, 13)}));
            p.drawLine(9, 1, 14, 1);
            p.drawLine(14, 1, 14, 5);
            break;
        case ID_FILE_SAVE:
            p.setPen(Qt::black);
            p.setBrush(QColor(40, 40, 160));
            p.drawRect(1, 1, 13, 12);
            p.setBrush(Qt::white);
            p.drawRect(4, 1, 7, 5);
            p.setBrush(QColor(190, 190, 190));
            p.drawRect(4, 9, 7, 4);
            break;
        case ID_SETTINGS:
            p.setPen(QPen(QColor(90, 90, 90), 2));
            p.setBrush(QColor(200, 200, 200));
            p.drawEllipse(3, 2, 10, 10);
            p.setBrush(Qt::white);
            p.drawEllipse(6, 5, 4, 4);
            // Four lines through the centre (8, 7), 45 degrees apart, give eight teeth. Without
            // save and restore each pass would add its shift and turn to those before.
            for (int a = 0; a < 4; ++a) {
                p.save();
                p.translate(8, 7);
                p.rotate(45.0 * a);
                p.drawLine(0, -7, 0, 7);
                p.restore();
            }
            break;
        case ID_EDIT_CUT:
            p.setPen(Qt::black);
            p.drawLine(5, 1, 10, 9);
            p.drawLine(10, 1, 5, 9);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(2, 9, 4, 4);
            p.drawEllipse(9, 9, 4, 4);
            break;
        case ID_EDIT_COPY:
            Sheet(p, {1, 1, 8, 9});
            Lines(p, 3, 4, 4, 3);
            // Drawn second so that it covers the lower right of the first sheet and its lines.
            Sheet(p, {6, 4, 8, 10});
            Lines(p, 8, 7, 4, 3);
            break;
        case ID_EDIT_PASTE:
            p.setPen(Qt::black);
            p.setBrush(QColor(160, 110, 40));
            p.drawRect(1, 2, 10, 12);
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(4, 1, 4, 3);
            Sheet(p, {7, 6, 8, 8});
            Lines(p, 9, 9, 4, 2);
            break;
        case ID_EDIT_FIND:
        case ID_EDIT_REPEAT:
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(QColor(180, 220, 255));
            p.drawEllipse(2, 1, 8, 8);
            p.drawLine(9, 9, 14, 14);
            // Both commands share the magnifier; only the repeat adds a green arrowhead pointing
            // right.
            if (id == ID_EDIT_REPEAT) {
                p.setPen(QPen(QColor(0, 128, 0), 2));
                p.drawLine(11, 1, 15, 4);
                p.drawLine(15, 4, 11, 7);
            }
            break;
        case ID_EDIT_REPLACE:
            // Two letters drawn as strokes (no font is needed for a 16 x 15 picture).
            p.setPen(Qt::black);
            p.drawLine(1, 7, 4, 1);
            p.drawLine(4, 1, 7, 7);
            p.drawLine(2, 5, 6, 5);
            p.setPen(QColor(0, 0, 200));
            p.drawLine(9, 8, 9, 14);
            p.drawLine(9, 8, 13, 8);
            p.drawLine(13, 8, 13, 11);
            p.drawLine(9, 11, 14, 11);
            p.drawLine(14, 11, 14, 14);
            p.drawLine(9, 14, 14, 14);
            p.setPen(QPen(QColor(0, 128, 0), 1));
            p.drawLine(4, 10, 7, 13);
            p.drawLine(10, 2, 13, 5);
            break;
        case ID_FILE_PRINT:
            p.setPen(Qt::black);
            Sheet(p, {4, 1, 8, 5});
            // Only the brush is set here: the outline uses the black pen Sheet left.
            p.setBrush(QColor(190, 190, 190));
            p.drawRect(1, 6, 14, 6);
            Sheet(p, {4, 10, 8, 4});
            break;
        case ID_PGP_ENCRYPT:
            Sheet(p, {1, 1, 9, 12});
            Lines(p, 3, 4, 5, 4);
            Lock(p, 8, 5, QColor(220, 170, 0));
            break;
        case ID_PGP_SIGN:
            Sheet(p, {1, 1, 9, 12});
            Lines(p, 3, 4, 5, 3);
            Pen(p, 8, 7);
            break;
        case ID_PGP_ENCRYPT_SIGN:
            Sheet(p, {1, 1, 9, 12});
            // The lock sits four rows higher than in the encrypt picture, making room for the pen,
            // which runs from row 14 up to row 8.
            Lock(p, 8, 1, QColor(220, 170, 0));
            Pen(p, 8, 8);
            break;
        case ID_MAIL_HEADER:
            p.setPen(Qt::black);
            p.setBrush(QColor(255, 255, 220));
            p.drawRect(1, 2, 14, 11);
            p.setBrush(QColor(0, 0, 128));
            p.drawRect(3, 4, 3, 2);
            p.drawRect(3, 8, 3, 2);
            Lines(p, 8, 5, 5, 1, Qt::black);
            Lines(p, 8, 9, 5, 1, Qt::black);
            break;
        case ID_MAIL_SEND:
            p.setPen(Qt::black);
            p.setBrush(Qt::white);
            p.drawRect(1, 3, 12, 9);
            p.drawLine(1, 3, 7, 8);
            p.drawLine(13, 3, 7, 8);
            p.setPen(QPen(QColor(200, 0, 0), 2));
            p.drawLine(10, 12, 15, 12);
            p.drawLine(13, 10, 15, 12);
            break;
        default:
            // The null pixmap also makes ToolIcon's icon null.
            return {};
    }
    return pm;
}

QIcon ToolIcon(int id) {
    // Our own pictures always: they keep the buttons' look the same on every desktop, and a
    // theme lookup per button costs start-up time.
    return QIcon(DrawToolImage(id));
}

}  // namespace tessora
