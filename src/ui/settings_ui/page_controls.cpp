/*
 * Makes the buttons of the settings pages through one template, with the decimal control id as
 * object name ("1085" for 1085) and the text without its mnemonic mark as accessible name. The
 * parent widget owns each button.
 */
#include "ui/settings_ui/page_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace tessora {
namespace {

template <typename Button>
Button* MakeButton(QWidget& parent, int id, const QString& text) {
    auto* button = new Button(text, &parent);
    button->setObjectName(ControlName(id));
    button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return button;
}

}  // namespace

QString ControlName(int id) {
    return QString::number(id);
}

// Set the label's text before calling: the accessible name is a copy and does not follow later
// changes.
void BuddyLabel(QLabel& label, QWidget& control) {
    label.setBuddy(&control);
    control.setAccessibleName(QString(label.text()).remove(QLatin1Char('&')));
}

QCheckBox* MakeCheckBox(QWidget& parent, int id, const QString& text) {
    return MakeButton<QCheckBox>(parent, id, text);
}

QRadioButton* MakeRadioButton(QWidget& parent, int id, const QString& text) {
    return MakeButton<QRadioButton>(parent, id, text);
}

QPushButton* MakePushButton(QWidget& parent, int id, const QString& text) {
    return MakeButton<QPushButton>(parent, id, text);
}

DWORD CheckValue(const QAbstractButton& box) {
    return box.isChecked() ? 1 : 0;
}

}  // namespace tessora
