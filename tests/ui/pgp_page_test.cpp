// The PGP settings page: what it shows for an empty store, the rule that the PGPtray path and
// its button follow the check box, the browse dialog, what OK writes, and a page never shown.
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "fakes/settings_page_harness.h"
#include "fakes/ui_prompts_fake.h"
#include "fakes/ui_widget_helpers.h"
#include "ui/settings_ui/pgp_page.h"

using namespace tessora;
using namespace tessora::testing;
using namespace Qt::StringLiterals;

namespace {

// A check box or radio button reacts to presses on its indicator and label, and a layout can
// stretch the widget well beyond them. The default centre point could then miss, so the click
// lands 4 pixels from the left edge at half height.
void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

}  // namespace

// Each test builds its own store, prompts and sheet, so no test depends on another's values. The
// unchecked casts from ShowPage() hold because the factory lambda makes nothing but a CPGPPage.
class PGPPageTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyStoreShowsDefaultsAndOkWritesThem() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        // Declared before the sheet because the lambda and the page take it by reference; locals
        // are destroyed in reverse order, so it outlives both.
        CPageSheet sheet([&] { return new CPGPPage(prompts); });
        auto* page = static_cast<CPGPPage*>(sheet.ShowPage());
        QVERIFY(page->Jis()->isChecked());
        QVERIFY(!page->Sjis()->isChecked());
        QVERIFY(!page->PGPtrayCheck()->isChecked());
        QVERIFY(!page->PGPtrayPath()->isEnabled());
        QVERIFY(!page->BrowseButton()->isEnabled());
        QVERIFY(page->PGPtrayPath()->text().isEmpty());
        QVERIFY(page->ClearClipboard()->isChecked());
        // Showing writes nothing.
        QCOMPARE(DumpStore(store), QStringList{u"\\"_s});
        // OK is pressed with no edit made, so the values compared next come from the defaults on
        // screen.
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        // The whole dump is compared, so an extra value, a missing one or a changed order fails as
        // well. The path is written as an empty string even though its field is disabled.
        QCOMPARE(DumpStore(store),
                 (QStringList{u"\\"_s, u"\\KanjiCode=0"_s, u"\\PGPClearClipBord=1"_s,
                              u"\\PGPtrayCheck=0"_s, u"\\PGPtrayPath=\"\""_s}));
        QVERIFY(prompts.m_errors.empty());
    }

    // Starts from the opposite state to the empty store: box ticked, a path stored and KanjiCode
    // 1. Unticking must disable the path without clearing it, and OK must store that path next to
    // PGPtrayCheck=0.
    void checkBoxRuleKeepsAndStoresThePath() {
        CScopedMemoryStore store;
        {
            // The block closes this key before the sheet is built, so the page finds the values
            // already in the store when it loads.
            CSettingsRootKey root = store.Root();
            WriteSetting(root, kPGPtrayCheck, 1);
            WriteSetting(root, kPGPtrayPath, "/usr/bin/pgptray");
            WriteSetting(root, kKanjiCode, 1);
        }
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CPGPPage(prompts); });
        auto* page = static_cast<CPGPPage*>(sheet.ShowPage());
        QVERIFY(page->Sjis()->isChecked());
        QVERIFY(page->PGPtrayPath()->isEnabled());
        QVERIFY(page->BrowseButton()->isEnabled());

        Click(page->PGPtrayCheck());
        QVERIFY(!page->PGPtrayPath()->isEnabled());
        QVERIFY(!page->BrowseButton()->isEnabled());
        // The disabled field keeps its text; if unticking cleared it, the stored path checked
        // below would be lost.
        QCOMPARE(page->PGPtrayPath()->text(), u"/usr/bin/pgptray"_s);
        QVERIFY(sheet.ApplyButton()->isEnabled());
        // Moves the choice away from the seeded 1, so KanjiCode=0 in the dump proves that OK
        // replaced a stored value.
        Click(page->Jis());
        sheet.accept();
        const QStringList values = DumpStore(store);
        QVERIFY(values.contains(u"\\PGPtrayCheck=0"_s));
        QVERIFY(values.contains(u"\\PGPtrayPath=\"/usr/bin/pgptray\""_s));
        QVERIFY(values.contains(u"\\KanjiCode=0"_s));

        // The sheet object still exists after accept(), so the page can be clicked again. This
        // covers the other direction of the rule: ticking enables both controls.
        Click(page->PGPtrayCheck());
        QVERIFY(page->PGPtrayPath()->isEnabled());
        QVERIFY(page->BrowseButton()->isEnabled());
    }

    void browseTakesTheChosenFileOrChangesNothing() {
        CScopedMemoryStore store;
        // The box has to start ticked, since otherwise the path field would be disabled and could
        // not be typed into.
        CSettingsRootKey(store.Root()).SetDWord(kPGPtrayCheck.name, 1);
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CPGPPage(prompts); });
        auto* page = static_cast<CPGPPage*>(sheet.ShowPage());
        TypeText(*page->PGPtrayPath(), u"/opt/pgp/old"_s);
        // Applying the typed path clears the modified flag. Without this step the IsModified()
        // checks below would see the typing instead of the effect of browsing.
        sheet.OnApplyNow();
        QVERIFY(!page->IsModified());

        QStringList filters;
        QString selectedFilter;
        // The fake hands the file dialog to this handler instead of waiting for a user, and the
        // returned code counts as the dialog's result. The filters are copied out because they can
        // be read only while the dialog exists.
        prompts.m_runModal = As<QFileDialog>([&](QFileDialog& dialog) {
            filters = dialog.nameFilters();
            selectedFilter = dialog.selectedNameFilter();
            return int(QDialog::Rejected);
        });
        page->OnBrowse();
        QCOMPARE(filters, (QStringList{u"実行ﾌｧｲﾙ (*.exe)"_s, u"全てのﾌｧｲﾙ (*)"_s}));
        // The all-files filter is the one preselected although it is second in the list.
        QCOMPARE(selectedFilter, u"全てのﾌｧｲﾙ (*)"_s);
        QCOMPARE(page->PGPtrayPath()->text(), u"/opt/pgp/old"_s);
        QVERIFY(!page->IsModified());

        // Replaces the rejecting handler. This time a file is selected before Accepted is
        // returned, so the path must change and the page must count as modified.
        prompts.m_runModal = As<QFileDialog>([&](QFileDialog& dialog) {
            dialog.selectFile(u"/opt/pgp/pgptray"_s);
            return int(QDialog::Accepted);
        });
        page->OnBrowse();
        QCOMPARE(page->PGPtrayPath()->text(), u"/opt/pgp/pgptray"_s);
        QVERIFY(page->IsModified());
        QVERIFY(sheet.ApplyButton()->isEnabled());
    }

    void neverShownWritesNothing() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CPGPPage(prompts); });
        // The sheet is initialised but ShowPage() is not called. OK still succeeds, and the store
        // keeps just its root line, whereas a page that was shown writes four values even when
        // untouched.
        sheet.OnInitDialog();
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(DumpStore(store), QStringList{u"\\"_s});
    }

    void failedCommitStoresNothingAndSaysSo() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CPGPPage(prompts); });
        auto* page = static_cast<CPGPPage*>(sheet.ShowPage());
        Click(page->Sjis());
        // Set after the page is shown and edited, so the failure hits the apply step and not the
        // load.
        store.Store().SetFailCommits(true);
        QVERIFY(!sheet.OnApplyNow());
        QCOMPARE(prompts.m_errors.size(), size_t(1));
        store.Store().SetFailCommits(false);
        QCOMPARE(DumpStore(store), QStringList{u"\\"_s});
        // A failed apply must not reload the page from the store, which would bring back the
        // default Jis and lose the edit.
        QVERIFY(page->Sjis()->isChecked());
        // The choice is kept, so OK stores it once the store works again.
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QVERIFY(DumpStore(store).contains(u"\\KanjiCode=1"_s));
    }

    void everyControlHasAnAccessibleName() {
        CScopedMemoryStore store;
        CFakeUserPrompts prompts;
        CPageSheet sheet([&] { return new CPGPPage(prompts); });
        CTreeSheetPage* page = sheet.ShowPage();
        // Passes only if the helper finds no unnamed control on the shown page.
        QCOMPARE(UnnamedControls(*page), QStringList());
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here; without it
// the members Q_OBJECT declares would have no definition at link time.
QTEST_MAIN(PGPPageTest)
#include "pgp_page_test.moc"
