// The signature editor: what it loads (the store's order), what OK leaves in the store (the list
// as shown, renumbered Sig0..), that Cancel stores nothing, that text typed for an entry stays
// with it, the title dialog's refusals, the current-entry rules, a store that refuses the list
// (old list whole, dialog open with the edits), and how the settings sheet opens it.
#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/mailers/mailer_holder.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/failing_settings_store.h"
#include "fakes/fake_services.h"
#include "fakes/ui_prompts_fake.h"
#include "platform/sqlite_settings_store.h"
#include "ui/dialogs/signature_dlg.h"
#include "ui/dialogs/title_dlg.h"
#include "ui/settings_ui/mailer_source_page.h"
#include "ui/settings_ui/settings_sheet.h"
#include "ui/settings_ui/source_page_services.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

std::string Sjis(const QString& text) {
    return QStringToSjis(text);
}

// The Signature key as "name|title|text" lines (texts as Qt strings, CR LF shown as "\r\n"),
// in the store's order; {"<none>"} when there is no such key.
QStringList Listing(ISettingsStore& store) {
    const CSettingsRootKey root = OpenProductKey(store);
    const CSettingsKey list = root.OpenSubKey(kSignatureKey.name, false);
    if (!list.IsOpen())
        return {u"<none>"_s};
    QStringList lines;
    for (DWORD i = 0; i < list.GetSubKeyCount(); ++i) {
        const CSettingsKey entry = list.OpenSubKeyAt(i);
        QString text = SjisToQString(ReadSetting(entry, kSignatureEntryText));
        text.replace(u"\r\n"_s, u"\\r\\n"_s);
        lines << SjisToQString(entry.GetName()) + u'|' +
                     SjisToQString(ReadSetting(entry, kSignatureEntryTitle)) + u'|' + text;
    }
    return lines;
}

void AddEntry(ISettingsStore& store, const char* name, const QString& title, const QString& text) {
    CSettingsRootKey root = OpenProductKey(store);
    CSettingsKey entry = root.CreateSubKey(std::string(kSignatureKey.name) + "\\" + name);
    QVERIFY(WriteSetting(entry, kSignatureEntryTitle, Sjis(title)));
    QVERIFY(WriteSetting(entry, kSignatureEntryText, Sjis(text)));
}

QStringList Titles(const QListWidget* list) {
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->item(i)->text();
    return titles;
}

// Clicks a row of the list as the user does.
void ClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    QVERIFY(item != nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Types into the field as the user does: ASCII as keys, other text as an input method commits
// it (Enter gives a line break).
void Type(QPlainTextEdit* edit, const QString& text) {
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(edit, Qt::Key_Return);
        bool ascii = true;
        for (QChar c : lines[i])
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(edit, lines[i]);
        else
            edit->insertPlainText(lines[i]);
    }
}

// Replaces the field's text by typing.
void TypeText(QPlainTextEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    Type(edit, text);
}

QPushButton* Ok(QDialog& dialog) {
    return dialog.findChild<QPushButton*>(u"1"_s);
}

// Runs the signature editor with `script` as what the user does while it is open, and answers
// each title dialog with the next of `titles` (the text typed, then OK; an empty optional
// cancels). Each answer is a list of tries: every try is typed and OK pressed, and the dialog
// ends when one is accepted or the tries run out (then it is cancelled).
struct Run {
    CFakeUserPrompts prompts;
    std::deque<QStringList> titles;

    int operator()(ISettingsStore& store, const std::function<void(CSignatureDlg&)>& script) {
        CSignatureDlg dialog(prompts, store);
        prompts.m_runModal = [&](QDialog& d) {
            if (d.objectName() == u"146"_s) {
                auto& title = static_cast<CTitleDlg&>(d);
                const QStringList tries = titles.empty() ? QStringList() : titles.front();
                if (!titles.empty())
                    titles.pop_front();
                for (const QString& typed : tries) {
                    title.TitleEdit()->setText(typed);
                    title.accept();
                    if (title.result() == QDialog::Accepted)
                        break;
                }
                return title.result();
            }
            d.show();
            if (!QTest::qWaitForWindowExposed(&d))
                return int(QDialog::Rejected);
            script(static_cast<CSignatureDlg&>(d));
            return d.isVisible() ? int(QDialog::Rejected) : d.result();
        };
        return dialog.DoModal();
    }
};

}  // namespace

class SignatureDlgTest : public QObject {
    Q_OBJECT
  private slots:
    void loadsInStoreOrderAndStoresRenumbered() {
        CMemorySettingsStore store;
        AddEntry(store, "Sig5", u"仕事"_s, u"--\r\n山田 太郎\r\n"_s);
        // A bare LF, as an imported script may leave it.
        AddEntry(store, "Extra", u"Home"_s, u"home\nline"_s);
        AddEntry(store, "Sig7", u"Gone"_s, u"deleted"_s);
        Run run;
        const int result = run(store, [&](CSignatureDlg& d) {
            // Extra sorts before Sig5: the store's order, not the numbers in the names.
            QCOMPARE(Titles(d.TitleList()), (QStringList{u"Home"_s, u"仕事"_s, u"Gone"_s}));
            QCOMPARE(d.TitleList()->currentRow(), 0);
            QCOMPARE(d.TitleList()->selectedItems().size(), 1);
            QCOMPARE(d.TextEdit()->toPlainText(), u"home\nline"_s);
            ClickRow(d.TitleList(), 1);
            QCOMPARE(d.TextEdit()->toPlainText(), u"--\n山田 太郎\n"_s);  // shown with LF
            ClickRow(d.TitleList(), 2);
            QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
            QTest::mouseClick(Ok(d), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(run.prompts.m_errors.empty());
        QCOMPARE(run.prompts.m_dialogs, QStringList{u"145"_s});
        // Texts never edited come back byte for byte; the deleted entry's key is gone.
        QCOMPARE(Listing(store),
                 (QStringList{u"Sig0|Home|home\nline"_s, u"Sig1|仕事|--\\r\\n山田 太郎\\r\\n"_s}));
    }

    void withoutSignatureKeyTheListIsEmptyAndOkCreatesIt() {
        CMemorySettingsStore store;
        Run run;
        const int result = run(store, [&](CSignatureDlg& d) {
            QCOMPARE(d.TitleList()->count(), 0);
            QCOMPARE(d.TextEdit()->toPlainText(), u""_s);
            // Nothing to rename or delete, and nothing to type a text for.
            QVERIFY(!d.ChangeButton()->isEnabled());
            QVERIFY(!d.DeleteButton()->isEnabled());
            QVERIFY(!d.TextEdit()->isEnabled());
            d.OnChange();
            d.OnDelete();
            QCOMPARE(run.prompts.m_dialogs, QStringList{u"145"_s});
            QTest::keyClick(&d, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(Listing(store), QStringList{});
    }

    void cancelStoresNothing() {
        CMemorySettingsStore store;
        AddEntry(store, "Sig0", u"A"_s, u"a"_s);
        const QStringList before = Listing(store);
        Run run;
        run.titles = {{u"B"_s}};
        const int result = run(store, [&](CSignatureDlg& d) {
            TypeText(d.TextEdit(), u"changed"_s);
            QTest::mouseClick(d.AddButton(), Qt::LeftButton);
            QCOMPARE(d.TitleList()->count(), 2);
            QTest::keyClick(d.TitleList(), Qt::Key_Escape);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(Listing(store), before);
    }

    void typedTextStaysWithItsEntry() {
        CMemorySettingsStore store;
        AddEntry(store, "Sig0", u"A"_s, u"a"_s);
        AddEntry(store, "Sig1", u"B"_s, u"b"_s);
        Run run;
        run.titles = {{u"C"_s}, {u"B2"_s}};
        const int result = run(store, [&](CSignatureDlg& d) {
            TypeText(d.TextEdit(), u"for A\nline 2"_s);
            ClickRow(d.TitleList(), 1);  // selecting another entry
            QCOMPARE(d.TextEdit()->toPlainText(), u"b"_s);
            ClickRow(d.TitleList(), 0);
            QCOMPARE(d.TextEdit()->toPlainText(), u"for A\nline 2"_s);
            TypeText(d.TextEdit(), u"for A again"_s);
            // Ctrl+click on the current row would clear its mark; it stays, with the text.
            QListWidgetItem* a = d.TitleList()->item(0);
            QTest::mouseClick(d.TitleList()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              d.TitleList()->visualItemRect(a).center());
            QVERIFY(a->isSelected());
            QCOMPARE(d.TextEdit()->toPlainText(), u"for A again"_s);
            QTest::mouseClick(d.AddButton(), Qt::LeftButton);  // adding an entry
            // The new entry is neither selected nor current; the field still shows A.
            QCOMPARE(Titles(d.TitleList()), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
            QCOMPARE(d.TitleList()->currentRow(), 0);
            QCOMPARE(d.TextEdit()->toPlainText(), u"for A again"_s);
            ClickRow(d.TitleList(), 1);
            TypeText(d.TextEdit(), u"署名 B"_s);
            // Renaming keeps the entry current with the text being typed, unsaved as it is.
            QTest::mouseClick(d.ChangeButton(), Qt::LeftButton);
            QCOMPARE(Titles(d.TitleList()), (QStringList{u"A"_s, u"B2"_s, u"C"_s}));
            QCOMPARE(d.TitleList()->currentRow(), 1);
            QCOMPARE(d.TextEdit()->toPlainText(), u"署名 B"_s);
            TypeText(d.TextEdit(), u"署名 B\n"_s);
            QTest::mouseClick(Ok(d), Qt::LeftButton);  // pressing OK
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(Listing(store),
                 (QStringList{u"Sig0|A|for A again"_s, u"Sig1|B2|署名 B\\r\\n"_s, u"Sig2|C|"_s}));
    }

    void titleRefusalsNeverReachTheList() {
        CMemorySettingsStore store;
        AddEntry(store, "Sig0", u"Work"_s, u"w"_s);
        AddEntry(store, "Sig1", u"Home"_s, u"h"_s);
        Run run;
        // Add: the reserved title, then another entry's title in other letters, then one
        // that is free. Change of Home: Work is taken, its own title in other case is fine.
        run.titles = {{u"(無し)"_s, u"WORK"_s, u"Private"_s}, {u"work"_s, u"HOME"_s}};
        const int result = run(store, [&](CSignatureDlg& d) {
            d.OnAdd();
            ClickRow(d.TitleList(), 1);
            QTest::keyClick(d.TitleList(), Qt::Key_F2);
            QTest::mouseClick(Ok(d), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(run.prompts.ErrorTexts(), (QStringList{u"このﾀｲﾄﾙは予約されています\n"_s,
                                                        u"このﾀｲﾄﾙはすでに登録されています\n"_s,
                                                        u"このﾀｲﾄﾙはすでに登録されています\n"_s}));
        QCOMPARE(Listing(store),
                 (QStringList{u"Sig0|Work|w"_s, u"Sig1|HOME|h"_s, u"Sig2|Private|"_s}));
    }

    void deleteMakesTheNeighbourCurrent() {
        CMemorySettingsStore store;
        AddEntry(store, "Sig0", u"A"_s, u"a"_s);
        AddEntry(store, "Sig1", u"B"_s, u"b"_s);
        AddEntry(store, "Sig2", u"C"_s, u"c"_s);
        Run run;
        run.titles = {{u"New"_s}};
        const int result = run(store, [&](CSignatureDlg& d) {
            ClickRow(d.TitleList(), 2);
            QTest::keyClick(d.TitleList(), Qt::Key_Delete);  // the last of three
            QCOMPARE(Titles(d.TitleList()), (QStringList{u"A"_s, u"B"_s}));
            QCOMPARE(d.TitleList()->currentRow(), 1);
            QCOMPARE(d.TextEdit()->toPlainText(), u"b"_s);
            ClickRow(d.TitleList(), 0);
            QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);  // the one after moves up
            QCOMPARE(d.TitleList()->currentRow(), 0);
            QCOMPARE(d.TextEdit()->toPlainText(), u"b"_s);
            QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);  // the only one
            QCOMPARE(d.TitleList()->count(), 0);
            QCOMPARE(d.TextEdit()->toPlainText(), u""_s);
            QVERIFY(!d.TextEdit()->isEnabled());
            QVERIFY(!d.DeleteButton()->isEnabled());
            // In an empty list the added entry becomes current, ready for its text.
            QTest::mouseClick(d.AddButton(), Qt::LeftButton);
            QCOMPARE(d.TitleList()->currentRow(), 0);
            QVERIFY(d.TextEdit()->isEnabled());
            QTest::keyClicks(d.TextEdit(), u"new text"_s);
            QTest::mouseClick(Ok(d), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(Listing(store), QStringList{u"Sig0|New|new text"_s});
    }

    void moreThanTenEntriesKeepTheirOrder() {
        CMemorySettingsStore store;
        for (int i = 0; i < 12; ++i) {
            const std::string name = EntryKeyName(kSignatureKey, std::size_t(i));
            AddEntry(store, name.c_str(), u"T"_s + QString::number(i), QString::number(i));
        }
        Run run;
        QStringList shown;
        const int result = run(store, [&](CSignatureDlg& d) {
            shown = Titles(d.TitleList());
            QTest::mouseClick(Ok(d), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // Shown by number, though the store lists Sig10 and Sig11 before Sig2.
        QCOMPARE(shown, (QStringList{u"T0"_s, u"T1"_s, u"T2"_s, u"T3"_s, u"T4"_s, u"T5"_s,
                                     u"T6"_s, u"T7"_s, u"T8"_s, u"T9"_s, u"T10"_s, u"T11"_s}));
        const QStringList listing = Listing(store);
        QCOMPARE(listing.size(), 12);
        QCOMPARE(listing[2], u"Sig10|T10|10"_s);
        QCOMPARE(listing[4], u"Sig2|T2|2"_s);
        QCOMPARE(listing[11], u"Sig9|T9|9"_s);
    }

    void textShiftJisCannotHoldIsRefusedBeforeItLeavesTheField() {
        CMemorySettingsStore store;
        AddEntry(store, "Sig0", u"A"_s, u"a"_s);
        AddEntry(store, "Sig1", u"B"_s, u"b"_s);
        const QStringList before = Listing(store);
        Run run;
        const int result = run(store, [&](CSignatureDlg& d) {
            TypeText(d.TextEdit(), u"smile 😀"_s);
            ClickRow(d.TitleList(), 1);
            QCOMPARE(d.TitleList()->currentRow(), 0);  // A stays current
            QCOMPARE(d.TextEdit()->toPlainText(), u"smile 😀"_s);
            QTest::mouseClick(Ok(d), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QCOMPARE(run.prompts.m_errors.size(), size_t(2));
            QVERIFY(run.prompts.m_errors[0].headline.contains(u"😀"_s));
            QVERIFY(run.prompts.m_errors[0].headline.contains(u"Shift_JIS"_s));
            // Mended, it goes.
            TypeText(d.TextEdit(), u"smile"_s);
            ClickRow(d.TitleList(), 1);
            QCOMPARE(d.TextEdit()->toPlainText(), u"b"_s);
            QTest::keyClick(d.TitleList(), Qt::Key_Escape);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(Listing(store), before);
    }

    void aStoreRefusingTheListKeepsTheOldOneAndTheDialogOpen() {
        // Another program holds the settings file while OK is pressed.
        QTemporaryDir folder;
        const std::string path = QFile::encodeName(folder.filePath(u"settings.db"_s)).toStdString();
        CSqliteSettingsStore store(path, 200);
        QVERIFY(store.IsUsable());
        AddEntry(store, "Sig0", u"Old0"_s, u"o0"_s);
        AddEntry(store, "Sig1", u"Old1"_s, u"o1"_s);
        const QStringList before = Listing(store);
        auto other = std::make_unique<CSqliteSettingsStore>(path, 200);
        Run run;
        run.titles = {{u"New"_s}};
        const int result = run(store, [&](CSignatureDlg& d) {
            std::shared_ptr<ISettingsSession> held = other->BeginSession();
            {
                CSettingsRootKey root = OpenProductKey(*other);
                QVERIFY(root.SetDWord("Busy", 1));  // holds the write lock from here on
            }
            TypeText(d.TextEdit(), u"edited"_s);
            QTest::mouseClick(d.AddButton(), Qt::LeftButton);
            QTest::mouseClick(Ok(d), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QCOMPARE(run.prompts.m_errors.size(), size_t(1));
            QCOMPARE(run.prompts.m_errors[0].headline,
                     u"署名を保存できませんでした。変更は保存されていません。"_s);
            QVERIFY2(run.prompts.m_errors[0].osReason.contains(u"settings.db"_s),
                     qPrintable(run.prompts.m_errors[0].osReason));
            QCOMPARE(Listing(store), before);
            // The edits are still there; once the other program is done, OK stores them.
            QCOMPARE(Titles(d.TitleList()), (QStringList{u"Old0"_s, u"Old1"_s, u"New"_s}));
            QCOMPARE(d.TextEdit()->toPlainText(), u"edited"_s);
            held->Rollback();
            held.reset();
            QTest::mouseClick(Ok(d), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(run.prompts.m_errors.size(), size_t(1));
        QCOMPARE(Listing(store),
                 (QStringList{u"Sig0|Old0|edited"_s, u"Sig1|Old1|o1"_s, u"Sig2|New|"_s}));
    }

    void aWriteRefusedHalfWayStoresNothing() {
        testing::CFailingSettingsStore store;
        AddEntry(store, "Sig0", u"Old0"_s, u"o0"_s);
        AddEntry(store, "Sig1", u"Old1"_s, u"o1"_s);
        const QStringList before = Listing(store);
        store.FailValueWrite(3);  // the second entry's title
        Run run;
        const int result = run(store, [&](CSignatureDlg& d) {
            TypeText(d.TextEdit(), u"edited"_s);
            QTest::mouseClick(Ok(d), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QTest::keyClick(d.TitleList(), Qt::Key_Escape);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(run.prompts.m_errors.size(), size_t(1));
        QVERIFY(run.prompts.m_errors[0].osReason.contains(
            QString::fromLatin1(testing::CFailingSettingsStore::kRefusal)));
        store.FailValueWrite(0);
        QCOMPARE(Listing(store), before);
    }

    void anUnreadableStoreIsToldAndNotReplaced() {
        QTemporaryDir folder;
        const QString name = folder.filePath(u"settings.db"_s);
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a settings store\n");
        file.close();
        CSqliteSettingsStore store(QFile::encodeName(name).toStdString());
        QVERIFY(!store.IsUsable());
        Run run;
        bool ran = false;
        QCOMPARE(run(store, [&](CSignatureDlg&) { ran = true; }), int(QDialog::Rejected));
        QVERIFY(!ran);
        QCOMPARE(run.prompts.m_errors.size(), size_t(1));
        QCOMPARE(run.prompts.m_errors[0].headline, u"署名を読み込めませんでした。"_s);
        QVERIFY(!run.prompts.m_errors[0].osReason.isEmpty());
    }

    void textsAndAccessibleNames() {
        CMemorySettingsStore store;
        AddEntry(store, "Sig0", u"A"_s, u"a"_s);
        Run run;
        run(store, [&](CSignatureDlg& d) {
            QCOMPARE(d.windowTitle(), u"署名編集"_s);
            auto* label = d.findChild<QLabel*>();
            QVERIFY(label != nullptr);
            QCOMPARE(label->text(), u"ﾀｲﾄﾙ"_s);
            QCOMPARE(label->buddy(), d.TitleList());
            QCOMPARE(d.TitleList()->accessibleName(), u"ﾀｲﾄﾙ"_s);
            QCOMPARE(d.TextEdit()->accessibleName(), u"署名"_s);
            QCOMPARE(d.TitleList()->objectName(), u"1065"_s);
            QCOMPARE(d.TextEdit()->objectName(), u"1003"_s);
            const QStringList buttons{u"1033:追加"_s, u"1050:変更"_s, u"1035:削除"_s, u"1:OK"_s,
                                      u"2:ｷｬﾝｾﾙ"_s};
            for (const QString& row : buttons) {
                auto* button = d.findChild<QPushButton*>(row.section(u':', 0, 0));
                QVERIFY2(button != nullptr, qPrintable(row));
                QCOMPARE(button->text(), row.section(u':', 1));
                QCOMPARE(button->accessibleName(), button->text());
            }
            QVERIFY(Ok(d)->isDefault());
            // What a screen reader says for every control the keyboard reaches.
            int controls = 0;
            for (QWidget* w : d.findChildren<QWidget*>()) {
                if (w->focusPolicy() == Qt::NoFocus || w->parentWidget() != &d)
                    continue;
                QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w);
                QVERIFY(spoken != nullptr);
                QVERIFY2(!spoken->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
                ++controls;
            }
            QCOMPARE(controls, 7);
            // Enter in the field is a line break, not OK.
            QTest::keyClick(d.TextEdit(), Qt::Key_End);
            QTest::keyClick(d.TextEdit(), Qt::Key_Return);
            QVERIFY(d.isVisible());
            QCOMPARE(d.TextEdit()->toPlainText(), u"a\n"_s);
            QTest::keyClick(d.TextEdit(), Qt::Key_Escape);
        });
    }

    void theSignaturePageOpensItAndTheSheetReportsTheChange() {
        auto store = std::make_shared<CMemorySettingsStore>();
        SetDefaultSettingsStore(store);
        testing::FakeServices fakes;
        CMailerHolder holder{fakes.Bundle(store.get())};
        {
            CSettingsRootKey root = OpenProductKey(*store);
            root.SetDWord(kMailerType.name, 100);
        }
        holder.ReplaceFromSettings();
        CFakeUserPrompts prompts;
        int accepted = -1;
        prompts.m_runModal = [&](QDialog& d) {
            if (d.objectName() == u"146"_s) {
                static_cast<CTitleDlg&>(d).TitleEdit()->setText(u"仕事"_s);
                d.accept();
                return d.result();
            }
            auto& dialog = static_cast<CSignatureDlg&>(d);
            d.show();
            QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
            Type(dialog.TextEdit(), u"山田"_s);
            QTest::mouseClick(Ok(d), Qt::LeftButton);
            return accepted = d.result();
        };
        {
            CSettingSheet sheet(holder, prompts);
            sheet.show();
            sheet.SetActivePage(CSettingSheet::kSignature);
            auto* page =
                dynamic_cast<CMailerSourcePage*>(sheet.CreatedPage(CSettingSheet::kSignature));
            QVERIFY(page != nullptr);
            QTest::mouseClick(page->EditButton(), Qt::LeftButton);
            QCOMPARE(accepted, int(QDialog::Accepted));
            QCOMPARE(Listing(*store), QStringList{u"Sig0|仕事|山田"_s});
            // Cancelling the sheet now still tells its opener that the settings changed, so
            // the signature selector is refilled.
            sheet.reject();
            QCOMPARE(sheet.result(), int(QDialog::Accepted));
        }
        {
            CSettingSheet sheet(holder, prompts);
            sheet.show();
            sheet.reject();
            QCOMPARE(sheet.result(), int(QDialog::Rejected));
        }
        SetDefaultSettingsStore(nullptr);
    }
};

QTEST_MAIN(SignatureDlgTest)
#include "signature_dlg_test.moc"
