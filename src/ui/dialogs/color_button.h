#pragma once
/// CColorButton: a button that shows one colour, filled with it and framed by a one-pixel
/// black line on all four sides. Pressed and disabled states look the same; keyboard focus is
/// shown by a dotted line inside the frame, so that a keyboard user sees where it is.
/// Colours are Windows colour values, 0x00BBGGRR, as the settings store them.

#include <QAbstractButton>
#include <QColor>

#include "core/types.h"

namespace tessora {

/// A stored colour value (0x00BBGGRR; the top byte is ignored) as a QColor, and back.
QColor ColorFromColorRef(DWORD color);
DWORD ColorRefFromColor(const QColor& color);

class CColorButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CColorButton(QWidget* parent = nullptr);

    /// Stores the colour without repainting (update() or repaint() shows it); the button's
    /// accessible description says the colour as #RRGGBB.
    void SetColor(DWORD color);
    DWORD GetColor() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    DWORD m_color = 0;
};

}  // namespace tessora
