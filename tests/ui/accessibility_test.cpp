// The main window as a screen reader sees it: every control the keyboard reaches and every tool
// button carries a name, and that name is the one the user reads beside it (a field's label,
// a button's tool tip), never a menu text with its mnemonic and accelerator.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <memory>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "fakes/ui_prompts_fake.h"
#include "ui/editor/address_edit.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/frame_tables.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_view.h"

using namespace tessora;

namespace {

QString T(const char16_t* s) {
    return QString::fromUtf16(s);
}

// What a screen reader says for a control. A combo box speaks its current item as its name
// (on Unix desktops) and is labelled through the label-for relation; one without a label is
// named by its accessible name where the platform reads it.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr)
        return QString();
    if (qobject_cast<QComboBox*>(widget) != nullptr) {
        const auto labels = accessible->relations(QAccessible::Label);
        return labels.isEmpty() ? widget->accessibleName()
                                : labels.first().first->text(QAccessible::Name);
    }
    return accessible->text(QAccessible::Name);
}

QString Describe(QWidget* widget) {
    return QStringLiteral(u"%1 (%2)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
    CFakeUserPrompts m_prompts;

    std::unique_ptr<CMainFrame> NewFrame() {
        auto frame = std::make_unique<CMainFrame>(m_prompts);
        if (!frame->Create(nullptr))
            return nullptr;
        frame->resize(900, 500);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            return nullptr;
        return frame;
    }

  private slots:
    // The window's parts reach a screen reader in the order the window has always given them,
    // the menu bar first although the frame builds it last.
    void partsComeInTheirUsualOrder() {
        auto frame = NewFrame();
        QVERIFY(frame);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(frame.get());
        QVERIFY(window != nullptr);
        QStringList parts;
        for (int i = 0; i < window->childCount(); ++i)
            if (auto* widget = qobject_cast<QWidget*>(window->child(i)->object()))
                parts << Describe(widget);
        const QStringList expected = {
            QStringLiteral(u"QMenuBar ()"),       QStringLiteral(u"QToolBar (Tool)"),
            QStringLiteral(u"QToolBar (PGP)"),    QStringLiteral(u"QToolBar (Mail)"),
            QStringLiteral(u"QStatusBar (59393)"), QStringLiteral(u"QWidget ()")};
        QCOMPARE(parts, expected);
    }

    void init() { SetDefaultSettingsStore(std::make_shared<CMemorySettingsStore>()); }

    void everyFocusableControlHasAName() {
        auto frame = NewFrame();
        QVERIFY(frame);
        int checked = 0;
        for (QWidget* widget : frame->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(frame.get()))
                continue;
            const bool focusable =
                (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr;
            if (!focusable && qobject_cast<QToolButton*>(widget) == nullptr)
                continue;
            ++checked;
            const QString name = AccessibleName(widget);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(Describe(widget)));
            QVERIFY2(!name.contains(u'\t') && !name.contains(u'&'),
                     qPrintable(Describe(widget) + QStringLiteral(u": ") + name));
        }
        // The walk found the header fields, the body and the tool buttons.
        QVERIFY(checked > 10);
    }

    void fieldsAreNamedByTheirLabels() {
        auto frame = NewFrame();
        QVERIFY(frame);
        CHeaderBar* bar = frame->HeaderBar();
        QVERIFY(bar != nullptr);
        // The labels: "題名" is a label, the To and Cc rows are labelled by their book buttons.
        QCOMPARE(AccessibleName(bar->findChild<QWidget*>(QString::number(CHeaderBar::IDC_SUBJECT))),
                 T(u"題名"));
        QCOMPARE(AccessibleName(bar->ToEdit()), T(u"宛先"));
        QCOMPARE(AccessibleName(bar->CcEdit()), T(u"同報"));
        QCOMPARE(AccessibleName(frame->View()), T(u"本文"));
        // With a signature listed, the selector is still named by its label, not its item.
        frame->SignatureCombo()->addItem(T(u"個人"));
        QCOMPARE(AccessibleName(frame->SignatureCombo()), T(u"署名"));
        QCOMPARE(AccessibleName(frame->KanjiCombo()),
                 CommandPrompt(ID_KANJI_CODE).section(u'\n', 1));
    }

    void toolButtonsAreNamedByTheirTips() {
        auto frame = NewFrame();
        QVERIFY(frame);
        int buttons = 0;
        for (QToolBar* bar : {frame->MainBar(), frame->PGPBar(), frame->MailBar()}) {
            for (QAction* a : bar->actions()) {
                if (a->isSeparator() || qobject_cast<QWidgetAction*>(a) != nullptr)
                    continue;
                QWidget* button = bar->widgetForAction(a);
                QVERIFY(button != nullptr);
                const int id = a->data().toInt();
                // The prompt table holds "status text\ntool tip".
                const QString tip = CommandPrompt(id).section(u'\n', 1);
                QVERIFY2(!tip.isEmpty(), qPrintable(QString::number(id)));
                QCOMPARE(AccessibleName(button), tip);
                ++buttons;
            }
        }
        QCOMPARE(buttons, 16);
        // One value straight from the table, so a change of the lookup cannot hide a fault.
        QCOMPARE(AccessibleName(frame->MainBar()->widgetForAction(frame->Action(ID_FILE_NEW))),
                 T(u"新規ﾌｧｲﾙ"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
