// The settings sheet and its mailer page: the category tree and caption line, the four adapters
// of the mailer page, and what OK, Apply and Cancel leave in the store and in the holder.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/mailers/mailer.h"
#include "core/mailers/mailer_holder.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/reg_export.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_services.h"
#include "fakes/ui_prompts_fake.h"
#include "platform/sqlite_settings_store.h"
#include "ui/settings_ui/mailer_page.h"
#include "ui/settings_ui/settings_sheet.h"
#include "ui/settings_ui/settings_sheet_factory.h"
#include "ui/settings_ui/sheet_mailer_user.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// A store, the adapters' services on it, the holder with the stored mailer current, prompts.
struct Fixture {
    // Members are built in this order and destroyed in reverse. The holder is given the services
    // bundle and the address of the store, so both have to stay above it.
    CMemorySettingsStore store;
    testing::FakeServices fakes;
    CMailerHolder holder{fakes.Bundle(&store)};
    CFakeUserPrompts prompts;

    // Kept apart from construction so that a test can first put a mailer kind or paths into the
    // store. Values seeded after this call are not in the adapter the holder has already made
    // current.
    void Prepare() { holder.ReplaceFromSettings(); }

    void SetMailerType(DWORD kind) {
        CSettingsKey root = OpenProductKey(store);
        root.SetDWord(kMailerType.name, kind);
    }
    void SetString(const char* key, const char* name, const char* value) {
        CSettingsKey root = OpenProductKey(store);
        root.CreateSubKey(key).SetString(name, value);
    }
    // A value that is not stored comes back as "<missing>" rather than as an empty string.
    // firstShowPerMailer needs the difference: for Denshin8 it expects an empty second path, and
    // that passes only if OK really wrote one.
    std::string GetString(const char* key, const char* name) {
        const CSettingsKey root = OpenProductKey(store);
        std::string value = "<missing>";
        root.OpenSubKey(key, false).GetString(name, value, "<missing>");
        return value;
    }
    // Falls back to 0xFFFF when no kind is stored, so an absent value can be told from a stored
    // zero.
    DWORD MailerType() {
        const CSettingsKey root = OpenProductKey(store);
        return root.GetDWord(kMailerType.name, 0xFFFF);
    }
    // The whole store as a registry script, to compare states.
    std::string Dump() {
        // Exports from the product key down as text, so an added key or a changed value shows up
        // as a different string. Tests take one dump after opening the sheet and compare it with
        // one taken after a cancel or a failed OK.
        const CSettingsKey root = OpenProductKey(store);
        std::ostringstream out;
        ExportRegistryScript(root, out);
        return out.str();
    }
};

// Row of a mailer in the page's list. The numbers must follow the order of the entries that
// firstShowPerMailer checks; any kind other than the three named ones lands on row 3, the general
// mailer.
int ListIndexOf(DWORD kind) {
    switch (kind) {
        case MAILER_ALMAIL16:
            return 0;
        case MAILER_ALMAIL32:
            return 1;
        case MAILER_DENSHIN8:
            return 2;
        default:
            return 3;
    }
}

// Path of a mailer's settings below the product key, with the same fallback to the general mailer
// as ListIndexOf. It lets the data-driven tests look up the key that belongs to the kind in their
// row.
const char* KeyOf(DWORD kind) {
    switch (kind) {
        case MAILER_ALMAIL16:
            return kAlMail16Key.path;
        case MAILER_ALMAIL32:
            return kAlMail32Key.path;
        case MAILER_DENSHIN8:
            return kDen8Key.path;
        default:
            return kNormalMailerKey.path;
    }
}

// Chooses a mailer in the list as the user does.
void Choose(CMailerPage& page, DWORD kind) {
    const int index = ListIndexOf(kind);
    // QComboBox emits activated() only when a user picks an entry, not for setCurrentIndex().
    // Setting the index alone would therefore not look like a user's choice, so the signal is sent
    // by hand right after it.
    page.MailerList()->setCurrentIndex(index);
    emit page.MailerList()->activated(index);
}

void Type(QLineEdit* edit, const QString& text) {
    // Empties the field first, since the keys would otherwise be added to the path already shown.
    // The text then arrives as key events, so the edit emits textEdited() as for a real user,
    // which setText() would not do.
    edit->clear();
    QTest::keyClicks(edit, text);
}

// A page that edits the working adapter, as the address-book and signature pages do.
class CRecordingMailerPage : public CTreeSheetPage, public ISheetMailerUser {
  public:
    void SetMailer(CMailer* mailer) override {
        // Notes the adapter passed and, at the same position in the second vector, whether the
        // page's controls existed at that moment. mailerUsersGetTheWorkingAdapter reads both to
        // check the order of the hand-over.
        m_calls.push_back(mailer);
        m_bCreatedAtCall.push_back(IsCreated());
    }
    std::vector<CMailer*> m_calls;
    std::vector<bool> m_bCreatedAtCall;
};
// The sheet gets the page only as a CTreeSheetPage, so the factory lambda leaves the typed pointer
// here for the test to read. The test resets it before the sheet goes out of scope.
CRecordingMailerPage* g_pRecording = nullptr;

}  // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot of the same name. Tests call OnInitDialog() directly instead of exec(), so no
// modal loop blocks them, and end with accept() or reject() to check the result, the store and the
// holder.
class SettingsSheetTest : public QObject {
    Q_OBJECT
  private slots:
    void opensOnTheMailerPageWithTheTreeInOrder() {
        Fixture f;
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        QCOMPARE(sheet.windowTitle(), u"Tessoraの設定"_s);
        // Checked before use: the next line would crash the whole run rather than fail one test if
        // the sheet had no Apply button.
        QVERIFY(sheet.ApplyButton() != nullptr);
        QVERIFY(!sheet.ApplyButton()->isEnabled());
        const auto labels = sheet.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* l) { return l->text() == u"ｶﾃｺﾞﾘ"_s; }));

        QTreeWidget* tree = sheet.Tree();
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top << tree->topLevelItem(i)->text(0);
        QCOMPARE(top, (QStringList{u"ﾒｰﾗｰ"_s, u"PGP"_s, u"返信"_s, u"URL"_s, u"その他"_s}));
        QTreeWidgetItem* mailer = tree->topLevelItem(0);
        // Address book and signature sit below the mailer node because they edit the adapter
        // chosen there; the top level therefore has five entries, not seven.
        QCOMPARE(mailer->childCount(), 2);
        QCOMPARE(mailer->child(0)->text(0), u"ｱﾄﾞﾚｽ帳"_s);
        QCOMPARE(mailer->child(1)->text(0), u"署名"_s);
        // Collapsed: the two pages below it are hidden until the user opens the node.
        QVERIFY(!mailer->isExpanded());

        QCOMPARE(tree->currentItem(), mailer);
        QCOMPARE(sheet.ActivePage(), int(CSettingSheet::kMailer));
        QCOMPARE(sheet.Explanation()->text(), u"使用するﾒｰﾗの設定を行います"_s);
        QVERIFY(sheet.m_mailerPage.IsCreated());
        // Pages other than the mailer page are built when they are first selected. The loop starts
        // at 1 because page 0, the mailer page, already exists. pagesNeverShownWriteNothing
        // depends on this as well.
        for (int i = 1; i < sheet.PageCount(); ++i)
            QVERIFY(sheet.CreatedPage(i) == nullptr);
    }

    void captionFollowsTheSelection_data() {
        // The page number is passed as a plain int, a type QFETCH can read back without
        // registering the sheet's own enum with the meta-type system.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("caption");
        QTest::newRow("address book")
            << int(CSettingSheet::kAddressBook) << u"ｱﾄﾞﾚｽ帳の設定を行います"_s;
        QTest::newRow("signature") << int(CSettingSheet::kSignature) << u"署名の設定を行います"_s;
        QTest::newRow("PGP") << int(CSettingSheet::kPGP) << u"PGPの設定を行います"_s;
        QTest::newRow("reply") << int(CSettingSheet::kReply) << u"返信時の設定を行います"_s;
        QTest::newRow("URL") << int(CSettingSheet::kURL) << u"本文に挿入するURLの登録を行います"_s;
        QTest::newRow("etc") << int(CSettingSheet::kEtc) << u"その他の設定を行います"_s;
    }
    void captionFollowsTheSelection() {
        QFETCH(int, page);
        QFETCH(QString, caption);
        Fixture f;
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        // The search returns the items at all depths, each parent before its children, so position
        // in the list has to equal page number: mailer 0, address book 1, signature 2, PGP 3 and
        // so on. value() gives a null pointer for a position past the end, which the next check
        // catches.
        QTreeWidgetItem* item =
            sheet.Tree()->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive).value(page);
        QVERIFY(item != nullptr);
        // Selecting in the tree is the only action here; the active page, the caption and the
        // building of the page must all follow from it.
        sheet.Tree()->setCurrentItem(item);
        QCOMPARE(sheet.ActivePage(), page);
        QCOMPARE(sheet.Explanation()->text(), caption);
        // The page not built yet is built now.
        QVERIFY(sheet.CreatedPage(page) != nullptr);
        QVERIFY(sheet.CreatedPage(page)->IsCreated());
        // And back: the mailer page with its caption again.
        sheet.Tree()->setCurrentItem(sheet.Tree()->topLevelItem(0));
        QCOMPARE(sheet.ActivePage(), int(CSettingSheet::kMailer));
        QCOMPARE(sheet.Explanation()->text(), u"使用するﾒｰﾗの設定を行います"_s);
    }

    // What the mailer page shows for each current mailer on an empty store (the adapters'
    // defaults) and whether the second row is there.
    void firstShowPerMailer_data() {
        QTest::addColumn<uint>("kind");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("firstPath");
        QTest::addColumn<bool>("secondRow");
        QTest::addColumn<QString>("secondLabel");
        QTest::addColumn<QString>("secondPath");
        // Al-Mail16 is the one mailer with a visible second row, as it needs two programs. In the
        // next row Al-Mail32 still has a label and a value for that row, "Account1", although the
        // row is hidden.
        QTest::newRow("Al-Mail16")
            << uint(MAILER_ALMAIL16) << u"AlSend.exe のﾊﾟｽ"_s << u"AlSend.exe"_s << true
            << u"起動するAlMail.exe"_s << u"AlMail.exe"_s;
        QTest::newRow("Al-Mail32") << uint(MAILER_ALMAIL32) << u"Al-Mail32のﾊﾟｽ"_s
                                   << u"AlMail.exe"_s << false << u"ｱｶｳﾝﾄ"_s << u"Account1"_s;
        QTest::newRow("Denshin8") << uint(MAILER_DENSHIN8) << u"電信８号のﾊﾟｽ"_s
                                  << u"Denshin8.exe"_s << false << QString() << QString();
        QTest::newRow("general") << uint(MAILER_NORMAL) << u"ﾒｰﾗのﾊﾟｽ"_s << u"*.exe"_s << false
                                 << QString() << QString();
    }
    void firstShowPerMailer() {
        QFETCH(uint, kind);
        QFETCH(QString, firstLabel);
        QFETCH(QString, firstPath);
        QFETCH(bool, secondRow);
        QFETCH(QString, secondLabel);
        QFETCH(QString, secondPath);
        Fixture f;
        // The kind has to be stored before Prepare(), which makes the current adapter from it. The
        // paths are left unset so that the adapter's defaults are what the page shows.
        f.SetMailerType(kind);
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        // isVisible() is false for a child of a window that is not shown, whatever the child's own
        // state. Without show() the Al-Mail16 row would fail and the three others would pass
        // without proving anything.
        sheet.show();
        CMailerPage& page = sheet.m_mailerPage;
        QStringList entries;
        for (int i = 0; i < page.MailerList()->count(); ++i)
            entries << page.MailerList()->itemText(i);
        // This order is what ListIndexOf encodes. A new or moved entry needs a change in both
        // places, or Choose picks the wrong mailer.
        QCOMPARE(entries, (QStringList{u"Al-Mail16 Ver1.30以降"_s, u"Al-Mail32"_s, u"電信８号"_s,
                                       u"一般のﾒｰﾗ"_s}));
        QCOMPARE(page.MailerList()->currentIndex(), ListIndexOf(kind));
        QCOMPARE(page.m_pMailer->GetType(), DWORD(kind));
        // The working adapter is the page's own, not the program's current one.
        QVERIFY(page.m_pMailer != f.holder.Get());
        QCOMPARE(page.MailerPathLabel()->text(), firstLabel);
        QCOMPARE(page.MailerPathEdit()->text(), firstPath);
        QCOMPARE(page.ExecPathLabel()->text(), secondLabel);
        QCOMPARE(page.ExecPathEdit()->text(), secondPath);
        QCOMPARE(page.ExecPathEdit()->isVisible(), secondRow);
        QCOMPARE(page.ExecBrowseButton()->isVisible(), secondRow);
        QCOMPARE(page.ExecPathLabel()->isVisible(), secondRow);
        // Filling the fields while opening must not count as an edit, or Apply would be enabled
        // before the user has done anything.
        QVERIFY(!sheet.ApplyButton()->isEnabled());

        // OK without an edit stores the shown defaults for that mailer, and its kind.
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(f.MailerType(), DWORD(kind));
        QCOMPARE(QString::fromLatin1(f.GetString(KeyOf(kind), kMailerPath.name)), firstPath);
        QCOMPARE(QString::fromLatin1(f.GetString(KeyOf(kind), kExecPath.name)), secondPath);
    }

    // The general mailer's message charset: its row shows only for that mailer, with the
    // stored value; the choice is stored on OK and reaches the program's current adapter.
    void charsetRowOfTheGeneralMailer() {
        Fixture f;
        // Starts on Al-Mail32 so that the charset row begins hidden, while the general mailer
        // already has a stored charset waiting to be shown.
        f.SetMailerType(MAILER_ALMAIL32);
        f.SetString(kNormalMailerKey.path, kNormalCharset.name, "ISO-2022-JP");
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        sheet.show();
        CMailerPage& page = sheet.m_mailerPage;
        QComboBox* list = page.CharsetList();
        QVERIFY(!list->isVisible());
        auto* label = page.findChild<QLabel*>(QString::number(CMailerPage::IDC_CHARSET_LABEL));
        QVERIFY(label != nullptr);
        // The buddy ties the label to the list, so the label's shortcut moves the focus there and
        // a screen reader can name the list by it.
        QCOMPARE(label->buddy(), list);

        Choose(page, MAILER_NORMAL);
        QVERIFY(list->isVisible());
        QCOMPARE(list->currentText(), u"ISO-2022-JP"_s);
        QStringList items;
        // Compares the item data, not the visible text, since the data can stay fixed when the
        // wording of an entry differs from the name that is stored.
        for (int i = 0; i < list->count(); ++i)
            items << list->itemData(i).toString();
        QCOMPARE(items, (QStringList{u"auto"_s, u"Shift_JIS"_s, u"UTF-8"_s, u"ISO-2022-JP"_s}));
        // Index 2 is UTF-8 in the list checked above (auto 0, Shift_JIS 1, UTF-8 2). As in Choose,
        // the user's signal has to be emitted by hand.
        list->setCurrentIndex(2);
        emit list->activated(2);
        QVERIFY(sheet.ApplyButton()->isEnabled());
        // Switching away and back keeps the choice made.
        Choose(page, MAILER_DENSHIN8);
        QVERIFY(!list->isVisible());
        Choose(page, MAILER_NORMAL);
        QCOMPARE(list->currentText(), u"UTF-8"_s);

        sheet.accept();
        // Two separate results of OK are checked: the value in the store, and the adapter the
        // holder now has current, which must not still be the Al-Mail32 one it started with.
        QCOMPARE(f.GetString(kNormalMailerKey.path, kNormalCharset.name), std::string("UTF-8"));
        QCOMPARE(*f.holder.Get()->MessageCharsetSetting(), std::string("UTF-8"));
    }

    void storedPathsAreShownAndTypedOnesSurviveSwitching() {
        Fixture f;
        f.SetMailerType(MAILER_ALMAIL16);
        f.SetString(kAlMail16Key.path, "MailerPath", "C:/Al/AlSend.exe");
        // Gives Denshin8 a second path although its page has no visible row for it, so that a
        // switch which cleared or skipped hidden fields would be noticed.
        f.SetString(kDen8Key.path, "ExecPath", "kept");
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        CMailerPage& page = sheet.m_mailerPage;
        QCOMPARE(page.MailerPathEdit()->text(), u"C:/Al/AlSend.exe"_s);
        Type(page.MailerPathEdit(), u"/opt/al/AlSend.exe"_s);
        Type(page.ExecPathEdit(), u"/opt/al/AlMail.exe"_s);

        // All mailers share the same two edits. Leaving Al-Mail16 must take both typed paths into
        // its adapter before the values of Denshin8 replace them on screen; the switch back
        // further down shows whether that happened.
        Choose(page, MAILER_DENSHIN8);
        QCOMPARE(page.MailerPathEdit()->text(), u"Denshin8.exe"_s);
        // Denshin8 has no second row, but a stored second path is still what it holds.
        QCOMPARE(page.ExecPathEdit()->text(), u"kept"_s);
        Type(page.MailerPathEdit(), u"/opt/d8/Denshin8.exe"_s);

        Choose(page, MAILER_ALMAIL16);
        QCOMPARE(page.MailerPathEdit()->text(), u"/opt/al/AlSend.exe"_s);
        QCOMPARE(page.ExecPathEdit()->text(), u"/opt/al/AlMail.exe"_s);
        // A second round trip, this time for text typed into a mailer that was not the current one
        // when the sheet opened.
        Choose(page, MAILER_DENSHIN8);
        QCOMPARE(page.MailerPathEdit()->text(), u"/opt/d8/Denshin8.exe"_s);
    }

    void applyIsEnabledByEditsSwitchingAndBrowsing() {
        Fixture f;
        f.SetMailerType(MAILER_ALMAIL16);
        f.Prepare();
        {
            // Each cause gets a sheet of its own, because Apply stays enabled once something has
            // turned it on and would hide whether the next cause works. None of the sheets is
            // accepted, so each opens on the same Al-Mail16 defaults.
            CSettingSheet sheet(f.holder, f.prompts);
            sheet.OnInitDialog();
            QVERIFY(!sheet.ApplyButton()->isEnabled());
            // One key added to the default path is enough; the field is not cleared first, so the
            // key press is the sole change.
            QTest::keyClicks(sheet.m_mailerPage.ExecPathEdit(), u"x"_s);
            QVERIFY(sheet.ApplyButton()->isEnabled());
        }
        {
            CSettingSheet sheet(f.holder, f.prompts);
            sheet.OnInitDialog();
            Choose(sheet.m_mailerPage, MAILER_NORMAL);
            QVERIFY(sheet.ApplyButton()->isEnabled());
        }
        {
            CSettingSheet sheet(f.holder, f.prompts);
            sheet.OnInitDialog();
            CMailerPage& page = sheet.m_mailerPage;
            // Cancelled browsing changes nothing.
            page.MailerBrowseButton()->click();
            // With no file name queued in m_openNames, the fake prompt answers as if the user had
            // cancelled, so the path stays and Apply stays off.
            QCOMPARE(page.MailerPathEdit()->text(), u"AlSend.exe"_s);
            QVERIFY(!sheet.ApplyButton()->isEnabled());
            // Each browse button asks with its own adapter filter and the path as start.
            f.prompts.m_openNames = {u"/usr/local/bin/AlMail.exe"_s};
            page.ExecBrowseButton()->click();
            QCOMPARE(page.ExecPathEdit()->text(), u"/usr/local/bin/AlMail.exe"_s);
            QVERIFY(sheet.ApplyButton()->isEnabled());
            // The cancelled question is recorded too, so both lists hold two entries: first the
            // one from the upper button, starting at AlSend.exe, then the one from the lower
            // button, starting at AlMail.exe.
            QCOMPARE(f.prompts.m_openSuggested, (QStringList{u"AlSend.exe"_s, u"AlMail.exe"_s}));
            QCOMPARE(f.prompts.m_openFilters,
                     (QStringList{u"AlSend.exe (AlSend.exe);;全てのﾌｧｲﾙ (*)"_s,
                                  u"AlMail.exe (AlMail.exe);;全てのﾌｧｲﾙ (*)"_s}));
        }
    }

    void filtersBecomeQtFilters_data() {
        QTest::addColumn<QString>("bars");
        QTest::addColumn<QString>("filter");
        // The input is a run of description and pattern pairs divided by bars. The pattern "*.*"
        // has to become "*": taken as a plain wildcard it demands a dot in the name, and programs
        // on Linux usually have none.
        QTest::newRow("general") << u"実行ﾌｧｲﾙ|*.exe|全てのﾌｧｲﾙ|*.*||"_s
                                 << u"実行ﾌｧｲﾙ (*.exe);;全てのﾌｧｲﾙ (*)"_s;
        // Patterns of one entry are divided by semicolons on the way in and by spaces on the way
        // out: "*.txt;*.log" gives "(*.txt *.log)".
        QTest::newRow("two patterns") << u"Text|*.txt;*.log||"_s << u"Text (*.txt *.log)"_s;
        QTest::newRow("no closing bars") << u"A|a.exe"_s << u"A (a.exe)"_s;
        // "A|a.exe" forms a full pair; the "B" left over has no pattern and is dropped instead of
        // giving an entry that matches nothing.
        QTest::newRow("description without pattern") << u"A|a.exe|B"_s << u"A (a.exe)"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void filtersBecomeQtFilters() {
        QFETCH(QString, bars);
        QFETCH(QString, filter);
        // Calls the converter directly, without a sheet, so malformed input can be tried that none
        // of the adapters supplies.
        QCOMPARE(FileFilterFromBars(bars), filter);
    }

    void cancelStoresNoEditAndKeepsTheCurrentAdapter() {
        Fixture f;
        f.SetMailerType(MAILER_ALMAIL32);
        f.SetString(kAlMail32Key.path, "MailerPath", "/opt/al32/AlMail.exe");
        f.Prepare();
        // The pointer is kept to prove identity later: a cancel must leave the very same adapter
        // in place, not an equal one made anew.
        CMailer* current = f.holder.Get();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        // Opening loads the four adapters, which creates their keys; nothing else.
        const std::string opened = f.Dump();
        CMailerPage& page = sheet.m_mailerPage;
        // Edits two adapters, the current kind and another one, so the cancel has to discard the
        // text on screen as well as what the switch had already taken over.
        Type(page.MailerPathEdit(), u"/changed/AlMail.exe"_s);
        Choose(page, MAILER_NORMAL);
        Type(page.MailerPathEdit(), u"/usr/bin/mailer"_s);
        sheet.reject();
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
        QCOMPARE(f.Dump(), opened);
        QCOMPARE(f.MailerType(), DWORD(MAILER_ALMAIL32));
        QCOMPARE(f.holder.Get(), current);
        QCOMPARE(f.holder.Get()->m_strMailerPath, std::string("/opt/al32/AlMail.exe"));
    }

    void applyThenCancelKeepsWhatWasApplied() {
        Fixture f;
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        CMailerPage& page = sheet.m_mailerPage;
        Choose(page, MAILER_NORMAL);
        Type(page.MailerPathEdit(), u"/usr/bin/mailer"_s);
        // Apply stores and swaps the holder's adapter but leaves the sheet open. It must then be
        // disabled again, as nothing is left to save.
        sheet.ApplyButton()->click();
        QVERIFY(!sheet.ApplyButton()->isEnabled());
        QVERIFY(f.prompts.m_errors.empty());
        // Typed after Apply and then cancelled: not stored.
        Type(page.MailerPathEdit(), u"/usr/bin/other"_s);
        sheet.reject();
        // The settings did change, so the frame refreshes the signature list as after OK.
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(f.MailerType(), DWORD(MAILER_NORMAL));
        QCOMPARE(f.GetString(kNormalMailerKey.path, "MailerPath"), std::string("/usr/bin/mailer"));
        QCOMPARE(f.holder.GetType(), DWORD(MAILER_NORMAL));
        // Still the applied path, not "/usr/bin/other": the text typed after Apply reached neither
        // the store nor the program's adapter.
        QCOMPARE(f.holder.Get()->m_strMailerPath, std::string("/usr/bin/mailer"));
        // Apply must hand the holder an adapter distinct from the page's working one. If both were
        // the same object, typing after Apply would change the program's mailer at once, and a
        // cancel could not undo it.
        QVERIFY(f.holder.Get() != page.m_pMailer);
    }

    void okAfterSwitchingStoresThatAdapter_data() {
        QTest::addColumn<uint>("kind");
        QTest::newRow("Al-Mail16") << uint(MAILER_ALMAIL16);
        QTest::newRow("Al-Mail32") << uint(MAILER_ALMAIL32);
        QTest::newRow("Denshin8") << uint(MAILER_DENSHIN8);
        QTest::newRow("general") << uint(MAILER_NORMAL);
    }
    void okAfterSwitchingStoresThatAdapter() {
        QFETCH(uint, kind);
        Fixture f;
        // Start from another mailer than the one chosen.
        f.SetMailerType(kind == MAILER_DENSHIN8 ? MAILER_NORMAL : MAILER_DENSHIN8);
        // Seeds a value the mailer page has no field for. It can arrive in the holder only if the
        // whole adapter is taken over, not just the paths shown.
        f.SetString(KeyOf(kind), "AddressPath", "/mail/box");
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        CMailerPage& page = sheet.m_mailerPage;
        Choose(page, kind);
        Type(page.MailerPathEdit(), u"/usr/bin/chosen"_s);
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(f.MailerType(), DWORD(kind));
        QCOMPARE(f.GetString(KeyOf(kind), "MailerPath"), std::string("/usr/bin/chosen"));
        QCOMPARE(f.holder.GetType(), DWORD(kind));
        QCOMPARE(f.holder.Get()->m_strMailerPath, std::string("/usr/bin/chosen"));
        // The adapter's other values loaded from the store travel with it.
        QCOMPARE(f.holder.Get()->m_strAddressPath, std::string("/mail/box"));
        // Nothing in this test stores this flag, so true is the adapter's default, and it too has
        // to come through the switch and OK.
        QVERIFY(f.holder.Get()->m_bRemoveAfterSend);
    }

    void winePrefixIsShownPerMailerAndStoredOnOk() {
#if defined(Q_OS_WIN)
        // QSKIP returns from the test, so on Windows none of the lines below run and the prefix
        // field is never asked for.
        QSKIP("Windows programs run natively on Windows: there is no Wine prefix");
#endif
        Fixture f;
        f.SetMailerType(MAILER_ALMAIL32);
        f.SetString(kAlMail32Key.path, "WinePrefix", "/home/u/.wine-al32");
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        CMailerPage& page = sheet.m_mailerPage;
        QLineEdit* prefix = page.WinePrefixEdit();
        QVERIFY(prefix != nullptr);
        QCOMPARE(prefix->text(), u"/home/u/.wine-al32"_s);
        auto* label = page.findChild<QLabel*>(QString::number(CMailerPage::IDC_WINE_PREFIX_LABEL));
        QVERIFY(label != nullptr);
        QCOMPARE(label->buddy(), prefix);
        QCOMPARE(prefix->accessibleName(), label->text());

        // Each mailer has its own; a typed one survives switching and is stored with OK.
        Choose(page, MAILER_ALMAIL16);
        // Only Al-Mail32 has a stored prefix. An empty field here shows that the value of the
        // mailer just left is not carried over to the next.
        QCOMPARE(prefix->text(), QString());
        Type(prefix, u"/home/u/.wine-al16"_s);
        Choose(page, MAILER_ALMAIL32);
        QCOMPARE(prefix->text(), u"/home/u/.wine-al32"_s);
        Choose(page, MAILER_ALMAIL16);
        QCOMPARE(prefix->text(), u"/home/u/.wine-al16"_s);
        sheet.accept();
        QCOMPARE(f.GetString(kAlMail16Key.path, "WinePrefix"), std::string("/home/u/.wine-al16"));
        QCOMPARE(f.holder.Get()->m_strWinePrefix, std::string("/home/u/.wine-al16"));
        // OK stores the chosen mailer; the prefix of the one left behind must still be what it
        // was.
        QCOMPARE(f.GetString(kAlMail32Key.path, "WinePrefix"), std::string("/home/u/.wine-al32"));
    }

    void pagesNeverShownWriteNothing() {
        Fixture f;
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        // Accepts with only the mailer page built. A page that was never opened has no controls to
        // read from, so it must not add values or keys of its own.
        sheet.accept();
        const CSettingsKey root = OpenProductKey(f.store);
        // Only the mailer's kind at the root and the adapters' keys below "Mailer".
        std::vector<std::string> names;
        for (const SettingsValue& value : root.GetValues())
            names.push_back(value.name);
        // Compares the full list instead of looking for one name, so any additional value at the
        // root makes the test fail.
        QCOMPARE(names, (std::vector<std::string>{"MailerType"}));
        QCOMPARE(root.GetSubKeyCount(), DWORD(1));
        QCOMPARE(root.OpenSubKeyAt(0).GetName(), std::string("Mailer"));
    }

    void aFailedStoreIsToldAndKeepsTheEdits() {
        Fixture f;
        f.Prepare();
        CMailer* current = f.holder.Get();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        const std::string opened = f.Dump();
        Choose(sheet.m_mailerPage, MAILER_NORMAL);
        Type(sheet.m_mailerPage.MailerPathEdit(), u"/usr/bin/mailer"_s);
        // From here the store rejects commits, so OK gets as far as writing and fails at the last
        // step, where a partial result would be most likely to stay behind.
        f.store.SetFailCommits(true);
        sheet.accept();
        // One failed OK gives one message, however many pages or values were part of it.
        QCOMPARE(f.prompts.m_errors.size(), size_t(1));
        QCOMPARE(f.prompts.m_errors[0].headline,
                 u"設定を保存できませんでした。変更は保存されていません。"_s);
        QVERIFY(sheet.result() != int(QDialog::Accepted));
        QVERIFY(sheet.ApplyButton()->isEnabled());
        // The holder must not be switched before the commit has succeeded; otherwise the program
        // would use a mailer that the store does not know.
        QCOMPARE(f.holder.Get(), current);
        // Commits work again from here, which the second OK below needs. The dump in between shows
        // that the failed try left nothing behind.
        f.store.SetFailCommits(false);
        QCOMPARE(f.Dump(), opened);
        // The edits are still there; the next try stores them.
        QCOMPARE(sheet.m_mailerPage.MailerPathEdit()->text(), u"/usr/bin/mailer"_s);
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(f.MailerType(), DWORD(MAILER_NORMAL));
        QCOMPARE(f.GetString(kNormalMailerKey.path, "MailerPath"), std::string("/usr/bin/mailer"));
    }

    // The pages' writes and the adapter's values go to the store together or not at all: a
    // failed commit leaves neither the other page's Position key nor the chosen mailer.
    void pagesAndAdapterAreOneUnitOfWork() {
        auto store = std::make_shared<CMemorySettingsStore>();
        // The same store is made the default and handed to the holder, so writes that go by either
        // way end up in the one store examined here. It is declared before the holder and the
        // sheet and so outlives both.
        SetDefaultSettingsStore(store);
        testing::FakeServices fakes;
        CMailerHolder holder{fakes.Bundle(store.get())};
        holder.ReplaceFromSettings();
        CFakeUserPrompts prompts;
        CSettingSheet sheet(holder, prompts);
        sheet.OnInitDialog();
        // Visiting the page builds it, and only then does it have something to write on OK. The
        // sheet then goes back to the mailer page for the edits.
        sheet.SetActivePage(CSettingSheet::kEtc);
        sheet.SetActivePage(CSettingSheet::kMailer);
        Choose(sheet.m_mailerPage, MAILER_NORMAL);
        Type(sheet.m_mailerPage.MailerPathEdit(), u"/usr/bin/mailer"_s);
        // Gives two answers read fresh from the store: whether the Position key exists, and
        // whether the general mailer is stored. Only {false, false} and {true, true} are
        // acceptable; a mixed pair would mean half a unit of work was kept.
        const auto stored = [&store] {
            const CSettingsKey root = OpenProductKey(*store);
            return std::pair{root.OpenSubKey(kPositionKey, false).IsOpen(),
                             root.GetDWord(kMailerType.name, 0) == MAILER_NORMAL};
        };
        store->SetFailCommits(true);
        sheet.accept();
        store->SetFailCommits(false);
        QVERIFY(sheet.result() != int(QDialog::Accepted));
        QCOMPARE(stored(), (std::pair{false, false}));
        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(stored(), (std::pair{true, true}));
        // The default store is shared by the whole process, so a fresh empty one is put in its
        // place for the tests that run after this one.
        SetDefaultSettingsStore(std::make_shared<CMemorySettingsStore>());
    }

    // On the program's own store: OK's writes and the adapter's values are one unit of work,
    // and they are there when the store is opened again.
    void okIsDurableInTheFileStore() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path = QFile::encodeName(dir.filePath(u"settings.db"_s)).toStdString();
        {
            // The inner block closes this store, along with the holder and sheet that use it,
            // before the file is opened again. What is read below therefore comes from the file
            // and not from anything held in memory.
            CSqliteSettingsStore store(path);
            QVERIFY(store.LastError().empty());
            testing::FakeServices fakes;
            CMailerHolder holder(fakes.Bundle(&store));
            holder.ReplaceFromSettings();
            CFakeUserPrompts prompts;
            CSettingSheet sheet(holder, prompts);
            sheet.OnInitDialog();
            Choose(sheet.m_mailerPage, MAILER_ALMAIL16);
            Type(sheet.m_mailerPage.MailerPathEdit(), u"/opt/al/AlSend.exe"_s);
            sheet.accept();
            QCOMPARE(sheet.result(), int(QDialog::Accepted));
            QVERIFY(prompts.m_errors.empty());
        }
        CSqliteSettingsStore again(path);
        const CSettingsKey root = OpenProductKey(again);
        QCOMPARE(root.GetDWord(kMailerType.name, 0), DWORD(MAILER_ALMAIL16));
        std::string stored;
        root.OpenSubKey(kAlMail16Key.path, false).GetString(kMailerPath.name, stored, "");
        QCOMPARE(stored, std::string("/opt/al/AlSend.exe"));
        // This path was never typed. OK stores the shown default along with the edited path, so
        // both are found after reopening.
        root.OpenSubKey(kAlMail16Key.path, false).GetString(kExecPath.name, stored, "");
        QCOMPARE(stored, std::string("AlMail.exe"));
    }

    // Another program holds the store's write lock: OK tells the user once, in the store's
    // words, stores nothing and keeps the edits; once the lock is free, OK stores them.
    void aStoreLockedByAnotherProgramIsToldOnce() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path = QFile::encodeName(dir.filePath(u"settings.db"_s)).toStdString();
        CSqliteSettingsStore store(path, 200);
        QVERIFY(store.LastError().empty());
        testing::FakeServices fakes;
        CMailerHolder holder(fakes.Bundle(&store));
        holder.ReplaceFromSettings();
        CFakeUserPrompts prompts;
        CSettingSheet sheet(holder, prompts);
        sheet.OnInitDialog();
        Choose(sheet.m_mailerPage, MAILER_NORMAL);
        Type(sheet.m_mailerPage.MailerPathEdit(), u"/usr/bin/mailer"_s);

        // A second connection stands in for the other program: SQLite locks belong to a
        // connection, so one opened in the same process blocks the store just as well.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write to
        // take it, and the OK below would go through.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        sheet.accept();
        QVERIFY(sheet.result() != int(QDialog::Accepted));
        QCOMPARE(prompts.m_errors.size(), size_t(1));
        // The reason given by the store must reach the user with the headline. On failure the
        // headline is printed, to show which error came instead.
        QVERIFY2(!prompts.m_errors[0].osReason.isEmpty(), qPrintable(prompts.m_errors[0].headline));
        QCOMPARE(sheet.m_mailerPage.MailerPathEdit()->text(), u"/usr/bin/mailer"_s);
        // Ends the transaction, which wrote nothing, and so frees the lock. It has to happen
        // before the next accept(), which would otherwise fail in the same way.
        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);

        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        // Still one: the count covers both tries, so the successful one added no message.
        QCOMPARE(prompts.m_errors.size(), size_t(1));
        const CSettingsKey root = OpenProductKey(store);
        QCOMPARE(root.GetDWord(kMailerType.name, 0), DWORD(MAILER_NORMAL));
    }

    void aPathShiftJisCannotHoldIsRefused() {
        Fixture f;
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        const std::string opened = f.Dump();
        Choose(sheet.m_mailerPage, MAILER_NORMAL);
        // Uses setText() because QTest::keyClicks() sends its characters as Latin-1 and could not
        // type this one. Shift_JIS has no Hangul, so the path cannot be stored in that encoding.
        sheet.m_mailerPage.MailerPathEdit()->setText(u"/home/한/mailer"_s);
        sheet.accept();
        QCOMPARE(f.prompts.m_errors.size(), size_t(1));
        // The message has to name the character that cannot be stored, so that the user can find
        // it in a long path.
        QVERIFY(f.prompts.m_errors[0].headline.contains(u"한"_s));
        QVERIFY(sheet.result() != int(QDialog::Accepted));
        QCOMPARE(f.Dump(), opened);
        // No kind was stored in this test, and Al-Mail32 is what the holder takes then. The
        // refused OK must leave it current although the general mailer was chosen on the page.
        QCOMPARE(f.holder.GetType(), DWORD(MAILER_ALMAIL32));
    }

    void mailerUsersGetTheWorkingAdapter() {
        Fixture f;
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        // The page is added before OnInitDialog() so that it is part of the sheet when it opens.
        // The lambda runs only when the page is built, and the returned index is what
        // SetActivePage() needs below.
        const int index =
            sheet.AddSettingsPage(u"Test"_s, u"Test caption"_s, CSettingSheet::kMailer,
                                  [](CSettingSheet&) -> CTreeSheetPage* {
                                      return g_pRecording = new CRecordingMailerPage;
                                  });
        sheet.OnInitDialog();
        // The switch comes before the recording page exists, so the page must receive Denshin8
        // when it is built and not the mailer the sheet opened with.
        Choose(sheet.m_mailerPage, MAILER_DENSHIN8);
        sheet.SetActivePage(index);
        QVERIFY(g_pRecording != nullptr);
        // Handed over before the page builds its controls.
        QCOMPARE(g_pRecording->m_calls, (std::vector<CMailer*>{sheet.m_mailerPage.m_pMailer}));
        QCOMPARE(g_pRecording->m_bCreatedAtCall, (std::vector<bool>{false}));
        // Now the page exists and has to be told of the switch at once. Otherwise it would go on
        // editing the adapter of the mailer just left.
        Choose(sheet.m_mailerPage, MAILER_NORMAL);
        QCOMPARE(g_pRecording->m_calls.size(), size_t(2));
        QCOMPARE(g_pRecording->m_calls.back()->GetType(), DWORD(MAILER_NORMAL));
        g_pRecording = nullptr;
    }

    void everyControlHasAnAccessibleName() {
        Fixture f;
        f.SetMailerType(MAILER_ALMAIL16);
        f.Prepare();
        CSettingSheet sheet(f.holder, f.prompts);
        sheet.OnInitDialog();
        sheet.show();
        // Visits each page so that its controls are built; findChildren() would otherwise see just
        // the mailer page and the sheet's own widgets.
        for (int page = 0; page < sheet.PageCount(); ++page)
            sheet.SetActivePage(page);
        int checked = 0;
        for (QWidget* control : sheet.findChildren<QWidget*>()) {
            // Controls that cannot be reached with Tab are left out, except labels, which a screen
            // reader reads although they take no focus. Labels without text are skipped next, as
            // they have nothing to be read.
            if ((control->focusPolicy() & Qt::TabFocus) == 0 && !qobject_cast<QLabel*>(control))
                continue;
            if (qobject_cast<QLabel*>(control) && qobject_cast<QLabel*>(control)->text().isEmpty())
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible != nullptr);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(QString::fromLatin1(control->metaObject()->className()) + u" "_s +
                                control->objectName()));
            ++checked;
        }
        // Guards the loop itself: if the conditions above skipped everything, no check would run
        // and the test would pass without having looked at a control.
        QVERIFY(checked > 10);
        CMailerPage& mailer = sheet.m_mailerPage;
        auto name = [](QWidget* w) {
            return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        // Qt names a list box on Linux by its current text; the label reaches the screen reader
        // as the "labelled by" relation of its buddy, and as the widget's own name elsewhere.
        QCOMPARE(mailer.MailerList()->accessibleName(), u"使用するﾒｰﾗ"_s);
        // Asks for the objects that label the list. Each relation is a pair whose first part is
        // the labelling object, and one of them has to carry the label's text.
        const auto labelledBy = QAccessible::queryAccessibleInterface(mailer.MailerList())
                                    ->relations(QAccessible::Label);
        QVERIFY(std::any_of(labelledBy.begin(), labelledBy.end(), [](const auto& relation) {
            return relation.first->text(QAccessible::Name) == u"使用するﾒｰﾗ"_s;
        }));
        QCOMPARE(name(mailer.MailerPathEdit()), u"AlSend.exe のﾊﾟｽ"_s);
        QCOMPARE(name(mailer.ExecPathEdit()), u"起動するAlMail.exe"_s);
        // Both browse buttons do the same job, so the name adds the label of the row to tell them
        // apart by ear.
        QCOMPARE(name(mailer.ExecBrowseButton()), u"参照: 起動するAlMail.exe"_s);
        // The names follow the mailer.
        Choose(mailer, MAILER_DENSHIN8);
        QCOMPARE(name(mailer.MailerPathEdit()), u"電信８号のﾊﾟｽ"_s);
    }

    void theFactoryMakesTheSheet() {
        Fixture f;
        f.Prepare();
        CSettingSheetFactory factory(f.holder, f.prompts);
        // Declared before the dialog so that the dialog is destroyed first and takes itself off
        // the parent. In the other order the parent would delete its child and the unique_ptr
        // would then delete it again.
        QWidget parent;
        std::unique_ptr<QDialog> dialog = factory.CreateSettingsDialog(&parent);
        QVERIFY(qobject_cast<CSettingSheet*>(dialog.get()) != nullptr);
        QCOMPARE(dialog->parentWidget(), &parent);
    }
};

// Supplies main() with the QApplication the widgets need and runs the slots. The moc include after
// it is required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(SettingsSheetTest)
#include "settings_sheet_test.moc"
