/*
 * Paints a button as a patch of one colour and converts between packed colour values and QColor.
 * SetColor keeps the packed value, and paintEvent converts it at each paint.
 */
#include "ui/dialogs/color_button.h"

#include <QPainter>

namespace tessora {

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255, or #0080FF.
QColor ColorFromColorRef(DWORD color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

DWORD ColorRefFromColor(const QColor& color) {
    // Converts first, so a colour held as HSV, for example, is read correctly; alpha is dropped.
    const QColor rgb = color.toRgb();
    return static_cast<DWORD>(rgb.red()) | (static_cast<DWORD>(rgb.green()) << 8) |
           (static_cast<DWORD>(rgb.blue()) << 16);
}

CColorButton::CColorButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // m_color is 0 already; the call also sets the accessible description.
    SetColor(0);
}

void CColorButton::SetColor(DWORD color) {
    m_color = color;
    setAccessibleDescription(ColorFromColorRef(color).name(QColor::HexRgb).toUpper());
}

QSize CColorButton::sizeHint() const {
    const int height = fontMetrics().height() + 6;
    return {height * 3, height};
}

QSize CColorButton::minimumSizeHint() const {
    return sizeHint();
}

void CColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, ColorFromColorRef(m_color));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // -1 the right and bottom lines would fall outside the widget.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        // Dotted, in black or white, whichever stands out on the fill.
        const QColor fill = ColorFromColorRef(m_color);
        painter.setPen(QPen(fill.lightness() > 127 ? Qt::black : Qt::white, 1, Qt::DotLine));
        painter.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

}  // namespace tessora
