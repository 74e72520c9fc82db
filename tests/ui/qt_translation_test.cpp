// Qt's own texts in the user's language: under a Japanese LANG the standard edit menu of a line
// edit, the standard dialog buttons and the colour chooser read in Japanese; under C they stay
// English.
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "ui/app/qt_translation.h"

using namespace tessora;

class QtTranslationTest : public QObject {
    Q_OBJECT
  private slots:
    void japanese_lang_installs_qtbase() {
        QVERIFY(QLocale::system().name().startsWith(QStringLiteral("ja")));
        QVERIFY(InstallQtTranslation(*qApp));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral(u"キャンセル"));

        // The menu a header field shows on a right click.
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QVERIFY(!menu->actions().isEmpty());
        // The item text carries its shortcut after a tab.
        QCOMPARE(menu->actions().first()->text().section(u'\t', 0, 0),
                 QStringLiteral(u"元に戻す(&U)"));

        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral(u"キャンセル"));
    }
    // The colour chooser behind the font dialog's colour buttons is Qt's own.
    void color_dialog_reads_in_japanese() {
        QVERIFY(InstallQtTranslation(*qApp));
        QColorDialog dialog;
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral(u"色を選択"));
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            texts << button->text();
        for (const char16_t* expected : {u"基本カラー(&B)", u"カスタムカラー(&C)", u"色相(&E):",
                                         u"赤(&R):", u"カスタムカラーに追加(&A)", u"キャンセル"})
            QVERIFY2(texts.contains(QString::fromUtf16(expected)), qPrintable(texts.join(u'|')));
    }
    void locales_without_a_translation_install_nothing() {
        for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English)})
            QVERIFY(!InstallQtTranslation(*qApp, locale));
    }
};

int main(int argc, char** argv) {
    // The system locale is read from the environment when the application starts.
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    QApplication app(argc, argv);
    QtTranslationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_translation_test.moc"
