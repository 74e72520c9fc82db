// The reply settings page: the defaults it shows, the Reply key it creates when shown, what OK
// writes, that a page never shown writes nothing, and how store failures are told.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "fakes/settings_page_harness.h"
#include "fakes/ui_prompts_fake.h"
#include "ui/settings_ui/reply_page.h"

using namespace tessora;
using namespace tessora::testing;
using namespace Qt::StringLiterals;

// Unlike a page that writes only on OK, this one already changes the store when shown, by creating
// the Reply key. The tests therefore take care when they dump the store: before or after
// ShowPage() gives different results.
class ReplyPageTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyStoreShowsDefaultsAndShowingCreatesReply() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        {
            // The inner block destroys the sheet before the store is dumped, so a write made while
            // closing would show up too.
            CPageSheet sheet([&] { return new CReplyPage(prompts); });
            auto* page = static_cast<CReplyPage*>(sheet.ShowPage());
            QCOMPARE(page->QuoteMark()->text(), u">"_s);
            QVERIFY(page->RemoveMLTitle()->isChecked());
            QVERIFY(page->AddRe()->isChecked());
            QVERIFY(!page->QuoteHeader()->isChecked());
            QVERIFY(!page->ReplyFrom()->isChecked());
            // Filling in defaults and creating the key do not count as an edit.
            QVERIFY(!page->IsModified());
            sheet.reject();
        }
        // Cancel keeps the key that showing created, and nothing else.
        QCOMPARE(DumpStore(store), (QStringList{u"\\"_s, u"\\Reply\\"_s}));
        QVERIFY(prompts.m_errors.empty());
    }

    // QTest calls this first and then runs okWritesAllFiveAsShown once per row. The column names
    // must match the QFETCH names there.
    void okWritesAllFiveAsShown_data() {
        // A null string means "leave the field alone", while an empty but non-null one means
        // "clear it"; the test tells them apart with isNull().
        QTest::addColumn<QString>("quoteMark");
        QTest::addColumn<bool>("tickQuoteHeader");
        QTest::addColumn<QStringList>("expected");
        // Untouched values are written too, with what the page showed (the stored ones).
        QTest::newRow("untouched")
            << QString() << false
            << QStringList{u"\\Reply\\AddRe=0"_s, u"\\Reply\\QuoteHeader=0"_s,
                           u"\\Reply\\QuoteMark=\"| \""_s, u"\\Reply\\RemoveMLTitle=1"_s,
                           u"\\Reply\\ReplyFrom=1"_s};
        // An emptied quote mark is stored empty; no default is put back.
        QTest::newRow("emptied mark, header ticked")
            << u""_s << true
            << QStringList{u"\\Reply\\AddRe=0"_s, u"\\Reply\\QuoteHeader=1"_s,
                           u"\\Reply\\QuoteMark=\"\""_s, u"\\Reply\\RemoveMLTitle=1"_s,
                           u"\\Reply\\ReplyFrom=1"_s};
        // A full-width mark must come back from the store exactly as typed.
        QTest::newRow("japanese mark")
            << u"＞"_s << false
            << QStringList{u"\\Reply\\AddRe=0"_s, u"\\Reply\\QuoteHeader=0"_s,
                           u"\\Reply\\QuoteMark=\"＞\""_s, u"\\Reply\\RemoveMLTitle=1"_s,
                           u"\\Reply\\ReplyFrom=1"_s};
    }
    void okWritesAllFiveAsShown() {
        QFETCH(QString, quoteMark);
        QFETCH(bool, tickQuoteHeader);
        QFETCH(QStringList, expected);
        CScopedMemoryStore store;
        {
            // AddRe, ReplyFrom and the mark are seeded with values that differ from the defaults,
            // so showing defaults by mistake would fail. RemoveMLTitle and QuoteHeader are left
            // out, and so OK writes their defaults, 1 and 0. The space at the end of "| " must
            // survive loading and saving.
            CSettingsKey reply = store.Root().CreateSubKey(kReplyKey);
            WriteSetting(reply, kAddRe, 0);
            WriteSetting(reply, kReplyFrom, 1);
            WriteSetting(reply, kQuoteMark, "| ");
        }
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CReplyPage(prompts); });
        auto* page = static_cast<CReplyPage*>(sheet.ShowPage());
        QVERIFY(!page->AddRe()->isChecked());
        QVERIFY(page->ReplyFrom()->isChecked());
        QCOMPARE(page->QuoteMark()->text(), u"| "_s);
        // isNull() and not isEmpty(): the "emptied mark" row passes u""_s, which is empty but not
        // null, and must still go through the typing step.
        if (!quoteMark.isNull()) {
            TypeText(*page->QuoteMark(), quoteMark);
            QVERIFY(sheet.ApplyButton()->isEnabled());
        }
        if (tickQuoteHeader) {
            // Clicks near the left edge, where the indicator is, because the centre of a stretched
            // check box may lie outside its clickable part.
            QTest::mouseClick(page->QuoteHeader(), Qt::LeftButton, {},
                              QPoint(4, page->QuoteHeader()->height() / 2));
            QVERIFY(page->QuoteHeader()->isChecked());
            QVERIFY(sheet.ApplyButton()->isEnabled());
        }
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        // Keeps the lines with "=", which are the values, and drops the lines for the keys
        // themselves. The expected lists then need to name just the five values.
        QStringList values = DumpStore(store).filter(u"="_s);
        QCOMPARE(values, expected);
        QVERIFY(prompts.m_errors.empty());
    }

    void neverShownWritesNothing() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        // Taken before the sheet exists, so the comparison also proves that initialising the sheet
        // without showing the page does not create the Reply key.
        const QStringList before = DumpStore(store);
        CPageSheet sheet([&] { return new CReplyPage(prompts); });
        sheet.OnInitDialog();
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(DumpStore(store), before);
    }

    void refusedTextAndFailedCommitStoreNothingAndSaySo() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CReplyPage(prompts); });
        auto* page = static_cast<CReplyPage*>(sheet.ShowPage());
        // Taken after ShowPage(), since showing creates the Reply key; an earlier dump would
        // differ even if nothing was stored.
        const QStringList before = DumpStore(store);

        // A quote mark Shift_JIS cannot hold is refused by name before anything is written.
        page->QuoteMark()->setText(u"\U0001F600"_s);
        QVERIFY(!sheet.OnApplyNow());
        QCOMPARE(prompts.m_errors.size(), size_t(1));
        // The headline has to name the field, so the user knows which entry to correct.
        QVERIFY(prompts.m_errors[0].headline.contains(u"引用記号"_s));
        QCOMPARE(DumpStore(store), before);

        // A store that cannot commit: the message, the sheet stays open, the store unchanged.
        page->QuoteMark()->setText(u"#"_s);
        store.Store().SetFailCommits(true);
        sheet.accept();
        // accept() must leave the sheet open when the apply fails, as closing would throw the edit
        // away.
        QVERIFY(sheet.result() != int(QDialog::Accepted));
        // Messages accumulate in the fake: the refusal is entry 0, so the commit failure is entry
        // 1.
        QCOMPARE(prompts.m_errors.size(), size_t(2));
        QCOMPARE(prompts.m_errors[1].headline,
                 u"設定を保存できませんでした。変更は保存されていません。"_s);
        // Commits work again from here on, which lets the second OK below succeed with the same
        // edit.
        store.Store().SetFailCommits(false);
        QCOMPARE(DumpStore(store), before);
        // The edit is kept, so a later OK stores it.
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QVERIFY(DumpStore(store).contains(u"\\Reply\\QuoteMark=\"#\""_s));
    }

    void failedLoadShowsDefaultsWithAMessage() {
        CScopedMemoryStore store;
        // Set before the page is shown, because showing creates the Reply key and that needs a
        // commit. The load then fails, and the page falls back to its defaults.
        store.Store().SetFailCommits(true);
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CReplyPage(prompts); });
        auto* page = static_cast<CReplyPage*>(sheet.ShowPage());
        QCOMPARE(page->QuoteMark()->text(), u">"_s);
        // One message for the whole load, not one per setting.
        QCOMPARE(prompts.m_errors.size(), size_t(1));
        QCOMPARE(prompts.m_errors[0].headline,
                 u"設定を読み込めませんでした。既定の値を表示します。"_s);
    }

    void everyControlHasAnAccessibleName() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CReplyPage(prompts); });
        CTreeSheetPage* page = sheet.ShowPage();
        QCOMPARE(UnnamedControls(*page), QStringList());
        // The field is looked up by its object name, and its accessible name must be the same 引用記号
        // that the refusal message uses.
        QCOMPARE(page->findChild<QLineEdit*>(u"1045"_s)->accessibleName(), u"引用記号"_s);
    }
};

QTEST_MAIN(ReplyPageTest)
#include "reply_page_test.moc"
