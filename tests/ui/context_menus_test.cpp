// The context menus of the body and of the To and Cc fields: IDs in step with the text lists,
// greying, and what a choice inserts.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/mailers/address_menu.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "ui/editor/address_edit.h"
#include "ui/editor/body_context_menu.h"
#include "ui/editor/header_edit.h"
#include "ui/editor/menu_ids.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// An own book of: address A, group G with B and C (three addresses, IDs 10000..10002).
bool FillBook(AddressMenu& menu, std::vector<std::string>& addresses, unsigned int& nextId) {
    AppendAddressItem(menu, addresses, nextId, "A", "a@example.jp");
    // A group takes no ID of its own, so B gets 10001 right after A's 10000. Its entries have to
    // go into the returned menu, not into the outer one.
    AddressMenu& group = menu.AppendPopup("G");
    AppendAddressItem(group, addresses, nextId, "B", "b@example.jp");
    // Two addresses in one item are one text and one ID, 10002, so the book fills three places in
    // the list and not four.
    AppendAddressItem(group, addresses, nextId, "C", "c1@example.jp,c2@example.jp");
    return true;
}
// True without entries is an existing but empty book, which the body menu shows as an empty
// submenu. NoBook returns false, and the submenu is left out.
bool FillEmptyBook(AddressMenu&, std::vector<std::string>&, unsigned int&) {
    return true;
}
bool NoBook(AddressMenu&, std::vector<std::string>&, unsigned int&) {
    return false;
}

// Their IDs follow the last address: after the three from FillBook, Home is 10003 and Docs 10004.
const std::vector<RegisteredUrl> kUrls = {{"Home", "https://example.jp/"},
                                          {"Docs", "https://example.jp/docs"}};

// One line per action, depth-first: "text|id|enabled", submenus as "[title" ... "]".
QStringList Describe(const QMenu& menu) {
    QStringList lines;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines.append(u"-"_s);
        } else if (action->menu() != nullptr) {
            lines.append(u"["_s + action->text());
            // The recursion puts the submenu's lines between its brackets, so a nested group shows
            // as a nested pair.
            lines.append(Describe(*action->menu()));
            lines.append(u"]"_s);
        } else {
            lines.append(u"%1|%2|%3"_s.arg(action->text())
                             .arg(action->data().toInt())
                             .arg(action->isEnabled() ? 1 : 0));
        }
    }
    return lines;
}

// Searches depth-first and skips the entries that open a submenu, since only their contents carry
// commands. Gives nullptr when the ID is not found; the tests use the result unchecked, so they
// ask only for IDs the menu holds.
QAction* FindAction(const QMenu& menu, int id) {
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            if (QAction* found = FindAction(*action->menu(), id)) {
                return found;
            }
        } else if (CommandIdOf(action) == id) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

// Building a menu fills a list of texts and numbers the matching actions from 10000, and a later
// choice is turned back into text through that same list. The tests therefore keep menu and list
// together: each build starts the list afresh, and an ID means something only with the list of its
// own build. The body functions are handed the list by the caller, while CAddressEdit keeps its
// own in m_addresses.
class ContextMenusTest : public QObject {
    Q_OBJECT
  private slots:
    void bodyMenuNumbersAddressesThenUrls() {
        std::vector<std::string> texts;
        BodyMenuState state;
        // Selection and clipboard text enable cut, copy and paste. The PGP flags stay at their
        // defaults, which is why the last three expected lines end in 0.
        state.bHasSelection = true;
        state.bClipboardHasText = true;
        auto menu = BuildBodyContextMenu(FillBook, kUrls, state, texts);
        QCOMPARE(Describe(*menu),
                 (QStringList{u"[ｱﾄﾞﾚｽ帳から挿入"_s, u"A|10000|1"_s, u"[G"_s, u"B|10001|1"_s,
                              u"C|10002|1"_s, u"]"_s, u"]"_s, u"[URLを挿入"_s, u"Home|10003|1"_s,
                              u"Docs|10004|1"_s, u"]"_s, u"-"_s, u"切り取り|57635|1"_s,
                              u"ｺﾋﾟ-|57634|1"_s, u"貼り付け|57637|1"_s, u"-"_s, u"暗号化|32774|0"_s,
                              u"署名|32772|0"_s, u"暗号化+署名|32773|0"_s}));
        // Three addresses and two URLs; submenus, separators and fixed commands add nothing to the
        // list.
        QCOMPARE(texts.size(), size_t(5));
        // The last ID inserts the second URL, exactly as stored.
        const BodyMenuChoice last = ResolveBodyMenuChoice(10004, texts);
        // 10004 - 10000 = 4, the last of the five texts. value() throws when there is no text, so
        // a wrong ID fails the test here.
        QCOMPARE(last.insertText.value(), std::string("https://example.jp/docs"));
        // A group's several addresses are inserted as their list.
        QCOMPARE(ResolveBodyMenuChoice(10002, texts).insertText.value(),
                 std::string("c1@example.jp,c2@example.jp"));
        // No entry, or a command that is not an insertion: nothing to insert.
        QVERIFY(!ResolveBodyMenuChoice(10005, texts).insertText.has_value());
        // The command comes back unchanged and without text, so the caller can tell it from an
        // insertion and run it as an ordinary edit command.
        const BodyMenuChoice cut = ResolveBodyMenuChoice(ID_EDIT_CUT, texts);
        QCOMPARE(cut.nCommand, int(ID_EDIT_CUT));
        QVERIFY(!cut.insertText.has_value());
    }

    void registeredUrlsFromStore() {
        CMemorySettingsStore store;
        {
            // The inner block closes these keys before the list is read again through a newly
            // opened root.
            CSettingsRootKey root(store, "Vask", "Tessora");
            QVERIFY(ReadRegisteredUrls(root).empty());  // no URL key
            // The key is not made by reading.
            QVERIFY(!root.OpenSubKey("URL", false).IsOpen());
            CSettingsKey list = root.CreateSubKey("URL");
            CSettingsKey first = list.CreateSubKey("URL0");
            first.SetString("Title", "Home");
            first.SetString("URL", "https://example.jp/");
            // This entry has no Title on purpose, to show that it is still listed.
            list.CreateSubKey("URL1").SetString("URL", "https://example.jp/untitled");
        }
        CSettingsRootKey root(store, "Vask", "Tessora");
        const std::vector<RegisteredUrl> urls = ReadRegisteredUrls(root);
        QCOMPARE(urls.size(), size_t(2));
        QCOMPARE(urls[0].strTitle, std::string("Home"));
        QCOMPARE(urls[0].strUrl, std::string("https://example.jp/"));
        QCOMPARE(urls[1].strTitle, std::string());  // a missing Title reads as empty
        QCOMPARE(urls[1].strUrl, std::string("https://example.jp/untitled"));
    }

    void bodyMenuAddressSubmenuPresence_data() {
        QTest::addColumn<int>("book");  // 0 none, 1 empty, 2 filled
        QTest::addColumn<QStringList>("head");
        QTest::newRow("no book: left out") << 0 << QStringList{u"[URLを挿入"_s, u"]"_s};
        QTest::newRow("empty book: empty submenu")
            << 1 << QStringList{u"[ｱﾄﾞﾚｽ帳から挿入"_s, u"]"_s, u"[URLを挿入"_s, u"]"_s};
    }
    void bodyMenuAddressSubmenuPresence() {
        QFETCH(int, book);
        QFETCH(QStringList, head);
        std::vector<std::string> texts;
        const AddressMenuFiller fill = book == 0 ? AddressMenuFiller(NoBook) : FillEmptyBook;
        auto menu = BuildBodyContextMenu(fill, {}, BodyMenuState{}, texts);
        // Only the beginning is compared, because the fixed commands that follow do not depend on
        // the book.
        QCOMPARE(Describe(*menu).mid(0, head.size()), head);
        // Neither a missing nor an empty book gives a text, and the URL list passed in is empty as
        // well.
        QVERIFY(texts.empty());
        // With nothing selected and no clipboard text: cut, copy and paste greyed.
        for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
            QVERIFY(!FindAction(*menu, id)->isEnabled());
        }
    }

    void bodyMenuPgpItemsFollowFlags() {
        std::vector<std::string> texts;
        BodyMenuState state;
        state.bSignEnabled = true;
        auto menu = BuildBodyContextMenu(NoBook, {}, state, texts);
        // Signing alone opens only its own item: encrypting stays grey, and so does the combined
        // command, which includes encryption.
        QVERIFY(!FindAction(*menu, ID_PGP_ENCRYPT)->isEnabled());
        QVERIFY(FindAction(*menu, ID_PGP_SIGN)->isEnabled());
        QVERIFY(!FindAction(*menu, ID_PGP_ENCRYPT_SIGN)->isEnabled());
    }

    void bodyMenuRebuiltHoldsOnlyItsOwnTexts() {
        std::vector<std::string> texts;
        // The returned menu is dropped at once; the test needs only the texts, which live in the
        // caller's list.
        BuildBodyContextMenu(FillBook, kUrls, BodyMenuState{}, texts);
        QCOMPARE(texts.size(), size_t(5));
        BuildBodyContextMenu(NoBook, {kUrls[1]}, BodyMenuState{}, texts);
        // The second build has to empty the list first, otherwise this would hold six texts
        // instead of one.
        QCOMPARE(texts, std::vector<std::string>{"https://example.jp/docs"});
        // ID 10000 was address A after the first build and is the URL now, so a choice must be
        // resolved with the texts of the menu it was made in.
        QCOMPARE(ResolveBodyMenuChoice(10000, texts).insertText.value(),
                 std::string("https://example.jp/docs"));
    }

    void bodyInsertionReplacesSelectionExactly() {
        std::vector<std::string> texts;
        BuildBodyContextMenu(FillBook, kUrls, BodyMenuState{}, texts);
        QPlainTextEdit body;
        body.setPlainText(u"Dear NAME,\nthanks"_s);
        QTextCursor cursor = body.textCursor();
        // "Dear " takes positions 0 to 4, so NAME starts at 5, and the position after its last
        // letter is 9.
        cursor.setPosition(5);
        cursor.setPosition(9, QTextCursor::KeepAnchor);  // "NAME"
        body.setTextCursor(cursor);
        // The 27 inserted characters replace NAME and leave the caret behind them at 5 + 27 = 32,
        // before the comma, which is where the next insertion starts.
        QVERIFY(ApplyBodyMenuInsertion(body, ResolveBodyMenuChoice(10002, texts)));
        QCOMPARE(body.toPlainText(), u"Dear c1@example.jp,c2@example.jp,\nthanks"_s);
        // Without a selection the text goes in at the caret; nothing for a plain command.
        QVERIFY(ApplyBodyMenuInsertion(body, ResolveBodyMenuChoice(10003, texts)));
        // The URL follows the addresses directly: the body gets the stored text with no separator
        // added.
        QCOMPARE(body.toPlainText(),
                 u"Dear c1@example.jp,c2@example.jphttps://example.jp/,\nthanks"_s);
        QVERIFY(!ApplyBodyMenuInsertion(body, ResolveBodyMenuChoice(ID_EDIT_CUT, texts)));
        // With five texts the last valid ID is 10004, so 10099 has no entry and the call reports
        // that nothing was inserted.
        QVERIFY(!ApplyBodyMenuInsertion(body, ResolveBodyMenuChoice(10099, texts)));
    }

    void addressEditMenuItemsAndGreying() {
        // The clipboard is shared by the whole application, so it is cleared to make the greyed
        // paste item independent of earlier contents.
        QApplication::clipboard()->clear();
        CAddressEdit edit;
        edit.SetAddressMenuFiller(FillBook);
        auto menu = edit.BuildContextMenu();
        QCOMPARE(Describe(*menu),
                 (QStringList{u"A|10000|1"_s, u"[G"_s, u"B|10001|1"_s, u"C|10002|1"_s, u"]"_s,
                              u"-"_s, u"元に戻す|57643|0"_s, u"-"_s, u"切り取り|57635|0"_s,
                              u"ｺﾋﾟｰ|57634|0"_s, u"貼り付け|57637|0"_s, u"すべて選択|57642|1"_s}));
        // The field keeps the texts itself, because OnCommand later receives only an ID.
        QCOMPARE(edit.m_addresses.size(), size_t(3));

        // After typing and selecting: undo, cut and copy open up; text on the clipboard
        // opens paste.
        QTest::keyClicks(&edit, u"typed"_s);
        edit.selectAll();
        QApplication::clipboard()->setText(u"clip"_s);
        // The items are greyed when the menu is built, so the new state shows only in a new menu.
        menu = edit.BuildContextMenu();
        for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
            QVERIFY2(FindAction(*menu, id)->isEnabled(), qPrintable(QString::number(id)));
        }
    }

    void addressEditWithoutBookKeepsEditItems() {
        CAddressEdit edit;
        edit.SetAddressMenuFiller(NoBook);
        auto menu = edit.BuildContextMenu();
        QCOMPARE(Describe(*menu).first(), u"-"_s);
        // Separator, undo, separator, cut, copy, paste and select all: the separator that would
        // follow the addresses stays even without any.
        QCOMPARE(Describe(*menu).size(), 7);
    }

    void addressInsertionAppendsWithBareComma_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty field") << QString() << 10000 << u"a@example.jp"_s;
        QTest::newRow("after a, b") << u"x, y"_s << 10001 << u"x, y,b@example.jp"_s;
        QTest::newRow("group entry") << u"x"_s << 10002 << u"x,c1@example.jp,c2@example.jp"_s;
        // The book has three texts, 10000 to 10002, so 10003 is the first ID past the end.
        QTest::newRow("no such entry") << u"x"_s << 10003 << u"x"_s;
    }
    void addressInsertionAppendsWithBareComma() {
        QFETCH(QString, before);
        QFETCH(int, id);
        QFETCH(QString, after);
        CAddressEdit edit;
        edit.SetAddressMenuFiller(FillBook);
        edit.setText(before);
        edit.setCursorPosition(0);  // the caret position does not matter
        // setText() resets the modified flag, so a flag set later can come only from the
        // insertion.
        QVERIFY(!edit.isModified());
        QSignalSpy inserted(&edit, &CAddressEdit::addressInserted);
        // Building the menu fills m_addresses, and without it OnCommand would have no text for the
        // ID.
        auto menu = edit.BuildContextMenu();
        // True even for the ID without an entry: it counts as handled, but the text, the modified
        // flag and the signal stay untouched.
        QVERIFY(edit.OnCommand(id));
        QCOMPARE(edit.text(), after);
        const bool changed = before != after;
        QCOMPARE(edit.isModified(), changed);
        QCOMPARE(inserted.count(), changed ? 1 : 0);
        if (changed) {
            // The list is emptied after an insertion, so the next one needs a newly built menu.
            QVERIFY(edit.m_addresses.empty());
        }
    }

    void editCommandsOnHeaderFields() {
        CHeaderEdit edit;
        edit.setText(u"hello"_s);
        QVERIFY(edit.OnCommand(ID_EDIT_SELECT_ALL));
        QCOMPARE(edit.selectedText(), u"hello"_s);
        QVERIFY(edit.OnCommand(ID_EDIT_COPY));
        QCOMPARE(QApplication::clipboard()->text(), u"hello"_s);
        // Copy and cut use the selection made above, and cut leaves the same word on the clipboard
        // for the paste that follows.
        QVERIFY(edit.OnCommand(ID_EDIT_CUT));
        QVERIFY(edit.text().isEmpty());
        QVERIFY(edit.OnCommand(ID_EDIT_PASTE));
        QCOMPARE(edit.text(), u"hello"_s);
        // PGP commands do not belong to a header field; false tells the caller that the command
        // was not handled.
        QVERIFY(!edit.OnCommand(ID_PGP_SIGN));
    }

    void pastedLineBreaksBecomeBlanks() {
        // A header field is one line of the file: a pasted line break must not split it.
        CHeaderEdit edit;
        // The first break is a CR LF pair and has to become one blank, not two; the second is a
        // single LF.
        QApplication::clipboard()->setText(u"first\r\nsecond\nthird"_s);
        edit.OnCommand(ID_EDIT_PASTE);
        QCOMPARE(edit.text(), u"first second third"_s);
    }
};

// Supplies the QApplication that the menus, the edit fields and the clipboard need.
QTEST_MAIN(ContextMenusTest)
#include "context_menus_test.moc"
