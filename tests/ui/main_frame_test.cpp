// The main frame against its tables: menu items, tool-bar slots, accelerators and prompt
// strings; the kanji code selector; the layout kept under Position. Expected values are the
// frame's resource tables (menu 109, tool bars 109/113/111, accelerator table 109).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <functional>
#include <memory>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/ui_prompts_fake.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/settings_dialog_factory.h"

using namespace tessora;

namespace {

// Turns a zero-terminated UTF-16 literal into a QString, so the half-width kana in the tables are
// compared code unit by code unit with the frame's texts.
QString T(const char16_t* s) {
    return QString::fromUtf16(s);
}

// One line per menu entry: "menu/item=id", "menu/-" for a separator, sub-menus nested.
void DumpMenu(QMenu* menu, const QString& path, QStringList& out) {
    // Walks the entries depth first and appends to out in menu order. A sub-menu gets no line of
    // its own; its title only lengthens the path of its entries, so an empty sub-menu would leave
    // no trace in the list.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << path + QStringLiteral(u"/-");
        else if (a->menu() != nullptr)
            DumpMenu(a->menu(), path + u'/' + a->text(), out);
        else
            out << path + u'/' + a->text() + u'=' + QString::number(a->data().toInt());
    }
}

// The slots of a bar: command IDs, 0 for a separator, -1 for a control in the slot.
QList<int> Slots(QToolBar* bar) {
    // A command needs a nonzero ID in its action data here: an action without data also converts
    // to 0 and would read as a separator.
    QList<int> ids;
    for (QAction* a : bar->actions()) {
        // Separators are sorted out first, then controls: QToolBar wraps an added widget in a
        // QWidgetAction, which carries no command ID to list.
        if (a->isSeparator())
            ids << 0;
        else if (qobject_cast<QWidgetAction*>(a) != nullptr)
            ids << -1;
        else
            ids << a->data().toInt();
    }
    return ids;
}

// Opens a key below the product key of the default store and creates it when it is absent, so even
// a read through this helper leaves the key behind. A test that must prove a key was not written
// has to use OpenSubKey instead.
CSettingsKey Key(const char* path) {
    CSettingsRootKey root = OpenProductKey();
    return root.CreateSubKey(path);
}

}  // namespace

// A settings dialog that counts how often it was made.
class CCountingSettingsFactory : public ISettingsDialogFactory {
  public:
    // The caller owns the returned dialog. The object name is what versionBoxAndSettingsMessage
    // later expects in the list of dialogs the prompts recorded.
    std::unique_ptr<QDialog> CreateSettingsDialog(QWidget* parent) override {
        ++m_nMade;
        auto dialog = std::make_unique<QDialog>(parent);
        dialog->setObjectName(QStringLiteral(u"settings"));
        return dialog;
    }
    // Public so that a test can tell a refused second dialog from one that was made and closed
    // again.
    int m_nMade = 0;
};

// Each test builds its own frame on a fresh settings store. The frames hold no settings of their
// own between tests: what one frame leaves for the next goes through the default store, and their
// questions, messages and modal dialogs go to m_prompts, which the tests script and read back.
class MainFrameTest : public QObject {
    Q_OBJECT
    CFakeUserPrompts m_prompts;

    // Returns null on failure instead of checking with QVERIFY, because that macro leaves the
    // function with a plain return and cannot be used where a value is returned. Callers therefore
    // test the pointer before they touch the frame.
    std::unique_ptr<CMainFrame> NewFrame() {
        auto frame = std::make_unique<CMainFrame>(m_prompts);
        if (!frame->Create(nullptr))
            return nullptr;
        frame->resize(800, 500);
        frame->show();
        // Tool bars have their real positions only once the window is laid out and on screen;
        // comparisons of x and y and of floating positions depend on this wait.
        if (!QTest::qWaitForWindowExposed(frame.get()))
            return nullptr;
        return frame;
    }

  private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees the
    // settings of the one before. The store has to be in place before NewFrame, since the frame
    // reads its settings while it is being created.
    void init() {
        SetDefaultSettingsStore(std::make_shared<CMemorySettingsStore>());
        // Assigning a new value clears recorded messages and scripted answers but keeps the object
        // at its address, which is what each frame is given.
        m_prompts = CFakeUserPrompts();
    }

    void menuMatchesTheTable() {
        auto frame = NewFrame();
        QVERIFY(frame);
        QStringList got;
        // Each top-level entry must own a menu, because DumpMenu uses the pointer without testing
        // it.
        for (QAction* top : frame->menuBar()->actions())
            DumpMenu(top->menu(), top->text(), got);
        // The part after a tab is only the shortcut text shown in the menu; that the keys really
        // reach these IDs is checked by acceleratorsReachTheirCommands.
        const QStringList expected = {
            T(u"ﾌｧｲﾙ(&F)/新規作成(&N)\tCtrl+N=57600"),
            T(u"ﾌｧｲﾙ(&F)/開く(&O)...\tCtrl+O=57601"),
            T(u"ﾌｧｲﾙ(&F)/上書き保存(&S)\tCtrl+S=57603"),
            T(u"ﾌｧｲﾙ(&F)/名前を付けて保存(&A)...=57604"),
            T(u"ﾌｧｲﾙ(&F)/-"),
            T(u"ﾌｧｲﾙ(&F)/印刷(&P)...\tCtrl+P=57607"),
            T(u"ﾌｧｲﾙ(&F)/印刷ﾌﾟﾚﾋﾞｭｰ(&V)=57609"),
            T(u"ﾌｧｲﾙ(&F)/ﾌﾟﾘﾝﾀの設定(&R)...=57606"),
            T(u"ﾌｧｲﾙ(&F)/-"),
            T(u"ﾌｧｲﾙ(&F)/設定情報の保存(&R)=32779"),
            T(u"ﾌｧｲﾙ(&F)/-"),
            T(u"ﾌｧｲﾙ(&F)/ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)=57665"),
            T(u"編集(&E)/元に戻す(&U)\tCtrl+Z=57643"),
            T(u"編集(&E)/-"),
            T(u"編集(&E)/切り取り(&T)\tCtrl+X=57635"),
            T(u"編集(&E)/ｺﾋﾟｰ(&C)\tCtrl+C=57634"),
            T(u"編集(&E)/貼り付け(&P)\tCtrl+V=57637"),
            T(u"編集(&E)/すべて選択(&L)\tCtrl+A=57642"),
            T(u"編集(&E)/-"),
            T(u"編集(&E)/検索(&F)...\tCtrl+F=57636"),
            T(u"編集(&E)/次を検索(&I)\tF3=57640"),
            T(u"編集(&E)/置換(&E)\tCtrl+H=57641"),
            T(u"表示(&V)/ﾌｫﾝﾄ(&F)=32775"),
            T(u"表示(&V)/-"),
            T(u"表示(&V)/ﾂｰﾙ ﾊﾞｰ(&T)/ﾒｲﾝ ﾂｰﾙﾊﾞｰ(&T)=59392"),
            T(u"表示(&V)/ﾂｰﾙ ﾊﾞｰ(&T)/PGP ﾂｰﾙﾊﾞｰ(&T)=32787"),
            T(u"表示(&V)/ﾂｰﾙ ﾊﾞｰ(&T)/ﾒｰﾙ操作 ﾂｰﾙﾊﾞｰ(&T)=32788"),
            T(u"表示(&V)/ｽﾃｰﾀｽ ﾊﾞｰ(&S)=59393"),
            T(u"表示(&V)/ﾍｯﾀﾞｰﾊﾞｰ(&H)=104"),
            T(u"ﾒｰﾙ(&M)/ﾍｯﾀﾞ情報(&H)=32770"),
            T(u"ﾒｰﾙ(&M)/-"),
            T(u"ﾒｰﾙ(&M)/送信(&S)=32769"),
            T(u"PGP(&P)/選択範囲を暗号化(&E)=32774"),
            T(u"PGP(&P)/署名(&S)=32772"),
            T(u"PGP(&P)/選択範囲を暗号化+署名(&P)=32773"),
            T(u"ﾍﾙﾌﾟ(&H)/ﾄﾋﾟｯｸの検索(&H)=57667"),
            T(u"ﾍﾙﾌﾟ(&H)/-"),
            T(u"ﾍﾙﾌﾟ(&H)/ﾊﾞｰｼﾞｮﾝ情報(Tessora) (&A)...=57664"),
        };
        QCOMPARE(got, expected);
    }

    void toolBarsMatchTheTable() {
        auto frame = NewFrame();
        QVERIFY(frame);
        // The extra parentheses keep the commas of the list from being read as separate macro
        // arguments.
        QCOMPARE(Slots(frame->MainBar()),
                 (QList<int>{57600, 57601, 57603, 0, 32771, 0, 57635, 57634, 57637, 0, 57636, 57640,
                             0, 57641, 0, 57607}));
        QCOMPARE(Slots(frame->PGPBar()), (QList<int>{32774, 32772, 32773, 0, -1}));
        QCOMPARE(Slots(frame->MailBar()), (QList<int>{32770, 0, 32769, 0, -1, -1}));
        QCOMPARE(frame->MainBar()->windowTitle(), T(u"Tessora"));
        QCOMPARE(frame->PGPBar()->windowTitle(), T(u"PGP"));
        QCOMPARE(frame->MailBar()->windowTitle(), T(u"ﾒｰﾙ操作"));
        QCOMPARE(frame->SignatureLabel()->text(), T(u"署名"));
        QCOMPARE(frame->KanjiCombo()->count(), 2);
        QCOMPARE(frame->KanjiCombo()->itemText(0), T(u"JIS"));
        // The item data is the code kept in the settings, 0 for JIS and 1 for SJIS, so the items
        // can be matched by value and not by position.
        QCOMPARE(frame->KanjiCombo()->itemData(0).toInt(), 0);
        QCOMPARE(frame->KanjiCombo()->itemText(1), T(u"SJIS"));
        QCOMPARE(frame->KanjiCombo()->itemData(1).toInt(), 1);
        for (QToolBar* bar : {frame->MainBar(), frame->PGPBar(), frame->MailBar()}) {
            QCOMPARE(frame->toolBarArea(bar), Qt::TopToolBarArea);
            // Separators and embedded controls have no icon to show, so only plain commands are
            // required to have one.
            for (QAction* a : bar->actions())
                if (!a->isSeparator() && qobject_cast<QWidgetAction*>(a) == nullptr)
                    QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
        }
        // Without a usable PGP helper the three PGP commands are greyed.
        for (int id : {ID_PGP_ENCRYPT, ID_PGP_SIGN, ID_PGP_ENCRYPT_SIGN})
            QVERIFY(!frame->Action(id)->isEnabled());
        // Checked beside the greyed commands so that a frame which disabled everything would not
        // pass.
        QVERIFY(frame->Action(ID_MAIL_SEND)->isEnabled());
        // The main bar may be docked on all four sides, the other two only at the top;
        // layoutRoundTrip relies on this when it tries to move the PGP bar to the left.
        QCOMPARE(frame->MainBar()->allowedAreas(), Qt::AllToolBarAreas);
        QCOMPARE(frame->PGPBar()->allowedAreas(), Qt::TopToolBarArea);
        QCOMPARE(frame->MailBar()->allowedAreas(), Qt::TopToolBarArea);
        // One top row: main, PGP, mail from left to right.
        QVERIFY(frame->MainBar()->y() == frame->PGPBar()->y());
        QVERIFY(frame->MainBar()->x() < frame->PGPBar()->x());
        QVERIFY(frame->PGPBar()->x() < frame->MailBar()->x());
        QStringList panes;
        for (int id : {ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL})
            panes << frame->Indicator(id)->text();
        QCOMPARE(panes, (QStringList{T(u"ｶﾅ"), T(u"CAP"), T(u"NUM"), T(u"SCRL")}));
    }

    // Qt Test pairs this with the function of the same name without the suffix and runs that once
    // per row.
    void acceleratorsReachTheirCommands_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("id");
        // Several commands have two key combinations: 57643 answers to Ctrl+Z and to
        // Alt+Backspace, and each combination is a row of its own.
        const struct {
            QKeyCombination key;
            int id;
        } table[] = {
            {Qt::CTRL | Qt::Key_N, 57600},        {Qt::CTRL | Qt::Key_O, 57601},
            {Qt::CTRL | Qt::Key_S, 57603},        {Qt::CTRL | Qt::Key_P, 57607},
            {Qt::CTRL | Qt::Key_Z, 57643},        {Qt::ALT | Qt::Key_Backspace, 57643},
            {Qt::CTRL | Qt::Key_X, 57635},        {Qt::SHIFT | Qt::Key_Delete, 57635},
            {Qt::CTRL | Qt::Key_C, 57634},        {Qt::CTRL | Qt::Key_Insert, 57634},
            {Qt::CTRL | Qt::Key_V, 57637},        {Qt::SHIFT | Qt::Key_Insert, 57637},
            {Qt::CTRL | Qt::Key_A, 57642},        {Qt::CTRL | Qt::Key_F, 57636},
            {QKeyCombination(Qt::Key_F3), 57640}, {Qt::CTRL | Qt::Key_H, 57641},
            {Qt::ALT | Qt::Key_Return, 57860},    {QKeyCombination(Qt::Key_F6), 57680},
            {Qt::SHIFT | Qt::Key_F6, 57681},      {QKeyCombination(Qt::Key_F1), 57670},
            {Qt::SHIFT | Qt::Key_F1, 57669},
        };
        // The row is named after its keys, for example Ctrl+N, so a failure says which combination
        // is wrong.
        for (const auto& row : table)
            QTest::newRow(qPrintable(QKeySequence(row.key).toString()))
                << QKeySequence(row.key) << row.id;
    }
    void acceleratorsReachTheirCommands() {
        QFETCH(QKeySequence, keys);
        QFETCH(int, id);
        auto frame = NewFrame();
        QVERIFY(frame);
        // Exactly one action may own a combination. Qt treats a shortcut shared by two active
        // actions as ambiguous and triggers neither, so the loop goes on after the first match to
        // count a second owner.
        int owners = 0;
        // The search covers all descendants of the frame, so it also finds actions that appear in
        // no menu, such as those for F6.
        for (QAction* a : frame->findChildren<QAction*>()) {
            if (!a->shortcuts().contains(keys))
                continue;
            ++owners;
            QCOMPARE(a->data().toInt(), id);
        }
        QCOMPARE(owners, 1);
    }

    void promptStringsGiveStatusTextAndToolTip() {
        auto frame = NewFrame();
        QVERIFY(frame);
        // Each prompt holds two texts split by a line feed: the status bar text first, the tool
        // tip after it. For 57601 the tool tip is the short word after the break.
        const struct {
            int id;
            const char16_t* prompt;
        } table[] = {
            {57600, u"新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
            {57601, u"既存のﾌｧｲﾙを開く\n開く"},
            {57603, u"作業中のﾌｧｲﾙを保存\n保存"},
            {32771, u"設定ダイアログを開きます\n設定"},
            {57635, u"選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り"},
            {57634, u"選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-"},
            {57637, u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け"},
            {57636, u"指定した文字列の検索\n検索"},
            {57640, u"直前に行った検索を繰り返す\n次を検索"},
            {57641, u"指定した文字列を他の文字列で置換\n置換"},
            {57607, u"作業中のﾌｧｲﾙを印刷\n印刷"},
            {32774, u"選択範囲を暗号化\n暗号化"},
            {32772, u"署名する\n署名"},
            {32773, u"選択範囲を暗号化+署名\n暗号化+署名"},
            {32770, u"ﾍｯﾀﾞ情報の編集\nﾍｯﾀﾞ情報"},
            {32769, u"メールを送信します\n送信"},
            {32787, u"PGP ﾂｰﾙ ﾊﾞｰの表示/非表示\nPGP ﾂｰﾙ ﾊﾞｰの表示/非表示"},
            {32788, u"ﾒｰﾙ操作 ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾒｰﾙ操作 ﾂｰﾙ ﾊﾞｰの表示/非表示"},
            {59392, u"ﾒｲﾝ ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾒｲﾝ ﾂｰﾙ ﾊﾞｰの表示/非表示"},
            {59393, u"ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},
            {104, u"ﾍｯﾀﾞｰﾊﾞｰの表示または非表示\nﾍｯﾀﾞｰﾊﾞｰの表示/非表示"},
            {32779, u"設定情報を保存します\n設定情報の保存"},
        };
        for (const auto& row : table) {
            // The pointer is tested with the ID as message, since a missing action would otherwise
            // crash the loop without telling which row it was.
            QAction* a = frame->Action(row.id);
            QVERIFY2(a != nullptr, qPrintable(QString::number(row.id)));
            // Joining both texts again checks them in one comparison, including which of them
            // comes first.
            QCOMPARE(a->statusTip() + u'\n' + a->toolTip(), T(row.prompt));
        }
        // The two selectors are widgets without a command of their own, so their texts are read
        // from the widgets and not through Action.
        QCOMPARE(frame->KanjiCombo()->statusTip() + u'\n' + frame->KanjiCombo()->toolTip(),
                 T(u"暗号化/署名時の漢字コードの選択\n漢字コード選択"));
        QCOMPARE(frame->SignatureCombo()->statusTip() + u'\n' + frame->SignatureCombo()->toolTip(),
                 T(u"ｼｸﾞﾈﾁｬの選択\nｼｸﾞﾈﾁｬ選択"));
    }

    void kanjiCodeIsReadAndWrittenAtOnce() {
        // Stored before the frame exists, because the selector takes its first value while the
        // frame is created.
        OpenProductKey().SetDWord(kKanjiCode.name, 1);
        auto frame = NewFrame();
        QVERIFY(frame);
        QCOMPARE(frame->KanjiCombo()->currentText(), T(u"SJIS"));
        // A selection made in code does not emit the signal of a user's choice, so the handler is
        // called directly afterwards.
        frame->KanjiCombo()->setCurrentIndex(0);
        frame->OnKanjiCodeChange();
        // The fallback 9 is no valid code: if nothing had been written, the comparison with 0
        // would fail instead of passing by accident.
        QCOMPARE(OpenProductKey().GetDWord(kKanjiCode.name, 9), 0u);
        // A value that matches no item leaves JIS selected.
        OpenProductKey().SetDWord(kKanjiCode.name, 7);
        // Moves the selector away from JIS first; otherwise index 0 after loading would prove
        // nothing.
        frame->KanjiCombo()->setCurrentIndex(1);
        frame->LoadKanjiCode();
        QCOMPARE(frame->KanjiCombo()->currentIndex(), 0);
    }

    void viewTogglesTouchOnlyTheirBar() {
        auto frame = NewFrame();
        QVERIFY(frame);
        // The toggles start checked, so each first trigger below hides its bar and the second one
        // on the main bar brings it back.
        QVERIFY(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
        frame->Action(ID_VIEW_TOOLBAR)->trigger();
        // isHidden reports whether the widget itself was hidden, whatever the state of its
        // parents, so it stays exact for bars inside the frame.
        QVERIFY(frame->MainBar()->isHidden());
        QVERIFY(!frame->PGPBar()->isHidden());
        QVERIFY(!frame->MailBar()->isHidden());
        QVERIFY(!frame->Action(ID_VIEW_TOOLBAR)->isChecked());
        QVERIFY(frame->Action(ID_VIEW_PGPBAR)->isChecked());
        frame->Action(ID_VIEW_MAILBAR)->trigger();
        QVERIFY(frame->MailBar()->isHidden());
        QVERIFY(!frame->Action(ID_VIEW_MAILBAR)->isChecked());
        frame->Action(ID_VIEW_HEADERBAR)->trigger();
        QVERIFY(frame->HeaderBar()->isHidden());
        frame->Action(ID_VIEW_STATUS_BAR)->trigger();
        QVERIFY(frame->statusBar()->isHidden());
        frame->Action(ID_VIEW_TOOLBAR)->trigger();
        QVERIFY(!frame->MainBar()->isHidden());
        QVERIFY(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
    }

    void layoutIsNotWrittenWithoutSavePosition() {
        {
            // The inner block closes and destroys the frame before the store is read, so anything
            // written on closing would already be there.
            auto frame = NewFrame();
            QVERIFY(frame);
            frame->Action(ID_VIEW_PGPBAR)->trigger();
            frame->close();
        }
        CSettingsRootKey root = OpenProductKey();
        // Looks the key up with OpenSubKey, as Key would create it. No bar or frame key may have
        // appeared below it.
        QCOMPARE(root.OpenSubKey(kPositionKey, false).GetSubKeyCount(), 0u);
    }

    // A hidden PGP bar, a floating mail bar and the main bar at the left come back as they were.
    void layoutRoundTrip() {
        // The switch lies in the Position key itself, while each bar and the frame keep their
        // values in sub-keys of it. It must be set before the first frame is created.
        Key(kPositionKey).SetDWord(kSavePosition.name, 1);
        QPoint floatAt;
        {
            auto frame = NewFrame();
            QVERIFY(frame);
            frame->Action(ID_VIEW_PGPBAR)->trigger();
            frame->DockControlBar(frame->MainBar(), Qt::LeftToolBarArea);
            frame->FloatControlBar(frame->MailBar(), QPoint(300, 200));
            // The PGP and mail bars may dock only at the top.
            frame->DockControlBar(frame->PGPBar(), Qt::LeftToolBarArea);
            QCOMPARE(frame->toolBarArea(frame->PGPBar()), Qt::TopToolBarArea);
            QVERIFY(frame->MailBar()->isFloating());
            // Taken from the window after floating and not assumed to be 300, 200, because the
            // window system may place it a little differently.
            floatAt = frame->MailBar()->frameGeometry().topLeft();
            // Closing is the step that writes the layout; the checks below read what it stored.
            frame->close();
        }
        const CSettingsKey pgp = Key("Position\\PGP");
        // The fallback 5 differs from both valid answers, so a value that was not written fails
        // the check instead of looking like 0 or 1.
        QCOMPARE(pgp.GetDWord(kVisible.name, 5), 0u);
        QCOMPARE(pgp.GetDWord(kFloting.name, 5), 0u);
        // The mask keeps only the alignment bits of the bar style; the other style bits may differ
        // without failing the test.
        QCOMPARE(pgp.GetDWord(kStyle.name, 0) & 0xF000u, unsigned{CBRS_ALIGN_TOP});
        const CSettingsKey mail = Key("Position\\Mail");
        QCOMPARE(mail.GetDWord(kFloting.name, 5), 1u);
        QCOMPARE(mail.GetDWord(kVisible.name, 5), kBarVisible);
        // Coordinates are stored unsigned, and the cast restores negative ones: -8 is kept as
        // 4294967288 and comes back as -8.
        QCOMPARE(static_cast<int>(mail.GetDWord(kLeft.name, 0)), floatAt.x());
        QCOMPARE(static_cast<int>(mail.GetDWord(kTop.name, 0)), floatAt.y());
        const CSettingsKey tool = Key("Position\\Tool");
        QCOMPARE(tool.GetDWord(kStyle.name, 0) & 0xF000u, unsigned{CBRS_ALIGN_LEFT});
        QCOMPARE(tool.GetDWord(kFloting.name, 5), 0u);
        QCOMPARE(Key("Position\\Head").GetDWord(kVisible.name, 5), kBarVisible);
        const CSettingsKey main = Key("Position\\Main");
        // The frame's rectangle must have a real width, since an empty one is not used for
        // placement.
        QVERIFY(main.GetDWord(kRight.name, 0) > main.GetDWord(kLeft.name, 0));

        // A second frame on the same store, as init does not run inside a test: it has to rebuild
        // the layout from the stored values alone.
        auto frame = NewFrame();
        QVERIFY(frame);
        QVERIFY(frame->PGPBar()->isHidden());
        QVERIFY(frame->MailBar()->isFloating());
        QCOMPARE(frame->MailBar()->frameGeometry().topLeft(), floatAt);
        QCOMPARE(frame->toolBarArea(frame->MainBar()), Qt::LeftToolBarArea);
        QVERIFY(!frame->MainBar()->isHidden());
    }

    // Only 268435456 shows a bar; the header bar's value is read even without SavePosition.
    void visibleRule_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("visible");  // -1: value not stored
        QTest::addColumn<bool>("shown");
        QTest::newRow("missing value") << true << -1 << true;
        QTest::newRow("268435456") << true << 268435456 << true;
        // Being nonzero is not enough: 1 hides the bar just as 0 does.
        QTest::newRow("1 hides") << true << 1 << false;
        QTest::newRow("0 hides") << true << 0 << false;
        // The stored 1 would hide the bars if it were read, so their being shown proves that it
        // was ignored.
        QTest::newRow("without SavePosition the bars ignore it") << false << 1 << true;
    }
    void visibleRule() {
        QFETCH(bool, save);
        QFETCH(int, visible);
        QFETCH(bool, shown);
        Key(kPositionKey).SetDWord(kSavePosition.name, save ? 1 : 0);
        // For -1 nothing is stored and the bar's key is not even created, which makes it the row
        // for a missing value.
        for (const char* bar : {"Position\\Tool", "Position\\PGP", "Position\\Mail"})
            if (visible >= 0)
                Key(bar).SetDWord(kVisible.name, static_cast<DWORD>(visible));
        // Set to a hiding value in all rows, including the one with SavePosition off, so the
        // header bar must come out hidden each time.
        Key("Position\\Head").SetDWord(kVisible.name, 1);
        auto frame = NewFrame();
        QVERIFY(frame);
        QCOMPARE(!frame->MainBar()->isHidden(), shown);
        QCOMPARE(!frame->PGPBar()->isHidden(), shown);
        QCOMPARE(!frame->MailBar()->isHidden(), shown);
        QVERIFY(frame->HeaderBar()->isHidden());
    }

    void emptyStoredRectangleKeepsTheDefaultPlacement() {
        Key(kPositionKey).SetDWord(kSavePosition.name, 1);
        // Called only to create the key: it exists but holds no edges, which is the case of an
        // empty rectangle.
        Key("Position\\Main");
        auto frame = NewFrame();
        QVERIFY(frame);
        QVERIFY(frame->width() > 100);
        QVERIFY(frame->height() > 100);
    }

    void settingsExportWritesARegistryScript() {
        // Decimal 100 is 64 in hexadecimal, which the script must show as the eight digits
        // 00000064.
        OpenProductKey().SetDWord(kMailerType.name, 100);
        auto frame = NewFrame();
        QVERIFY(frame);
        QTemporaryDir dir;
        // The name is given without an extension, and the file is then looked for as mine.reg, so
        // the command has to add the ending itself.
        m_prompts.m_saveNames = {dir.filePath(QStringLiteral(u"mine"))};
        QVERIFY(frame->OnCommand(ID_EXPORT_SETTINGS));
        QFile file(dir.filePath(QStringLiteral(u"mine.reg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The registry script format starts with this signature and an empty line, with CR LF line
        // ends.
        QVERIFY(text.startsWith("REGEDIT4\r\n\r\n"));
        QVERIFY(text.contains("\"MailerType\"=dword:00000064\r\n"));
        QVERIFY(!text.contains("Position"));
    }

    void versionBoxAndSettingsMessage() {
        auto frame = NewFrame();
        QVERIFY(frame);
        // Without a settings sheet the command says where settings are changed.
        QVERIFY(frame->OnCommand(ID_SETTINGS));
        QCOMPARE(m_prompts.m_infos.size(), 1);
        QVERIFY(m_prompts.m_infos[0].contains(QStringLiteral(u"tessora-reg")));
        CCountingSettingsFactory factory;
        // The frame is handed only the address, so the factory has to live as long as settings
        // commands are given.
        frame->SetSettingsDialogFactory(&factory);
        QVERIFY(frame->OnCommand(ID_SETTINGS));
        QCOMPARE(factory.m_nMade, 1);
        QCOMPARE(m_prompts.m_dialogs, QStringList{QStringLiteral(u"settings")});
        // The command given again while the dialog runs opens no second one; afterwards it
        // opens the dialog again.
        m_prompts.m_runModal = [&frame](QDialog&) {
            // Runs while the outer command is still inside its modal dialog. The count of 2 after
            // it, and not 3, shows that the inner call made no dialog.
            frame->OnCommand(ID_SETTINGS);
            return int(QDialog::Rejected);
        };
        QVERIFY(frame->OnCommand(ID_SETTINGS));
        QCOMPARE(factory.m_nMade, 2);
        // Without this the next command would run the nested call again; with it, the count of 3
        // shows that the block ended together with the dialog.
        m_prompts.m_runModal = nullptr;
        QVERIFY(frame->OnCommand(ID_SETTINGS));
        QCOMPARE(factory.m_nMade, 3);
        m_prompts.m_dialogs.clear();
        QVERIFY(frame->OnCommand(ID_HELP_INDEX));
        QCOMPARE(m_prompts.m_opened.size(), 1);
        QVERIFY2(m_prompts.m_opened[0].endsWith(QStringLiteral(u"user-guide.html")),
                 qPrintable(m_prompts.m_opened[0]));
        // The checks on the box run only inside the callback, so this flag proves that the box was
        // opened at all.
        bool shown = false;
        m_prompts.m_runModal = [&shown](QDialog& box) {
            shown = true;
            // QCOMPARE and QVERIFY leave with a plain return, which does not fit a callback that
            // returns an int; the inner function without a result gives them a place to return
            // from. A failed check is still recorded for the test.
            [&box] {
                QCOMPARE(box.windowTitle(), T(u"ﾊﾞｰｼﾞｮﾝ情報(Tessora)"));
                // The text is found by its object name, which is the control's number written as a
                // string.
                auto* text = box.findChild<QLabel*>(QStringLiteral(u"1015"));
                QVERIFY(text != nullptr);
                QCOMPARE(text->text(), T(u"Tessora Version 0.6β"));
            }();
            return int(QDialog::Accepted);
        };
        QVERIFY(frame->OnCommand(ID_APP_ABOUT));
        QVERIFY(shown);
        QVERIFY(m_prompts.m_errors.empty());
    }
};

// Supplies a main function with a QApplication, which widgets need, and runs the private slots as
// tests. The included moc file is required because the class with Q_OBJECT is defined in a source
// file.
QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
