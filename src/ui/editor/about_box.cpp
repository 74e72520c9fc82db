/*
 * Assembles a small dialog on the stack and hands it to the prompts to run; its widgets are
 * children of the box and go with it on return.
 */
#include "ui/editor/about_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/editor/user_prompts.h"

namespace tessora {

void RunAboutBox(QWidget* parent, const QIcon& icon, IUserPrompts& prompts) {
    QDialog box(parent);
    box.setObjectName(QStringLiteral(u"100"));
    box.setWindowTitle(QString::fromUtf16(u"ﾊﾞｰｼﾞｮﾝ情報(Tessora)"));
    auto* layout = new QVBoxLayout(&box);
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(&box);
    picture->setPixmap(icon.pixmap(32, 32));
    row->addWidget(picture);
    auto* text = new QLabel(QString::fromUtf16(u"Tessora Version 0.6β"), &box);
    text->setObjectName(QStringLiteral(u"1015"));
    // Stretch 1 gives the text all the spare width, leaving the icon at its own size.
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    // The button box only emits a signal; this connection is what makes OK close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    prompts.RunModal(box);
}

}  // namespace tessora
