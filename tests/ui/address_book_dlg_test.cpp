// The address book editor: what it shows of the stored book, where new entries go, that the
// edits of one entry stay with it, deleting, and what OK and Cancel leave in the store (also
// when the store refuses the write).
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sqlite3.h>

#include <memory>
#include <string>

#include "core/mailers/normal_mailer.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "fakes/fake_services.h"
#include "fakes/settings_page_harness.h"
#include "fakes/ui_prompts_fake.h"
#include "platform/sqlite_settings_store.h"
#include "ui/dialogs/address_book_dlg.h"
#include "ui/dialogs/address_tree_items.h"
#include "ui/images/tree_images.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// Every entry below AddressBook, one line each: "path: Title/Type[/Address]", in store order.
void DumpBook(const CSettingsKey& key, const QString& path, QStringList& out) {
    for (DWORD i = 0; i < key.GetSubKeyCount(); ++i) {
        const CSettingsKey entry = key.OpenSubKeyAt(i);
        const QString name = path + SjisToQString(entry.GetName());
        std::string title, type, address;
        const bool hasAddress = entry.GetString("Address", address, "");
        entry.GetString("Title", title, "");
        entry.GetString("Type", type, "");
        out << name + u": "_s + SjisToQString(title) + u'/' + SjisToQString(type) +
                   (hasAddress ? u'/' + SjisToQString(address) : QString());
        DumpBook(entry, name + u'\\', out);
    }
}

QStringList StoredBook(ISettingsStore& store) {
    const CSettingsKey book = OpenProductKey(store).OpenSubKey("AddressBook", false);
    if (!book.IsOpen())
        return {u"(no AddressBook)"_s};
    QStringList out;
    DumpBook(book, QString(), out);
    return out;
}

void AddEntry(CSettingsKey& parent, const char* name, const char* title, const char* address) {
    CSettingsKey entry = parent.CreateSubKey(name);
    entry.SetString("Title", title);
    entry.SetString("Type", address ? "address" : "group");
    if (address)
        entry.SetString("Address", address);
}

// A stored book: A (x, y, with a final comma), group G holding B (z).
void StoreSampleBook(ISettingsStore& store) {
    CSettingsKey book = OpenProductKey(store).CreateSubKey("AddressBook");
    AddEntry(book, "Address0", "A", "x,y,");
    AddEntry(book, "Address1", "G", nullptr);
    CSettingsKey group = book.OpenSubKey("Address1", false);
    AddEntry(group, "Address0", "B", "z");
}

// The tree as text: "title" for an address, "title[...]" for the root and groups.
QString TreeText(const QTreeWidgetItem* item) {
    QString text = item->text(0);
    if (HasAddress(item))
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << TreeText(item->child(i));
    return text + u'[' + children.join(u", "_s) + u']';
}

QTreeWidgetItem* Find(QTreeWidget* tree, const QString& title) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Types `text` into the widget as a keyboard would, one character a key press (QTest's key
// clicks take Latin-1 only).
void TypeInto(QWidget* widget, const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &release);
    }
}

// What a screen reader says for a control.
QString SpokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// The editor over an adapter whose settings are `store`, opened.
struct Editor {
    explicit Editor(ISettingsStore& store)
        : mailer(fakes.Bundle(&store)), dlg(prompts) {
        dlg.m_pMailer = &mailer;
        dlg.OnInitDialog();
    }
    QTreeWidget* Tree() { return dlg.Tree(); }
    void Select(const QString& title) {
        QTreeWidgetItem* item = Find(dlg.Tree(), title);
        QVERIFY2(item != nullptr, qPrintable(title));
        dlg.Tree()->setCurrentItem(item);
    }
    // Types as a user does: into the focused field, so the tree follows the title.
    void TypeTitle(const QString& text) {
        dlg.TitleEdit()->selectAll();
        TypeInto(dlg.TitleEdit(), text);
    }
    void TypeAddressLines(const QStringList& lines) {
        dlg.AddressEdit()->selectAll();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(dlg.AddressEdit(), Qt::Key_Return);
            TypeInto(dlg.AddressEdit(), lines[i]);
        }
    }
    QString Text() { return TreeText(dlg.Tree()->topLevelItem(0)); }

    testing::FakeServices fakes;
    CNormalMailer mailer;
    CFakeUserPrompts prompts;
    CAddressBookDlg dlg;
};

}  // namespace

class AddressBookDlgTest : public QObject {
    Q_OBJECT
  private slots:
    // A new user builds the book of the layout example: A (x, y) and G holding B (z).
    void okStoresTheBookInItsLayout() {
        CMemorySettingsStore store;
        Editor e(store);
        QCOMPARE(e.Text(), u"ｱﾄﾞﾚｽ帳[]"_s);
        QTest::mouseClick(e.dlg.AddAddressButton(), Qt::LeftButton);
        QCOMPARE(e.dlg.TitleEdit()->text(), u"新規ｱﾄﾞﾚｽ"_s);
        e.TypeTitle(u"A"_s);
        e.TypeAddressLines({u"x"_s, u"y"_s, QString()});  // a final empty line adds nothing
        e.Select(u"ｱﾄﾞﾚｽ帳"_s);
        QTest::mouseClick(e.dlg.AddGroupButton(), Qt::LeftButton);
        QCOMPARE(e.dlg.TitleEdit()->text(), u"新規ｸﾞﾙｰﾌﾟ"_s);
        e.TypeTitle(u"G"_s);
        QTest::mouseClick(e.dlg.AddAddressButton(), Qt::LeftButton);  // into the group
        e.TypeTitle(u"B"_s);
        e.TypeAddressLines({u"z"_s});
        QCOMPARE(e.Text(), u"ｱﾄﾞﾚｽ帳[A, G[B]]"_s);

        e.dlg.accept();
        QCOMPARE(e.dlg.result(), int(QDialog::Accepted));
        QVERIFY(e.prompts.m_errors.empty());
        QCOMPARE(StoredBook(store), (QStringList{u"Address0: A/address/x,y"_s,
                                                 u"Address1: G/group"_s,
                                                 u"Address1\\Address0: B/address/z"_s}));
    }

    void opensTheStoredBook() {
        CMemorySettingsStore store;
        StoreSampleBook(store);
        Editor e(store);
        QCOMPARE(e.Text(), u"ｱﾄﾞﾚｽ帳[A, G[B]]"_s);
        QTreeWidgetItem* root = e.Tree()->topLevelItem(0);
        QCOMPARE(e.Tree()->currentItem(), root);
        QCOMPARE(root->data(0, kTreeImageRole).toInt(), int(kTreeImageClosedBook));
        QCOMPARE(Find(e.Tree(), u"G"_s)->data(0, kTreeImageRole).toInt(),
                 int(kTreeImageClosedBinder));
        QCOMPARE(Find(e.Tree(), u"A"_s)->data(0, kTreeImageRole).toInt(), int(kTreeImageSheet));
        // Expanding does not change the pictures in this dialog.
        Find(e.Tree(), u"G"_s)->setExpanded(true);
        QCOMPARE(Find(e.Tree(), u"G"_s)->data(0, kTreeImageRole).toInt(),
                 int(kTreeImageClosedBinder));

        // The stored "x,y," shows as two lines, without an empty last one.
        e.Select(u"A"_s);
        QCOMPARE(e.dlg.AddressEdit()->toPlainText(), u"x\ny"_s);
        QCOMPARE(e.dlg.TitleEdit()->text(), u"A"_s);
        QVERIFY(!e.dlg.AddressEdit()->isHidden());
        QVERIFY(!e.dlg.AddressLabel()->isHidden());
        e.Select(u"G"_s);
        QVERIFY(e.dlg.AddressEdit()->isHidden());
        QVERIFY(e.dlg.AddressLabel()->isHidden());
        // Only passing over A has taken its text in the stored form: the final comma goes.
        e.dlg.accept();
        QCOMPARE(StoredBook(store), (QStringList{u"Address0: A/address/x,y"_s,
                                                 u"Address1: G/group"_s,
                                                 u"Address1\\Address0: B/address/z"_s}));
    }

    void theRootCanBeNeitherRenamedNorDeleted() {
        CMemorySettingsStore store;
        StoreSampleBook(store);
        Editor e(store);
        QVERIFY(e.dlg.TitleEdit()->isReadOnly());
        QVERIFY(!e.dlg.DeleteButton()->isEnabled());
        QVERIFY(e.dlg.AddressEdit()->isHidden());
        QTest::keyClick(e.Tree(), Qt::Key_Delete);
        QVERIFY(e.prompts.m_questions.isEmpty());
        for (const QString& title : {u"A"_s, u"G"_s, u"B"_s}) {
            e.Select(title);
            QVERIFY(!e.dlg.TitleEdit()->isReadOnly());
            QVERIFY(e.dlg.DeleteButton()->isEnabled());
        }
        e.Select(u"ｱﾄﾞﾚｽ帳"_s);
        QVERIFY(e.dlg.TitleEdit()->isReadOnly());
        QVERIFY(!e.dlg.DeleteButton()->isEnabled());
    }

    void theTreeFollowsTheTitleWhileTyping() {
        CMemorySettingsStore store;
        StoreSampleBook(store);
        Editor e(store);
        e.Select(u"B"_s);
        QTreeWidgetItem* b = e.Tree()->currentItem();
        e.dlg.TitleEdit()->selectAll();
        TypeInto(e.dlg.TitleEdit(), u"山"_s);
        QCOMPARE(b->text(0), u"山"_s);
        TypeInto(e.dlg.TitleEdit(), u"田"_s);
        QCOMPARE(b->text(0), u"山田"_s);
    }

    // Typed text belongs to the entry it was typed for, whichever way the selection moves.
    void textTypedForAnEntryStaysWithIt() {
        CMemorySettingsStore store;
        StoreSampleBook(store);
        Editor e(store);
        e.Select(u"A"_s);
        e.TypeAddressLines({u"a1@example.jp"_s, u"a2@example.jp"_s});
        e.Select(u"B"_s);
        QCOMPARE(e.dlg.AddressEdit()->toPlainText(), u"z"_s);
        e.TypeAddressLines({u"b@example.jp"_s});
        e.TypeTitle(u"Bee"_s);
        e.Select(u"G"_s);
        QCOMPARE(e.dlg.TitleEdit()->text(), u"G"_s);
        e.Select(u"A"_s);
        QCOMPARE(e.dlg.AddressEdit()->toPlainText(), u"a1@example.jp\na2@example.jp"_s);
        e.Select(u"Bee"_s);
        QCOMPARE(e.dlg.AddressEdit()->toPlainText(), u"b@example.jp"_s);
        // Adding commits the entry selected before it, too.
        e.TypeAddressLines({u"b2@example.jp"_s});
        QTest::mouseClick(e.dlg.AddAddressButton(), Qt::LeftButton);
        QCOMPARE(e.dlg.AddressEdit()->toPlainText(), QString());
        e.dlg.accept();
        QCOMPARE(StoredBook(store), (QStringList{u"Address0: A/address/a1@example.jp,a2@example.jp"_s,
                                                 u"Address1: G/group"_s,
                                                 u"Address1\\Address0: Bee/address/b2@example.jp"_s,
                                                 u"Address1\\Address1: 新規ｱﾄﾞﾚｽ/address/"_s}));
    }

    void newEntriesGoWhereTheSelectionSays_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("tree");
        QTest::newRow("address at the root: beside it, at the end")
            << u"A"_s << false << u"ｱﾄﾞﾚｽ帳[A, G[B], C, 新規ｱﾄﾞﾚｽ]"_s;
        QTest::newRow("address in a group: beside it, at the end")
            << u"B"_s << false << u"ｱﾄﾞﾚｽ帳[A, G[B, 新規ｱﾄﾞﾚｽ], C]"_s;
        QTest::newRow("the root receives it")
            << u"ｱﾄﾞﾚｽ帳"_s << false << u"ｱﾄﾞﾚｽ帳[A, G[B], C, 新規ｱﾄﾞﾚｽ]"_s;
        QTest::newRow("a group receives it") << u"G"_s << false << u"ｱﾄﾞﾚｽ帳[A, G[B, 新規ｱﾄﾞﾚｽ], C]"_s;
        QTest::newRow("a group in a group nests")
            << u"G"_s << true << u"ｱﾄﾞﾚｽ帳[A, G[B, 新規ｸﾞﾙｰﾌﾟ[]], C]"_s;
        QTest::newRow("a group beside an address in a group")
            << u"B"_s << true << u"ｱﾄﾞﾚｽ帳[A, G[B, 新規ｸﾞﾙｰﾌﾟ[]], C]"_s;
    }
    void newEntriesGoWhereTheSelectionSays() {
        QFETCH(QString, selected);
        QFETCH(bool, group);
        QFETCH(QString, tree);
        CMemorySettingsStore store;
        StoreSampleBook(store);
        {
            CSettingsKey book = OpenProductKey(store).OpenSubKey("AddressBook", false);
            AddEntry(book, "Address2", "C", "c");
        }
        Editor e(store);
        e.Select(selected);
        QTest::mouseClick(group ? e.dlg.AddGroupButton() : e.dlg.AddAddressButton(),
                          Qt::LeftButton);
        QCOMPARE(e.Text(), tree);
        QTreeWidgetItem* added = e.Tree()->currentItem();
        QCOMPARE(added->text(0), group ? u"新規ｸﾞﾙｰﾌﾟ"_s : u"新規ｱﾄﾞﾚｽ"_s);
        QCOMPARE(added->data(0, kTreeImageRole).toInt(),
                 int(group ? kTreeImageClosedBinder : kTreeImageSheet));
        QCOMPARE(HasAddress(added), !group);
    }

    void deleteAsksNamingTheEntryAndRemovesItWhole() {
        CMemorySettingsStore store;
        StoreSampleBook(store);
        Editor e(store);
        // No: nothing goes.
        e.Select(u"G"_s);
        e.prompts.m_yesNo = {false};
        QTest::mouseClick(e.dlg.DeleteButton(), Qt::LeftButton);
        QCOMPARE(e.prompts.m_questions.size(), 1);
        QVERIFY(e.prompts.m_questions[0].contains(u"ｸﾞﾙｰﾌﾟ「G」"_s));
        QVERIFY(e.prompts.m_questions[0].contains(u"1 件"_s));
        QCOMPARE(e.Text(), u"ｱﾄﾞﾚｽ帳[A, G[B]]"_s);

        // Yes on an address with the Delete key; the selection moves to the next entry.
        e.Select(u"A"_s);
        e.TypeTitle(u"Ay"_s);  // the pending rename is what the question names
        e.prompts.m_yesNo = {true};
        QTest::keyClick(e.Tree(), Qt::Key_Delete);
        QCOMPARE(e.prompts.m_questions.last(), u"ｱﾄﾞﾚｽ「Ay」を削除しますか？"_s);
        QCOMPARE(e.Text(), u"ｱﾄﾞﾚｽ帳[G[B]]"_s);
        QCOMPARE(e.Tree()->currentItem()->text(0), u"G"_s);

        // A group goes with everything in it; the last entry leaves the root selected.
        e.prompts.m_yesNo = {true};
        QTest::mouseClick(e.dlg.DeleteButton(), Qt::LeftButton);
        QCOMPARE(e.Text(), u"ｱﾄﾞﾚｽ帳[]"_s);
        QCOMPARE(e.Tree()->currentItem(), e.Tree()->topLevelItem(0));
        QVERIFY(!e.dlg.DeleteButton()->isEnabled());

        // OK with an empty book leaves AddressBook present and empty.
        e.dlg.accept();
        QCOMPARE(e.dlg.result(), int(QDialog::Accepted));
        QCOMPARE(StoredBook(store), QStringList());
    }

    void cancelWritesNothing() {
        CMemorySettingsStore store;
        StoreSampleBook(store);
        const QStringList before = StoredBook(store);
        Editor e(store);
        e.Select(u"A"_s);
        e.TypeTitle(u"changed"_s);
        e.TypeAddressLines({u"changed@example.jp"_s});
        QTest::mouseClick(e.dlg.AddGroupButton(), Qt::LeftButton);
        e.dlg.reject();
        QCOMPARE(e.dlg.result(), int(QDialog::Rejected));
        QCOMPARE(StoredBook(store), before);

        // Run as the settings page runs it, cancelled with Escape.
        CMemorySettingsStore empty;
        Editor f(empty);
        f.prompts.m_runModal = [&f](QDialog& dialog) {
            QTest::mouseClick(f.dlg.AddAddressButton(), Qt::LeftButton);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        };
        QCOMPARE(f.dlg.DoModal(), int(QDialog::Rejected));
        QCOMPARE(f.prompts.m_dialogs, QStringList{u"144"_s});
        QCOMPARE(StoredBook(empty), QStringList{u"(no AddressBook)"_s});
    }

    // The store refuses the write (its commit fails, as on a full disk): the old book stays
    // complete, the user is told and the dialog stays open with the edits; a second OK stores.
    void aRefusedStoreKeepsTheOldBookAndTheDialog() {
        CMemorySettingsStore store;
        StoreSampleBook(store);
        const QStringList before = StoredBook(store);
        Editor e(store);
        e.Select(u"B"_s);
        e.TypeTitle(u"New"_s);
        store.SetFailCommits(true);
        e.dlg.accept();
        store.SetFailCommits(false);
        QVERIFY(e.dlg.result() != int(QDialog::Accepted));
        QCOMPARE(e.prompts.m_errors.size(), size_t(1));
        QVERIFY(e.prompts.m_errors[0].headline.contains(u"ｱﾄﾞﾚｽ帳を保存できませんでした"_s));
        QCOMPARE(StoredBook(store), before);
        QCOMPARE(e.Text(), u"ｱﾄﾞﾚｽ帳[A, G[New]]"_s);
        e.dlg.accept();
        QCOMPARE(e.dlg.result(), int(QDialog::Accepted));
        QCOMPARE(StoredBook(store).last(), u"Address1\\Address0: New/address/z"_s);
    }

    // On the program's own store, with another program holding it past the wait: the same.
    void aStoreLockedByAnotherProgramKeepsTheOldBook() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path = QFile::encodeName(dir.filePath(u"settings.db"_s)).toStdString();
        CSqliteSettingsStore store(path, 200);
        QVERIFY(store.LastError().empty());
        StoreSampleBook(store);
        const QStringList before = StoredBook(store);
        Editor e(store);
        e.Select(u"A"_s);
        e.TypeAddressLines({u"q@example.jp"_s});

        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        e.dlg.accept();
        QVERIFY(e.dlg.result() != int(QDialog::Accepted));
        QCOMPARE(e.prompts.m_errors.size(), size_t(1));
        QVERIFY2(!e.prompts.m_errors[0].osReason.isEmpty(),
                 qPrintable(e.prompts.m_errors[0].headline));
        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        QCOMPARE(StoredBook(store), before);
        QCOMPARE(e.dlg.AddressEdit()->toPlainText(), u"q@example.jp"_s);

        e.dlg.accept();
        QCOMPARE(e.dlg.result(), int(QDialog::Accepted));
        QCOMPARE(StoredBook(store).first(), u"Address0: A/address/q@example.jp"_s);
    }

    // A store that cannot be opened at all: the editor says so, shows an empty book, and OK
    // tells again and stays open instead of closing as if the book were stored.
    void aStoreThatCannotBeOpenedIsTold() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path =
            QFile::encodeName(dir.filePath(u"missing/folder/settings.db"_s)).toStdString();
        CSqliteSettingsStore store(path, 200);
        QVERIFY(!store.IsUsable());
        Editor e(store);
        QCOMPARE(e.prompts.m_errors.size(), size_t(1));
        QVERIFY(e.prompts.m_errors[0].headline.contains(u"ｱﾄﾞﾚｽ帳を読み込めませんでした"_s));
        QVERIFY(!e.prompts.m_errors[0].osReason.isEmpty());
        QCOMPARE(e.Text(), u"ｱﾄﾞﾚｽ帳[]"_s);
        QTest::mouseClick(e.dlg.AddAddressButton(), Qt::LeftButton);
        e.dlg.accept();
        QVERIFY(e.dlg.result() != int(QDialog::Accepted));
        QCOMPARE(e.prompts.m_errors.size(), size_t(2));
        QVERIFY(e.prompts.m_errors[1].headline.contains(u"ｱﾄﾞﾚｽ帳を保存できませんでした"_s));
        QCOMPARE(e.Text(), u"ｱﾄﾞﾚｽ帳[新規ｱﾄﾞﾚｽ]"_s);
    }

    // A character Shift_JIS has no code for is kept as typed while the selection moves, and OK
    // names it and stores nothing.
    void textShiftJisCannotHoldIsKeptAndRefused() {
        CMemorySettingsStore store;
        StoreSampleBook(store);
        const QStringList before = StoredBook(store);
        Editor e(store);
        e.Select(u"A"_s);
        e.TypeAddressLines({u"x"_s, u"한@example.jp"_s});
        e.Select(u"B"_s);
        e.Select(u"A"_s);
        QCOMPARE(e.dlg.AddressEdit()->toPlainText(), u"x\n한@example.jp"_s);
        e.Select(u"B"_s);
        e.dlg.accept();
        QVERIFY(e.dlg.result() != int(QDialog::Accepted));
        QCOMPARE(e.prompts.m_errors.size(), size_t(1));
        QVERIFY(e.prompts.m_errors[0].headline.contains(u"ｱﾄﾞﾚｽ"_s));
        QVERIFY(e.prompts.m_errors[0].headline.contains(u"한"_s));
        QCOMPARE(e.Tree()->currentItem()->text(0), u"A"_s);
        QCOMPARE(StoredBook(store), before);

        // Mended, it stores.
        e.TypeAddressLines({u"x"_s, u"h@example.jp"_s});
        e.Select(u"G"_s);
        e.TypeTitle(u"G\u00A9\U0001F600"_s);  // © is in no Shift_JIS table either
        e.dlg.accept();
        QCOMPARE(e.prompts.m_errors.size(), size_t(2));
        QVERIFY(e.prompts.m_errors[1].headline.contains(u"ﾀｲﾄﾙ"_s));
        e.TypeTitle(u"G"_s);
        e.dlg.accept();
        QCOMPARE(e.dlg.result(), int(QDialog::Accepted));
        QCOMPARE(StoredBook(store).first(), u"Address0: A/address/x,h@example.jp"_s);
    }

    void everyControlHasItsJapaneseName() {
        CMemorySettingsStore store;
        StoreSampleBook(store);
        Editor e(store);
        e.Select(u"A"_s);
        e.dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.dlg));
        QCOMPARE(e.dlg.windowTitle(), u"ｱﾄﾞﾚｽ帳編集"_s);
        QCOMPARE(e.dlg.objectName(), u"144"_s);
        const struct {
            QWidget* control;
            QString name;
        } expected[] = {
            {e.Tree(), u"登録ｱﾄﾞﾚｽ"_s},
            {e.dlg.AddAddressButton(), u"ｱﾄﾞﾚｽ追加"_s},
            {e.dlg.AddGroupButton(), u"ｸﾞﾙｰﾌﾟ追加"_s},
            {e.dlg.DeleteButton(), u"削除"_s},
            {e.dlg.TitleEdit(), u"ﾀｲﾄﾙ"_s},
            {e.dlg.AddressEdit(), u"ｱﾄﾞﾚｽ"_s},
            {e.dlg.findChild<QPushButton*>(u"1"_s), u"OK"_s},
            {e.dlg.findChild<QPushButton*>(u"2"_s), u"ｷｬﾝｾﾙ"_s},
        };
        for (const auto& row : expected) {
            QVERIFY(row.control != nullptr);
            QCOMPARE(SpokenName(row.control), row.name);
        }
        for (QWidget* control : e.dlg.findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(control) != nullptr || control->focusPolicy() == Qt::NoFocus ||
                !control->isVisibleTo(&e.dlg) || control->parentWidget() != &e.dlg)
                continue;
            QVERIFY2(!SpokenName(control).isEmpty(), qPrintable(control->objectName()));
        }
        QVERIFY(e.dlg.findChild<QPushButton*>(u"1"_s)->isDefault());
        e.dlg.hide();
    }
};

QTEST_MAIN(AddressBookDlgTest)
#include "address_book_dlg_test.moc"
