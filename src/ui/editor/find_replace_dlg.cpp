/*
 * Builds one dialog in two shapes, Find or Replace, and turns its buttons into calls on an
 * IFindTarget. Each button handler reads the current field and option values, announces them
 * through searchChanged(), then asks the target to act. The dialog does no searching itself: a
 * false or zero result from the target ends in notFound(), which carries the message for the user.
 * The search buttons are enabled while the find field holds text.
 */
#include "ui/editor/find_replace_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessora {
namespace {
QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}
}  // namespace

// The `replace` flag is fixed for the dialog's life. In Find mode m_pReplace, m_pReplaceOne and
// m_pReplaceAll stay null, so code shared by both modes must test them first.
CFindReplaceDlg::CFindReplaceDlg(IFindTarget& target, bool replace, QWidget* parent)
    : QDialog(parent), m_target(target), m_bReplace(replace) {
    setWindowTitle(replace ? T(u"置換") : T(u"検索"));
    auto* grid = new QGridLayout;
    m_pFind = new QLineEdit(this);
    auto* findLabel = new QLabel(T(u"検索する文字列(&N):"), this);
    findLabel->setBuddy(m_pFind);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_pFind, 0, 1);
    if (replace) {
        m_pReplace = new QLineEdit(this);
        auto* replaceLabel = new QLabel(T(u"置換後の文字列(&P):"), this);
        replaceLabel->setBuddy(m_pReplace);
        grid->addWidget(replaceLabel, 1, 0);
        grid->addWidget(m_pReplace, 1, 1);
    }
    m_pWholeWord = new QCheckBox(T(u"単語単位で探す(&W)"), this);
    m_pMatchCase = new QCheckBox(T(u"大文字と小文字を区別する(&C)"), this);
    auto* options = new QVBoxLayout;
    options->addLayout(grid);
    options->addWidget(m_pWholeWord);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pMatchCase);
    m_pUp = new QRadioButton(T(u"上へ(&U)"), this);
    m_pDown = new QRadioButton(T(u"下へ(&D)"), this);
    m_pDown->setChecked(true);
    if (!replace) {
        auto* direction = new QGroupBox(T(u"検索する方向"), this);
        auto* dirLayout = new QHBoxLayout(direction);
        dirLayout->addWidget(m_pUp);
        dirLayout->addWidget(m_pDown);
        bottom->addWidget(direction);
    } else {
        // The radio buttons have no place in the Replace layout but still exist, so Down() is
        // valid in both modes. As children of the dialog they would otherwise show at its top left
        // corner.
        m_pUp->hide();
        m_pDown->hide();
    }
    options->addLayout(bottom);
    options->addStretch();

    auto* buttons = new QVBoxLayout;
    m_pFindNext = new QPushButton(T(u"次を検索(&F)"), this);
    m_pFindNext->setDefault(true);
    buttons->addWidget(m_pFindNext);
    connect(m_pFindNext, &QPushButton::clicked, this, &CFindReplaceDlg::OnFindNext);
    if (replace) {
        m_pReplaceOne = new QPushButton(T(u"置換して次に(&R)"), this);
        m_pReplaceAll = new QPushButton(T(u"すべて置換(&A)"), this);
        buttons->addWidget(m_pReplaceOne);
        buttons->addWidget(m_pReplaceAll);
        connect(m_pReplaceOne, &QPushButton::clicked, this, &CFindReplaceDlg::OnReplace);
        connect(m_pReplaceAll, &QPushButton::clicked, this, &CFindReplaceDlg::OnReplaceAll);
    }
    auto* cancel = new QPushButton(T(u"キャンセル"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(options, 1);
    layout->addLayout(buttons);
    connect(m_pFind, &QLineEdit::textChanged, this, &CFindReplaceDlg::UpdateButtons);
    // An empty find field sends no textChanged, so the first disabled state has to be set by hand.
    UpdateButtons();
}

// Setting a new text updates the buttons through textChanged. Selecting it lets the user type over
// the suggestion.
void CFindReplaceDlg::SetFindText(const QString& text) {
    m_pFind->setText(text);
    m_pFind->selectAll();
}

void CFindReplaceDlg::UpdateButtons() {
    const bool any = !m_pFind->text().isEmpty();
    m_pFindNext->setEnabled(any);
    if (m_pReplaceOne != nullptr)
        m_pReplaceOne->setEnabled(any);
    if (m_pReplaceAll != nullptr)
        m_pReplaceAll->setEnabled(any);
}

void CFindReplaceDlg::NotFound() {
    emit notFound(T(u"\"%1\" が見つかりません。").arg(m_pFind->text()));
}

void CFindReplaceDlg::OnFindNext() {
    // Replace mode always searches downwards, whatever the hidden radio buttons say.
    const bool down = m_bReplace || m_pDown->isChecked();
    // Sent before the search, so the settings are remembered even when nothing is found.
    emit searchChanged(m_pFind->text(), m_pMatchCase->isChecked(), m_pWholeWord->isChecked(), down);
    if (!m_target.FindText(m_pFind->text(), m_pMatchCase->isChecked(), m_pWholeWord->isChecked(),
                           down))
        NotFound();
}

// Needs a dialog built with `replace` true, because m_pReplace is read without a test; the same
// holds for OnReplaceAll().
void CFindReplaceDlg::OnReplace() {
    emit searchChanged(m_pFind->text(), m_pMatchCase->isChecked(), m_pWholeWord->isChecked(), true);
    if (!m_target.ReplaceCurrent(m_pFind->text(), m_pReplace->text(), m_pMatchCase->isChecked(),
                                 m_pWholeWord->isChecked()))
        NotFound();
}

void CFindReplaceDlg::OnReplaceAll() {
    emit searchChanged(m_pFind->text(), m_pMatchCase->isChecked(), m_pWholeWord->isChecked(), true);
    if (m_target.ReplaceAll(m_pFind->text(), m_pReplace->text(), m_pMatchCase->isChecked(),
                            m_pWholeWord->isChecked()) == 0)
        NotFound();
}

}  // namespace tessora
