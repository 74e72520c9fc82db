// The other-settings page: the defaults, that showing it leaves Position missing and OK
// creates it, the rule that the folder and its button follow the check box, the folder
// chooser, the length the editor can read back, and a page never shown.
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "fakes/settings_page_harness.h"
#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "ui/settings_ui/other_page.h"

using namespace tessora;
using namespace tessora::testing;
using namespace Qt::StringLiterals;

namespace {

// Clicks 4 pixels from the left edge at half height. A check box answers only over its indicator
// and label, so in a wide page the default click at the widget's centre could miss it.
void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

}  // namespace

// The tests share no state: each makes its own store, then prompts, then a sheet whose factory
// builds the page with those prompts. Locals are destroyed in reverse, so sheet and page go before
// the prompts they refer to. DumpStore lists the store as a whole, so an extra value fails a
// comparison just as a missing one does.
class OtherPageTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyStoreShowsDefaultsAndOnlyOkCreatesPosition() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CEtcPage(prompts); });
        auto* page = static_cast<CEtcPage*>(sheet.ShowPage());
        QCOMPARE(page->TempPath()->text(), u".\\"_s);
        QVERIFY(!page->TempPath()->isEnabled());
        QVERIFY(!page->BrowseButton()->isEnabled());
        QVERIFY(!page->ReserveTempPath()->isChecked());
        QVERIFY(!page->UndeleteTemp()->isChecked());
        QVERIFY(!page->SavePosition()->isChecked());
        // The root line alone: the defaults on display did not come from the store, and looking
        // for them has created neither values nor the Position key.
        QCOMPARE(DumpStore(store), QStringList{u"\\"_s});
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        // OK writes each setting even when it still has its default. The extra parentheses keep
        // the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(DumpStore(store),
                 (QStringList{u"\\"_s, u"\\ReserveTempPath=0"_s, u"\\TempPath=\".\\\""_s,
                              u"\\UndeleteTemp=0"_s, u"\\Position\\"_s,
                              u"\\Position\\SavePosition=0"_s}));
    }

    void checkBoxRuleKeepsAndStoresTheFolder() {
        CScopedMemoryStore store;
        {
            CSettingsRootKey root = store.Root();
            WriteSetting(root, kReserveTempPath, 1);
            WriteSetting(root, kTempPath, "/var/tmp/mail");
            CSettingsKey position = root.CreateSubKey(kPositionKey);
            WriteSetting(position, kSavePosition, 1);
        }
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CEtcPage(prompts); });
        auto* page = static_cast<CEtcPage*>(sheet.ShowPage());
        QVERIFY(page->SavePosition()->isChecked());
        QVERIFY(page->TempPath()->isEnabled());
        // Turns ReserveTempPath from 1 to 0. The edit is disabled but keeps its text, so the store
        // below still has /var/tmp/mail beside ReserveTempPath=0.
        Click(page->ReserveTempPath());
        QVERIFY(!page->TempPath()->isEnabled());
        QVERIFY(!page->BrowseButton()->isEnabled());
        QVERIFY(sheet.ApplyButton()->isEnabled());
        Click(page->UndeleteTemp());
        Click(page->SavePosition());
        sheet.accept();
        QCOMPARE(DumpStore(store),
                 (QStringList{u"\\"_s, u"\\ReserveTempPath=0"_s, u"\\TempPath=\"/var/tmp/mail\""_s,
                              u"\\UndeleteTemp=1"_s, u"\\Position\\"_s,
                              u"\\Position\\SavePosition=0"_s}));
    }

    void browseStartsInTheTypedFolderAndTakesTheChosenOne() {
        CScopedMemoryStore store;
        CSettingsRootKey(store.Root()).SetDWord(kReserveTempPath.name, 1);
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CEtcPage(prompts); });
        auto* page = static_cast<CEtcPage*>(sheet.ShowPage());
        const QString start = QDir::tempPath();
        TypeText(*page->TempPath(), start);
        // Applying clears the modified mark, so the IsModified checks below tell what OnBrowse did
        // and not what the typing did.
        sheet.OnApplyNow();
        QString seen;
        prompts.m_runModal = As<QFileDialog>([&](QFileDialog& dialog) {
            seen = dialog.directory().absolutePath();
            return int(QDialog::Rejected);
        });
        page->OnBrowse();
        // The expected path is canonical because the temporary folder may be a link; the edit
        // itself keeps the name as typed after a cancelled dialog.
        QCOMPARE(seen, QDir(start).canonicalPath());
        QCOMPARE(page->TempPath()->text(), start);
        QVERIFY(!page->IsModified());

        const QString current = QDir::currentPath();
        prompts.m_runModal = As<QFileDialog>([&](QFileDialog& dialog) {
            dialog.setDirectory(u"/"_s);
            return int(QDialog::Accepted);
        });
        page->OnBrowse();
        QCOMPARE(page->TempPath()->text(), u"/"_s);
        QVERIFY(page->IsModified());
        // Choosing a folder must leave the process's current directory alone, or relative names
        // elsewhere would change their meaning.
        QCOMPARE(QDir::currentPath(), current);
    }

    void aFolderTooLongToReadBackIsRefused() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CEtcPage(prompts); });
        auto* page = static_cast<CEtcPage*>(sheet.ShowPage());
        // The editor reads TempPath into a buffer of kTempPathBufferSize bytes with its zero.
        const int longest = int(kTempPathBufferSize) - 1;
        // One letter a is one byte, so this text fills the whole buffer and leaves no room for the
        // zero. One letter fewer fits and is the longest value accepted.
        page->TempPath()->setText(QString(longest + 1, u'a'));
        QVERIFY(!sheet.OnApplyNow());
        QCOMPARE(prompts.m_errors.size(), size_t(1));
        QCOMPARE(DumpStore(store), QStringList{u"\\"_s});
        page->TempPath()->setText(QString(longest, u'a'));
        QVERIFY(sheet.OnApplyNow());
        QCOMPARE(prompts.m_errors.size(), size_t(1));
        QVERIFY(DumpStore(store).contains(u"\\TempPath=\""_s + QString(longest, u'a') + u'"'));
    }

    void neverShownWritesNothing() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CEtcPage(prompts); });
        // Starts the sheet without ShowPage. OK must still succeed but, unlike after the page was
        // shown, write no defaults.
        sheet.OnInitDialog();
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(DumpStore(store), QStringList{u"\\"_s});
    }

    void everyControlHasAnAccessibleName() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CEtcPage(prompts); });
        CTreeSheetPage* page = sheet.ShowPage();
        QCOMPARE(UnnamedControls(*page), QStringList());
    }
};

QTEST_MAIN(OtherPageTest)
#include "other_page_test.moc"
