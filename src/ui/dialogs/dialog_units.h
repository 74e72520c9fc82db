#pragma once
/// Dialog units as the window layouts are designed in: a horizontal unit is a quarter of the
/// font's average character width, a vertical unit an eighth of its line height. Used for
/// minimum sizes and proportions; the layouts decide the final pixels.

#include <QSize>

class QWidget;

namespace tessora {

/// `dx` x `dy` dialog units in pixels for the widget's current font (never below 1 x 1 for
/// positive units).
QSize DialogUnits(const QWidget& widget, int dx, int dy);

}  // namespace tessora
