/*
 * Turns dialog units into pixels by measuring the widget's own font.
 */
#include "ui/dialogs/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace tessora {

QSize DialogUnits(const QWidget& widget, int dx, int dy) {
    const QFontMetrics metrics = widget.fontMetrics();
    const int baseX = std::max(1, metrics.averageCharWidth());
    const int baseY = std::max(1, metrics.height());
    // An average width of 7 turns dx 110 into 770 / 4 = 192.
    const int w = dx > 0 ? std::max(1, dx * baseX / 4) : 0;
    const int h = dy > 0 ? std::max(1, dy * baseY / 8) : 0;
    return {w, h};
}

}  // namespace tessora
