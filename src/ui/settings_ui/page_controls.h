#pragma once
/// Small helpers the settings pages build their controls with: each control is named by its
/// control number (object name) and carries an accessible name, its label's text or its own.

#include <QString>

#include "core/types.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tessora {

/// The object name of control `id`: its number in decimal.
QString ControlName(int id);
/// Makes `label` the label of `control`: its buddy and, without the mnemonic marker, its
/// accessible name.
void BuddyLabel(QLabel& label, QWidget& control);
/// A check box, a radio button and a push button as children of `parent`, named `id`, their
/// text also their accessible name.
QCheckBox* MakeCheckBox(QWidget& parent, int id, const QString& text);
QRadioButton* MakeRadioButton(QWidget& parent, int id, const QString& text);
QPushButton* MakePushButton(QWidget& parent, int id, const QString& text);
/// 1 for a ticked box, 0 for a clear one, as the settings store them.
DWORD CheckValue(const QAbstractButton& box);

}  // namespace tessora
