// Undo, Cut, Copy and Paste in the menu and on the main tool bar follow the focused field they
// act on: the body or a header field, its undo history, its selection, whether it is
// read-only, and whether the clipboard holds text; updated as each of these changes.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolBar>

#include <memory>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "fakes/ui_prompts_fake.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/edit_command_states.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/header_edit.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_view.h"

using namespace tessora;
using namespace Qt::StringLiterals;

class EditCommandStatesTest : public QObject {
    Q_OBJECT
    CFakeUserPrompts m_prompts;
    std::unique_ptr<CMainFrame> m_frame;

    // "UXCP" with a letter for each enabled command and "-" for each greyed one; the tool-bar
    // buttons of Cut, Copy and Paste must agree with the menu.
    QString States() {
        QString s;
        const std::pair<int, QChar> commands[] = {{ID_EDIT_UNDO, u'U'},
                                                  {ID_EDIT_CUT, u'X'},
                                                  {ID_EDIT_COPY, u'C'},
                                                  {ID_EDIT_PASTE, u'P'}};
        for (const auto& [id, letter] : commands) {
            QAction* action = m_frame->Action(id);
            s += action->isEnabled() ? letter : u'-';
            if (id == ID_EDIT_UNDO)
                continue;  // not on a tool bar
            QWidget* button = m_frame->MainBar()->widgetForAction(action);
            if (button == nullptr || button->isEnabled() != action->isEnabled())
                return u"tool-bar button of %1 disagrees"_s.arg(id);
        }
        return s;
    }
    QLineEdit* Subject() { return m_frame->HeaderBar()->SubjectEdit(); }
    void Focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    }

  private slots:
    void init() {
        SetDefaultSettingsStore(std::make_shared<CMemorySettingsStore>());
        m_prompts = CFakeUserPrompts();
        QApplication::clipboard()->clear();
        m_frame = std::make_unique<CMainFrame>(m_prompts);
        QVERIFY(m_frame->Create(nullptr));
        m_frame->show();
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_frame->View()));
    }
    void cleanup() { m_frame.reset(); }

    void freshWindowGreysAllFourWithAnEmptyClipboard() {
        QTRY_COMPARE(States(), u"----"_s);
        // Commands that do not depend on a field's state stay enabled.
        for (int id : {ID_EDIT_SELECT_ALL, ID_EDIT_FIND, ID_VIEW_FONT, ID_FILE_SAVE})
            QVERIFY(m_frame->Action(id)->isEnabled());
    }

    void bodyStateIsFollowed() {
        CTessoraView* body = m_frame->View();
        QTest::keyClicks(body, u"abc"_s);
        QCOMPARE(States(), u"U---"_s);
        body->selectAll();
        QCOMPARE(States(), u"UXC-"_s);
        QApplication::clipboard()->setText(u"貼り付け"_s);
        QCOMPARE(States(), u"UXCP"_s);
        // Cutting through the command leaves no selection; undoing everything leaves no undo.
        QVERIFY(m_frame->OnCommand(ID_EDIT_CUT));
        QCOMPARE(States(), u"U--P"_s);
        while (body->document()->isUndoAvailable())
            body->undo();
        QCOMPARE(body->toPlainText(), QString());
        QCOMPARE(States(), u"---P"_s);
        QApplication::clipboard()->clear();
        QCOMPARE(States(), u"----"_s);
        // A clipboard holding no text (an image, say) has nothing to paste into a text field.
        auto* image = new QMimeData;
        image->setData(u"image/png"_s, QByteArray("\x89PNG", 4));
        QApplication::clipboard()->setMimeData(image);
        QCOMPARE(States(), u"----"_s);
    }

    void aReadOnlyFieldOffersOnlyCopy() {
        CTessoraView* body = m_frame->View();
        QTest::keyClicks(body, u"abc"_s);
        body->selectAll();
        QApplication::clipboard()->setText(u"x"_s);
        QCOMPARE(States(), u"UXCP"_s);
        body->setReadOnly(true);
        QCOMPARE(States(), u"--C-"_s);
        body->setReadOnly(false);
        QCOMPARE(States(), u"UXCP"_s);
    }

    void focusInAHeaderFieldFollowsThatField() {
        CTessoraView* body = m_frame->View();
        QTest::keyClicks(body, u"body"_s);
        body->selectAll();
        QApplication::clipboard()->setText(u"x"_s);
        QCOMPARE(States(), u"UXCP"_s);

        Focus(Subject());
        QCOMPARE(States(), u"---P"_s);  // the empty Subject field has nothing to undo or copy
        QTest::keyClicks(Subject(), u"subject"_s);
        QCOMPARE(States(), u"U--P"_s);
        Subject()->selectAll();
        QCOMPARE(States(), u"UXCP"_s);
        Subject()->deselect();
        QCOMPARE(States(), u"U--P"_s);
        Subject()->setReadOnly(true);
        QCOMPARE(States(), u"----"_s);
        Subject()->setReadOnly(false);
        QApplication::clipboard()->clear();
        QCOMPARE(States(), u"U---"_s);

        // The commands act where the states were read: Undo in the field, not in the body.
        QVERIFY(m_frame->OnCommand(ID_EDIT_UNDO));
        QCOMPARE(Subject()->text(), QString());
        QCOMPARE(body->toPlainText(), u"body"_s);

        Focus(body);
        QCOMPARE(States(), u"UXC-"_s);
    }

    void aControlThatIsNoFieldGreysAllFour() {
        QApplication::clipboard()->setText(u"x"_s);
        QTest::keyClicks(m_frame->View(), u"abc"_s);
        QCOMPARE(States(), u"U--P"_s);
        Focus(m_frame->KanjiCombo());
        QCOMPARE(States(), u"----"_s);
        Focus(m_frame->View());
        QCOMPARE(States(), u"U--P"_s);
    }

    void stateOfAWidgetThatIsNoField() {
        QComboBox combo;
        QCOMPARE(EditStateOf(&combo, true), EditCommandState());
        QCOMPARE(EditStateOf(nullptr, true), EditCommandState());
        QLineEdit password;
        password.setEchoMode(QLineEdit::Password);
        password.setText(u"secret"_s);
        password.selectAll();
        const EditCommandState state = EditStateOf(&password, true);
        QVERIFY(!state.bCut && !state.bCopy && state.bPaste);
    }
};

QTEST_MAIN(EditCommandStatesTest)
#include "edit_command_states_test.moc"
