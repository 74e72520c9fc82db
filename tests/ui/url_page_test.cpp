// The URL settings page: loading in the store's order, the current row and the buttons it
// enables, add and edit through the entry dialog, the delete question, in-place editing of a
// title, renumbering on OK in one unit of work, and a page never shown.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "fakes/settings_page_harness.h"
#include "fakes/ui_prompts_fake.h"
#include "ui/dialogs/url_entry_dialog.h"
#include "ui/settings_ui/url_page.h"

using namespace tessora;
using namespace tessora::testing;
using namespace Qt::StringLiterals;

namespace {

// Answers the entry dialog from a queue and records what it was opened with.
class CFakeUrlEntry : public IUrlEntryDialog {
  public:
    // With bOk false the answer stands for Cancel and the two texts are not used.
    struct Answer {
        bool bOk;
        QString title;
        QString url;
    };
    // Notes what it was opened with before looking for an answer, so an opening that the test did
    // not expect still shows up in m_opened. An empty queue counts as Cancel, and on Cancel the
    // caller's texts are left untouched, as the real dialog does.
    bool EditUrl(QWidget*, QString& title, QString& url) override {
        m_opened << title + u'|' + url;
        if (m_answers.empty())
            return false;
        // A copy and not a reference, because the erase on the next line would leave a reference
        // pointing at the wrong answer or at nothing.
        const Answer answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        if (answer.bOk) {
            title = answer.title;
            url = answer.url;
        }
        return answer.bOk;
    }
    std::vector<Answer> m_answers;
    QStringList m_opened;
};

void StoreRows(CScopedMemoryStore& store, const QStringList& titles) {
    CSettingsKey list = store.Root().CreateSubKey(kUrlKey.name);
    for (int i = 0; i < titles.size(); ++i) {
        CSettingsKey entry = list.CreateSubKey(EntryKeyName(kUrlKey, size_t(i)));
        // Texts are kept in the store as Shift_JIS, so they are converted here and back again in
        // StoredRows().
        WriteSetting(entry, kUrlEntryTitle, QStringToSjis(titles[i]));
        WriteSetting(entry, kUrlEntryUrl, QStringToSjis(u"https://example.jp/"_s + titles[i]));
    }
}

QStringList Rows(const QTreeWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        rows << list.topLevelItem(i)->text(0) + u'|' + list.topLevelItem(i)->text(1);
    return rows;
}

// The stored list as "name:title|url" in the store's order.
QStringList StoredRows(CScopedMemoryStore& store) {
    QStringList rows;
    const CSettingsKey list = store.Root().OpenSubKey(kUrlKey.name, false);
    // Follows the store's enumeration, which puts URL10 before URL2. That equals the numeric order
    // only up to ten rows, so the test with twelve rows looks its entries up by name instead.
    for (DWORD i = 0; i < list.GetSubKeyCount(); ++i) {
        const CSettingsKey entry = list.OpenSubKeyAt(i);
        // The key name is part of the result so that a gap or an old number left behind after a
        // delete becomes visible.
        rows << SjisToQString(entry.GetName()) + u':' +
                    SjisToQString(ReadSetting(entry, kUrlEntryTitle)) + u'|' +
                    SjisToQString(ReadSetting(entry, kUrlEntryUrl));
    }
    return rows;
}

// Sets the list's current row, which is what Edit and Delete act on; it does not move the keyboard
// focus.
void Focus(CURLPage& page, int row) {
    page.List()->setCurrentItem(page.List()->topLevelItem(row));
}

}  // namespace

// In each test the store, the prompts and the entry dialog are declared before the sheet. The page
// factory captures the fakes by reference, and locals are destroyed in reverse order, so the sheet
// and its page go first.
class URLPageTest : public QObject {
    Q_OBJECT
  private slots:
    void noUrlKeyGivesAnEmptyListAndOkCreatesTheKey() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CFakeUrlEntry entry;
        CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
        auto* page = static_cast<CURLPage*>(sheet.ShowPage());
        QCOMPARE(page->List()->topLevelItemCount(), 0);
        // -1 stands for no current row, the state in which Edit and Delete are disabled.
        QCOMPARE(page->Current(), -1);
        QVERIFY(!page->EditButton()->isEnabled());
        QVERIFY(!page->DeleteButton()->isEnabled());
        QCOMPARE(page->List()->headerItem()->text(0), u"ﾀｲﾄﾙ"_s);
        QCOMPARE(page->List()->headerItem()->text(1), u"URL"_s);
        // Only the root is there: showing the page reads the store and must not create the key.
        QCOMPARE(DumpStore(store), QStringList{u"\\"_s});
        // Edit and Delete without a current row do nothing.
        page->OnEdit();
        page->OnDelete();
        // The buttons are disabled, but the handlers were called directly here, so they have to
        // check for a current row themselves.
        QVERIFY(entry.m_opened.isEmpty());
        QVERIFY(prompts.m_questions.isEmpty());
        sheet.accept();
        // OK writes the list even when it is empty, which leaves a URL key without entries.
        QCOMPARE(DumpStore(store), (QStringList{u"\\"_s, u"\\URL\\"_s}));
    }

    void deleteAsksAndOkRenumbers() {
        CScopedMemoryStore store;
        StoreRows(store, {u"会社"_s, u"b"_s, u"c"_s});
        CFakeUserPrompts prompts;
        CFakeUrlEntry entry;
        CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
        auto* page = static_cast<CURLPage*>(sheet.ShowPage());
        QCOMPARE(Rows(*page->List()),
                 (QStringList{u"会社|https://example.jp/会社"_s, u"b|https://example.jp/b"_s,
                              u"c|https://example.jp/c"_s}));
        Focus(*page, 0);
        QCOMPARE(page->Current(), 0);
        QVERIFY(page->EditButton()->isEnabled());
        QVERIFY(page->DeleteButton()->isEnabled());

        // Answers are used up in order: No for the first click, Yes for the second.
        prompts.m_yesNo = {false, true};
        QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
        // The question carries the title of the current row, so the user sees what is about to go.
        QCOMPARE(prompts.m_questions, QStringList{u"会社 を削除します"_s});
        QCOMPARE(page->List()->topLevelItemCount(), 3);
        // A refused delete is not a change, so Apply has no reason to become enabled.
        QVERIFY(!page->IsModified());

        QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
        QCOMPARE(page->List()->topLevelItemCount(), 2);
        // An item view by itself moves on to a neighbour when its current row is removed. The page
        // ends up with none, so pressing Delete again cannot take the next row by accident.
        QCOMPARE(page->Current(), -1);
        QVERIFY(!page->EditButton()->isEnabled());
        QVERIFY(!page->DeleteButton()->isEnabled());
        QVERIFY(sheet.ApplyButton()->isEnabled());
        // Nothing is written before OK.
        QCOMPARE(StoredRows(store).size(), 3);

        // The rows left are b and c, so row 1 is now c, as the question further down confirms.
        Focus(*page, 1);
        QVERIFY(page->DeleteButton()->isEnabled());
        // The Delete key in the list asks the same question.
        sheet.show();
        // The list can take the keyboard focus only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        page->List()->setFocus();
        // Answers No, so c stays in the list and is still there to be renumbered.
        prompts.m_yesNo = {false};
        QTest::keyClick(page->List(), Qt::Key_Delete);
        QCOMPARE(prompts.m_questions.last(), u"c を削除します"_s);
        QCOMPARE(page->List()->topLevelItemCount(), 2);
        sheet.accept();
        // What was URL1 and URL2 is now URL0 and URL1, and no third key remains from the old list.
        QCOMPARE(StoredRows(store),
                 (QStringList{u"URL0:b|https://example.jp/b"_s, u"URL1:c|https://example.jp/c"_s}));
    }

    void addAndEditGoThroughTheEntryDialog() {
        CScopedMemoryStore store;
        StoreRows(store, {u"a"_s});
        CFakeUserPrompts prompts;
        CFakeUrlEntry entry;
        CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
        auto* page = static_cast<CURLPage*>(sheet.ShowPage());

        // The first opening is cancelled and the second one accepted, so a single queue covers
        // both outcomes of Add.
        entry.m_answers = {{false, {}, {}}, {true, u"新"_s, u"https://new.example/"_s}};
        page->OnAdd();
        QCOMPARE(page->List()->topLevelItemCount(), 1);
        QVERIFY(!page->IsModified());
        page->OnAdd();
        // Add opens the dialog with both texts empty, which leaves just the bar, once for each
        // call.
        QCOMPARE(entry.m_opened, (QStringList{u"|"_s, u"|"_s}));
        QCOMPARE(Rows(*page->List()).last(), u"新|https://new.example/"_s);
        // The new row does not become current.
        QCOMPARE(page->Current(), -1);
        QVERIFY(page->IsModified());

        // The empty URL is deliberate: the page takes over what the dialog returns without
        // checking it.
        entry.m_answers = {{true, u"A"_s, u""_s}};
        Focus(*page, 0);
        QTest::mouseClick(page->EditButton(), Qt::LeftButton);
        // Edit, unlike Add, hands the row's present texts to the dialog.
        QCOMPARE(entry.m_opened.last(), u"a|https://example.jp/a"_s);
        sheet.accept();
        // The edited row keeps its place and number, and the added one follows it. The empty URL
        // is stored as an empty value, so nothing stands after the bar.
        QCOMPARE(StoredRows(store), (QStringList{u"URL0:A|"_s, u"URL1:新|https://new.example/"_s}));
    }

    void theTitleIsEditedInPlaceAndTheUrlIsNot() {
        CScopedMemoryStore store;
        StoreRows(store, {u"a"_s, u"b"_s});
        CFakeUserPrompts prompts;
        CFakeUrlEntry entry;
        CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
        auto* page = static_cast<CURLPage*>(sheet.ShowPage());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTreeWidgetItem* item = page->List()->topLevelItem(1);

        // Column 1 is the URL. An in-place editor would appear as a line edit inside the viewport,
        // so finding none means the request was turned down.
        page->List()->editItem(item, 1);
        QVERIFY(page->List()->viewport()->findChild<QLineEdit*>() == nullptr);

        page->List()->setCurrentItem(item, 0);
        page->List()->editItem(item, 0);
        // The list creates its editor as a child of the viewport, and this is the only way to
        // reach it from outside.
        auto* editor = page->List()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        TypeText(*editor, u"ビー"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        // The list commits the edit from its event loop.
        QCoreApplication::processEvents();
        QCOMPARE(Rows(*page->List()).last(), u"ビー|https://example.jp/b"_s);
        QVERIFY(page->IsModified());
        sheet.accept();
        // The typed title went into the store while the URL beside it stayed as loaded, still
        // ending in the old title.
        QCOMPARE(StoredRows(store).last(), u"URL1:ビー|https://example.jp/b"_s);
    }

    void moreThanTenRowsComeBackInTheirOrderAndOkKeepsIt() {
        CScopedMemoryStore store;
        QStringList titles;
        // Twelve rows give the names URL0 to URL11. With ten or fewer, all numbers have one digit
        // and text order would hide a wrong sort.
        for (int i = 0; i < 12; ++i)
            titles << QString::number(i);
        StoreRows(store, titles);
        CFakeUserPrompts prompts;
        CFakeUrlEntry entry;
        CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
        auto* page = static_cast<CURLPage*>(sheet.ShowPage());
        QStringList shown;
        for (int i = 0; i < page->List()->topLevelItemCount(); ++i)
            shown << page->List()->topLevelItem(i)->text(0);
        // Shown by number, though URL10 and URL11 enumerate before URL2.
        const QStringList order{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s,  u"5"_s,
                                u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s};
        QCOMPARE(shown, order);
        sheet.accept();
        // The entries are opened by name, since going through them in the store's order would give
        // URL10 third.
        const CSettingsKey list = store.Root().OpenSubKey(kUrlKey.name, false);
        for (int i = 0; i < order.size(); ++i) {
            const CSettingsKey row = list.OpenSubKey(EntryKeyName(kUrlKey, size_t(i)), false);
            QCOMPARE(SjisToQString(ReadSetting(row, kUrlEntryTitle)), order[i]);
        }
    }

    void aFailedApplyKeepsTheOldList() {
        CScopedMemoryStore store;
        StoreRows(store, {u"a"_s, u"b"_s});
        const QStringList before = StoredRows(store);
        CFakeUserPrompts prompts;
        CFakeUrlEntry entry;
        CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
        auto* page = static_cast<CURLPage*>(sheet.ShowPage());
        Focus(*page, 0);
        QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);

        // OK replaces the list as a whole, so when the commit fails both old rows must still be
        // there and not an empty or half-written key.
        store.Store().SetFailCommits(true);
        QVERIFY(!sheet.OnApplyNow());
        // Switched off again so that the next refusal can come only from the title.
        store.Store().SetFailCommits(false);
        QCOMPARE(StoredRows(store), before);

        // A title Shift_JIS cannot hold is named and nothing is replaced.
        page->List()->topLevelItem(0)->setText(0, u"\U0001F600"_s);
        QVERIFY(!sheet.OnApplyNow());
        QCOMPARE(StoredRows(store), before);
        // One error for the failed commit and one for the title, so entry 1 is the message about
        // the title.
        QCOMPARE(prompts.m_errors.size(), size_t(2));
        QVERIFY(prompts.m_errors[1].headline.contains(u"ﾀｲﾄﾙ"_s));
        // The row with the title that cannot be stored is made current, so the user is taken to
        // what needs changing.
        QCOMPARE(page->Current(), 0);
    }

    void neverShownOrCancelledLeavesTheKey() {
        CScopedMemoryStore store;
        StoreRows(store, {u"a"_s, u"b"_s});
        // Takes the whole store and not just the URL rows, so a stray key written elsewhere would
        // be caught too.
        const QStringList before = DumpStore(store);
        CFakeUserPrompts prompts;
        CFakeUrlEntry entry;
        {
            CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
            // Without ShowPage() the URL page is not shown, and OK must then succeed without
            // loading or rewriting its key.
            sheet.OnInitDialog();
            sheet.accept();
            QCOMPARE(sheet.result(), int(QDialog::Accepted));
        }
        QCOMPARE(DumpStore(store), before);
        {
            CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
            auto* page = static_cast<CURLPage*>(sheet.ShowPage());
            Focus(*page, 0);
            // Changes the list only. The sheet is then cancelled, and since rows reach the store
            // only on OK or Apply, the dump stays the same.
            page->OnDelete();
            sheet.reject();
        }
        QCOMPARE(DumpStore(store), before);
    }

    void theRealEntryDialogAddsAndEditsRows() {
        // The page drives CUrlDlg (dialog 140): what is typed there lands in the row, and
        // Cancel leaves the row as it was.
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CUrlEntryDialog entry(prompts);
        CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
        auto* page = static_cast<CURLPage*>(sheet.ShowPage());
        // Captured by reference in the handler below, so these are the texts it types into the
        // dialog.
        QString title = u"地図"_s;
        QString url = u"https://example.jp/map"_s;
        QStringList shown;
        prompts.m_runModal = [&](QDialog& dialog) {
            auto* t = dialog.findChild<QLineEdit*>(u"1051"_s);
            auto* u = dialog.findChild<QLineEdit*>(u"1052"_s);
            // If the fields are not found, the handler answers Cancel, and the test then fails on
            // a comparison instead of crashing on a null pointer.
            if (t == nullptr || u == nullptr)
                return int(QDialog::Rejected);
            shown << t->text() + u'|' + u->text();
            t->setText(title);
            u->setText(url);
            dialog.accept();
            return dialog.result();
        };
        page->OnAdd();
        QCOMPARE(prompts.m_dialogs, QStringList{u"140"_s});
        // The real dialog opened with two empty fields, just as the fake recorded for Add.
        QCOMPARE(shown, QStringList{u"|"_s});
        QCOMPARE(page->List()->topLevelItemCount(), 1);
        QCOMPARE(page->List()->topLevelItem(0)->text(0), u"地図"_s);
        QCOMPARE(page->List()->topLevelItem(0)->text(1), u"https://example.jp/map"_s);
        QVERIFY(page->IsModified());

        Focus(*page, 0);
        // Replaces the first handler. This one types a new title and then reports Rejected without
        // calling accept(), as if the user had cancelled after typing.
        prompts.m_runModal = [&](QDialog& dialog) {
            shown << dialog.findChild<QLineEdit*>(u"1051"_s)->text() + u'|' +
                         dialog.findChild<QLineEdit*>(u"1052"_s)->text();
            dialog.findChild<QLineEdit*>(u"1051"_s)->setText(u"変えた"_s);
            return int(QDialog::Rejected);
        };
        page->OnEdit();
        QCOMPARE(shown.last(), u"地図|https://example.jp/map"_s);
        // The typed title was dropped with the dialog, so the row still shows the one that Add
        // gave it.
        QCOMPARE(page->List()->topLevelItem(0)->text(0), u"地図"_s);
    }

    void everyControlHasAnAccessibleName() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CFakeUrlEntry entry;
        CPageSheet sheet([&] { return new CURLPage(prompts, entry); });
        CTreeSheetPage* page = sheet.ShowPage();
        // Compared with an empty list instead of being tested for emptiness, so a failure can show
        // what the list holds.
        QCOMPARE(UnnamedControls(*page), QStringList());
        QCOMPARE(page->findChild<QTreeWidget*>(u"1049"_s)->accessibleName(),
                 u"登録されているURL"_s);
    }
};

QTEST_MAIN(URLPageTest)
#include "url_page_test.moc"
