// The display font command (32775) and its dialog: what the dialog opens with from the stored
// Formats, what OK stores and in which order, the size conversions both ways, the colour rows
// and their chooser, Cancel, the refusals, a refused write, and the dialog's texts and names.
#include <QAbstractButton>
#include <QAccessible>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "core/settings/display_format.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/recording_settings_store.h"
#include "fakes/ui_prompts_fake.h"
#include "ui/dialogs/color_button.h"
#include "ui/dialogs/rich_font_dlg.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_view.h"
#include "ui/text/sjis_codec.h"

using namespace tessora;
using namespace Qt::StringLiterals;

namespace {

// What a dialog showed when it opened.
struct Shown {
    QString face;
    QString style;
    QString size;
    DWORD text = 0;
    DWORD back = 0;
};

// Takes the values from the widgets, not from the dialog's members, so a test sees what the user
// would see. A style list with no current row gives an empty style instead of following a null
// item.
Shown Read(const CRichFontDialog& d) {
    const QListWidgetItem* style = d.StyleList()->currentItem();
    return {d.FaceEdit()->text(), style != nullptr ? style->text() : QString(),
            d.SizeEdit()->text(), d.TextColorButton()->GetColor(),
            d.BackColorButton()->GetColor()};
}

// The first style of any installed face whose weight is neither normal nor bold.
bool FindOtherWeight(QString* face, QString* style) {
    // Walks the installed families in the order Qt lists them and stops at the first match. Italic
    // styles are passed over because the caller expects Italic 0 in the store. A face that
    // Shift_JIS can't hold, or whose name is longer than the stored field, is passed over too. The
    // two outputs are written only when the result is true.
    for (const QString& family : QFontDatabase::families()) {
        for (const QString& s : QFontDatabase::styles(family)) {
            const int weight = QFontDatabase::weight(family, s);
            if (weight != 400 && weight != 700 && !QFontDatabase::italic(family, s) &&
                SjisCanEncode(family) && QStringToSjis(family).size() <= kMaxFaceNameBytes) {
                *face = family;
                *style = s;
                return true;
            }
        }
    }
    return false;
}

// Picks the colour chooser's answer: `color`, or Cancel when it is invalid.
int AnswerColor(QDialog& d, const QColor& color) {
    // The cast is to a reference, so a dialog that is not a QColorDialog throws std::bad_cast here
    // instead of going on with a null pointer.
    auto& chooser = dynamic_cast<QColorDialog&>(d);
    if (!color.isValid()) {
        chooser.reject();
        return QDialog::Rejected;
    }
    // The colour must be set before accept(), which ends the chooser with whatever colour is
    // current at that moment.
    chooser.setCurrentColor(color);
    chooser.accept();
    return QDialog::Accepted;
}

}  // namespace

// Each test gets a new store, new prompts and a new frame from init(). A test sets m_font, and
// m_color if a colour button is pressed, and then runs the command. The modal hook in m_prompts
// passes the font dialog to m_font; a click on a colour button inside m_font comes back through
// the same hook and goes to m_color. The results are then read from the store, the recorded
// prompts and the view.
class RichFontDlgTest : public QObject {
    Q_OBJECT
    std::shared_ptr<CRecordingSettingsStore> m_store;
    // Declared before m_frame, so it is destroyed after the frame that is built on it.
    CFakeUserPrompts m_prompts;
    std::unique_ptr<CMainFrame> m_frame;
    // Runs the font dialog's answer; the colour chooser (1545) is answered by m_color.
    std::function<int(CRichFontDialog&)> m_font;
    std::function<int(QDialog&)> m_color;

    // Opens the key without making it, so a result that is not open shows that nothing has created
    // Formats yet.
    CSettingsKey Formats() {
        const CSettingsRootKey root = OpenProductKey();
        return root.OpenSubKey(kFormatsKey, false);
    }
    // Puts the starting values in place before a command is run. The record of writes is cleared
    // at the end, so that it holds just what comes after this set-up.
    void Store(const DisplayFormat& format) {
        CSettingsRootKey root = OpenProductKey();
        CSettingsKey formats = root.CreateSubKey(kFormatsKey);
        // QVERIFY in a helper returns from the helper alone: after a failed write the test is
        // marked as failed, but its remaining lines still run.
        QVERIFY(WriteDisplayFormat(formats, format));
        m_store->m_written.clear();
    }
    // True means that the command was handled, not that OK was pressed: a cancelled dialog gives
    // true as well.
    bool RunFontCommand() { return m_frame->OnCommand(ID_VIEW_FONT); }

  private slots:
    // The order counts. The store becomes the default before the frame is built, so what the frame
    // reads comes from the empty store and not from the previous test's.
    void init() {
        m_store =
            std::make_shared<CRecordingSettingsStore>(std::make_shared<CMemorySettingsStore>());
        SetDefaultSettingsStore(m_store);
        // Assigning a fresh fake drops the dialogs, errors and hook left by the previous test. The
        // hook therefore has to be set after this line.
        m_prompts = CFakeUserPrompts();
        m_font = nullptr;
        m_color = nullptr;
        // Answers every modal dialog without an event loop. The chooser is known by its object
        // name, the font dialog by its type. With no answer set, or for some other dialog, the
        // result is Rejected, so an unexpected dialog can't hang the run.
        m_prompts.m_runModal = [this](QDialog& d) {
            if (d.objectName() == CRichFontDialog::ColorDialogName())
                return m_color ? m_color(d) : int(QDialog::Rejected);
            if (auto* font = qobject_cast<CRichFontDialog*>(&d); font != nullptr && m_font)
                return m_font(*font);
            return int(QDialog::Rejected);
        };
        m_frame = std::make_unique<CMainFrame>(m_prompts);
        QVERIFY(m_frame->Create(nullptr));
    }
    // The frame goes first, while the store and prompts it was built on are still there; the next
    // init() replaces both.
    void cleanup() { m_frame.reset(); }

    void noFormatsKeyOpensWithDefaultsAndOkStoresAllSixInOrder() {
        Shown shown;
        m_font = [&shown](CRichFontDialog& d) {
            shown = Read(d);
            d.accept();
            return d.result();
        };
        QVERIFY(RunFontCommand());
        // The fake records the object names in the order the dialogs were opened, so this also
        // shows that no second dialog came up.
        QCOMPARE(m_prompts.m_dialogs, QStringList{u"1543"_s});
        QCOMPARE(shown.face, u"System"_s);
        QCOMPARE(shown.style, u"標準"_s);
        QCOMPARE(shown.size, u"14"_s);  // 270 twips / 14 = height 19 = 14 points
        QCOMPARE(shown.text, DWORD(0));
        QCOMPARE(shown.back, DWORD(0xFFFFFF));
        // The whole list is compared, so an extra, missing or reordered write fails. The order
        // also matters to the refused write further down: when FaceName is refused, Bold and
        // Italic have already been written.
        QCOMPARE(m_store->m_written, (std::vector<std::string>{"Bold", "Italic", "FaceName",
                                                               "TextColor", "BackColor", "Size"}));
        QVERIFY(Formats().IsOpen());
        // OK works the size out again from the points instead of keeping the number it read. 14
        // points are 14 * 4 / 3 = 18.67, rounded to a height of 19, and 19 * 14 = 266. A default
        // of 270 thus becomes 266 although nothing was changed.
        QCOMPARE(ReadDisplayFormat(Formats()), (DisplayFormat{0, 0, "System", 266, 0, 0xFFFFFF}));
        QVERIFY(m_prompts.m_errors.empty());
    }

    // Stored Size -> the size field; the typed points -> the stored Size (factor 14).
    void sizeConversionsBothWays_data() {
        // The rows follow one sum. On opening, the stored size is divided by 14 with the remainder
        // dropped, and 3/4 of that height is shown as whole points. On OK, 4/3 of the points is
        // rounded to a height and multiplied by 14. The column names and types must match the
        // QFETCH lines below.
        QTest::addColumn<uint>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<uint>("storedBack");
        QTest::newRow("default") << 270u << u"14"_s << u"14"_s << 266u;
        // 200 / 14 gives height 14, and 14 * 3 / 4 = 10.5 is shown as 11. Going back, 11 * 4 / 3 =
        // 14.67 rounds to 15, and 15 * 14 = 210, so the stored value grows by 10.
        QTest::newRow("10.5 points round up") << 200u << u"11"_s << u"11"_s << 210u;
        // An exact round trip: 1344 / 14 = 96, which is 72 points, and 72 points are 96 again.
        QTest::newRow("72 points") << 1344u << u"72"_s << u"72"_s << 1344u;
        // 13 / 14 leaves height 0, so the field opens empty. A size has to be typed here, since an
        // empty one is refused: 9 points are height 12, and 12 * 14 = 168.
        QTest::newRow("no size stored") << 13u << u""_s << u"9"_s << 168u;
        // Full-width digits are read as the number 12: height 16, and 16 * 14 = 224.
        QTest::newRow("full-width digits") << 270u << u"14"_s << u"１２"_s << 224u;
        // The top of the accepted range: 1638 points are height 2184, and 2184 * 14 = 30576. 1639
        // is among the refusals below.
        QTest::newRow("largest") << 270u << u"14"_s << u"1638"_s << 30576u;
    }
    void sizeConversionsBothWays() {
        QFETCH(uint, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(uint, storedBack);
        // Starts from the defaults so that the size is the one value that differs between the
        // rows.
        DisplayFormat format = DefaultDisplayFormat();
        format.size = stored;
        Store(format);
        QString got;
        m_font = [&](CRichFontDialog& d) {
            got = d.SizeEdit()->text();
            d.SizeEdit()->setText(typed);
            d.accept();
            return d.result();
        };
        QVERIFY(RunFontCommand());
        QCOMPARE(got, shown);
        QCOMPARE(ReadDisplayFormat(Formats()).size, DWORD(storedBack));
        // The body shows the stored twips: 20 to the point.
        QCOMPARE(m_frame->View()->font().pointSizeF(), storedBack / 20.0);
    }

    void colourRoundTripThroughTheStoredValues() {
        // A stored value with a top byte comes back as it was when its row is not touched.
        Store({0, 0, "System", 270, 0x120000FF, 0x00FFFF00});
        Shown shown;
        QImage swatch;
        m_font = [&](CRichFontDialog& d) {
            shown = Read(d);
            d.show();
            // QVERIFY can't be used here, since it returns without a value and this lambda must
            // give an int. If the window does not appear, the swatch stays null and the check
            // after the command fails.
            if (!QTest::qWaitForWindowExposed(&d))
                return int(QDialog::Rejected);
            swatch = d.BackColorButton()->grab().toImage();
            d.accept();
            return d.result();
        };
        QVERIFY(RunFontCommand());
        QCOMPARE(shown.text, DWORD(0x120000FF));
        QCOMPARE(shown.back, DWORD(0x00FFFF00));
        // The swatch: a fill of the colour in a one-pixel black frame.
        QVERIFY(!swatch.isNull());
        // The first three points lie on the frame: the top left corner, the middle of the right
        // edge and the middle of the bottom edge. (1, 1) is the first pixel inside the frame, so a
        // thicker frame would fail there.
        const int w = swatch.width();
        const int h = swatch.height();
        QCOMPARE(QColor(swatch.pixel(0, 0)), QColor(Qt::black));
        QCOMPARE(QColor(swatch.pixel(w - 1, h / 2)), QColor(Qt::black));
        QCOMPARE(QColor(swatch.pixel(w / 2, h - 1)), QColor(Qt::black));
        QCOMPARE(QColor(swatch.pixel(1, 1)), QColor(0, 255, 255));  // COLORREF 0x00FFFF00: cyan
        QCOMPARE(QColor(swatch.pixel(w / 2, h / 2)), QColor(0, 255, 255));
        QCOMPARE(ReadDisplayFormat(Formats()).textColor, DWORD(0x120000FF));
        QCOMPARE(ReadDisplayFormat(Formats()).backColor, DWORD(0x00FFFF00));
        // The top byte 0x12 is kept in the store but plays no part in the colour shown: 0x120000FF
        // is drawn as plain red.
        QCOMPARE(m_frame->View()->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(m_frame->View()->palette().color(QPalette::Base), QColor(0, 255, 255));

        // Chosen in the colour chooser: shown on the button at once, stored as 0x00BBGGRR.
        QColor initial;
        QImage after;
        m_color = [&initial](QDialog& d) {
            // Read before AnswerColor changes it, so this is the colour the chooser opened with:
            // the row's own, again without the top byte.
            initial = dynamic_cast<QColorDialog&>(d).currentColor();
            return AnswerColor(d, QColor(0x12, 0x34, 0x56));
        };
        m_font = [&](CRichFontDialog& d) {
            d.show();
            if (!QTest::qWaitForWindowExposed(&d))
                return int(QDialog::Rejected);
            QTest::mouseClick(d.TextColorButton(), Qt::LeftButton);
            // Read while the dialog is still open, which shows that the button changes when the
            // chooser closes and does not wait for OK.
            shown = Read(d);
            after = d.TextColorButton()->grab().toImage();
            d.accept();
            return d.result();
        };
        QVERIFY(RunFontCommand());
        QCOMPARE(initial, QColor(255, 0, 0));
        // Red is the lowest byte: 0x12, 0x34, 0x56 for red, green and blue become 0x563412.
        QCOMPARE(shown.text, DWORD(0x563412));
        QCOMPARE(QColor(after.pixel(after.width() / 2, after.height() / 2)),
                 QColor(0x12, 0x34, 0x56));
        QCOMPARE(ReadDisplayFormat(Formats()).textColor, DWORD(0x563412));
        // The row that was not touched keeps its value when the other one changes.
        QCOMPARE(ReadDisplayFormat(Formats()).backColor, DWORD(0x00FFFF00));
        QCOMPARE(m_frame->View()->palette().color(QPalette::Text), QColor(0x12, 0x34, 0x56));
        // One name comes from the first run and two from the second, where the chooser opens after
        // the font dialog.
        QCOMPARE(m_prompts.m_dialogs,
                 (QStringList{u"1543"_s, u"1543"_s, u"1545"_s}));
    }

    void cancellingTheColourChooserKeepsTheRowsColour() {
        Store({0, 0, "System", 270, 0x000080, 0xFFFFFF});
        // A default QColor is invalid, which AnswerColor turns into Cancel.
        m_color = [](QDialog& d) { return AnswerColor(d, QColor()); };
        Shown shown;
        m_font = [&shown](CRichFontDialog& d) {
            d.BackColorButton()->click();
            shown = Read(d);
            d.accept();
            return d.result();
        };
        QVERIFY(RunFontCommand());
        QCOMPARE(shown.back, DWORD(0xFFFFFF));
        QCOMPARE(ReadDisplayFormat(Formats()).backColor, DWORD(0xFFFFFF));
        QCOMPARE(m_prompts.m_dialogs, (QStringList{u"1543"_s, u"1545"_s}));
    }

    void cancelAfterChangesWritesNothing() {
        const QFont before = m_frame->View()->font();
        const QPalette palette = m_frame->View()->palette();
        m_color = [](QDialog& d) { return AnswerColor(d, Qt::green); };
        bool seen = false;
        // 1 is neither of the two values expected below, so the comparisons also fail if the
        // lambda is never run.
        DWORD text = 1;
        DWORD back = 1;
        m_font = [&](CRichFontDialog& d) {
            seen = true;
            d.TextColorButton()->click();
            d.BackColorButton()->click();
            d.FaceEdit()->setText(u"IPAGothic"_s);
            d.SizeEdit()->setText(u"30"_s);
            d.StyleList()->setCurrentRow(d.StyleList()->count() - 1);
            d.reject();
            // Read after reject() but inside the lambda, because the command owns the dialog and
            // the test can't reach it afterwards.
            text = d.m_crText;
            back = d.m_crBack;
            return d.result();
        };
        QVERIFY(RunFontCommand());
        QVERIFY(seen);
        QCOMPARE(text, DWORD(0));  // the members keep what the caller gave
        QCOMPARE(back, DWORD(0xFFFFFF));
        // The record starts in init() and Store() is not called here, so this covers the building
        // of the frame as well as the cancelled dialog.
        QVERIFY(m_store->m_written.empty());
        QVERIFY(!Formats().IsOpen());  // not even the key was made
        QCOMPARE(m_frame->View()->font(), before);
        QCOMPARE(m_frame->View()->palette().color(QPalette::Text),
                 palette.color(QPalette::Text));
    }

    void boldItalicAndOtherWeights() {
        // Stored bold and italic select 太字 斜体; OK keeps them.
        Store({1, 1, "System", 270, 0, 0xFFFFFF});
        Shown shown;
        m_font = [&shown](CRichFontDialog& d) {
            shown = Read(d);
            d.accept();
            return d.result();
        };
        QVERIFY(RunFontCommand());
        QCOMPARE(shown.style, u"太字 斜体"_s);
        QCOMPARE(ReadDisplayFormat(Formats()).bold, DWORD(1));
        QCOMPARE(ReadDisplayFormat(Formats()).italic, DWORD(1));
        QVERIFY(m_frame->View()->font().bold());
        QVERIFY(m_frame->View()->font().italic());

        // A weight other than 400 and 700 stores Bold 0 and shows the text not bold.
        QString face;
        QString style;
        // The second half needs such a font on the machine. Without one the test is reported as
        // skipped, though the bold and italic checks above have already run.
        if (!FindOtherWeight(&face, &style))
            QSKIP("no installed font has a weight other than normal and bold");
        QString listed;
        m_font = [&](CRichFontDialog& d) {
            const QList<QListWidgetItem*> items = d.FaceList()->findItems(face, Qt::MatchExactly);
            // If the face is not in the list, `listed` stays empty and the comparison after the
            // command reports it.
            if (items.isEmpty())
                return int(QDialog::Rejected);
            // The face is selected before the style is looked up, because the rows searched next
            // have to be the styles of this face.
            d.FaceList()->setCurrentItem(items.first());
            for (int i = 0; i < d.StyleList()->count(); ++i)
                if (d.StyleList()->item(i)->text() == style)
                    d.StyleList()->setCurrentRow(i);
            listed = d.StyleList()->currentItem()->text();
            d.accept();
            return d.result();
        };
        QVERIFY(RunFontCommand());
        QCOMPARE(listed, style);  // listed by the font's own name
        const DisplayFormat stored = ReadDisplayFormat(Formats());
        QCOMPARE(SjisToQString(stored.faceName), face);
        // The run above left Bold and Italic at 1, so the zeros show that the newly chosen style
        // replaced them.
        QCOMPARE(stored.bold, DWORD(0));
        QCOMPARE(stored.italic, DWORD(0));
        QVERIFY(!m_frame->View()->font().bold());
        QCOMPARE(m_frame->View()->font().family(), face);
    }

    void faceFromTheListOrTyped() {
        QVERIFY(m_frame->View() != nullptr);
        // Made without the frame, so that the members can be read after the dialog closes. The
        // height is negative, as the dialog keeps it: -19 is 14 points.
        CRichFontDialog dialog(LogicalFont{-19, 400, false, "System"}, m_prompts);
        QVERIFY(dialog.FaceList()->count() > 0);
        // Every listed face fits the stored field.
        for (int i = 0; i < dialog.FaceList()->count(); ++i) {
            const QString face = dialog.FaceList()->item(i)->text();
            QVERIFY2(SjisCanEncode(face) && QStringToSjis(face).size() <= 31, qPrintable(face));
        }
        const QString first = dialog.FaceList()->item(0)->text();
        // Replaces the hook from init() for this test. The font dialog is the only one run here,
        // so its type is not checked.
        m_prompts.m_runModal = [&first](QDialog& d) {
            auto& font = static_cast<CRichFontDialog&>(d);
            // Typed in another case, the face is stored as the list spells it.
            font.FaceEdit()->clear();
            // Real key events are sent, not setText(), so the field goes through the same steps as
            // when a user types.
            QTest::keyClicks(font.FaceEdit(), first.toLower());
            font.accept();
            return font.result();
        };
        QCOMPARE(dialog.DoModal(), int(QDialog::Accepted));
        QCOMPARE(SjisToQString(dialog.m_lf.faceName), first);
        QVERIFY(dialog.FaceList()->currentItem()->isSelected());
        QCOMPARE(dialog.FaceList()->currentItem()->text(), first);
        // The size was left alone, and the 14 points shown give back the same height: 18.67 rounds
        // to 19.
        QCOMPARE(dialog.m_lf.height, -19);
    }

    void refusalsKeepTheDialogOpen_data() {
        // Each row breaks one field and leaves the other valid, so exactly one message is due. The
        // start of the message also tells the test which field should get the focus.
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("error");
        // Blanks alone count as no name.
        QTest::newRow("no face") << u"  "_s << u"14"_s << u"フォント名を指定してください。"_s;
        QTest::newRow("not Shift_JIS") << u"Café"_s << u"14"_s
                                       << u"フォント名の次の文字は Shift_JIS で表せないため保存できません。\n\né"_s;
        QTest::newRow("too long") << QString(32, u'a') << u"14"_s
                                  << u"フォント名が長すぎます。Shift_JIS で 31 ﾊﾞｲﾄまでにしてください。"_s;
        // The limit is counted in Shift_JIS bytes, not characters: 16 kanji of two bytes each are
        // 32, one over the 31 allowed.
        QTest::newRow("16 kanji are 32 bytes") << QString(16, u'字') << u"14"_s
                                               << u"フォント名が長すぎます。Shift_JIS で 31 ﾊﾞｲﾄまでにしてください。"_s;
        QTest::newRow("size 0") << u"System"_s << u"0"_s
                                << u"サイズは 1 から 1638 までの数値で指定してください。"_s;
        QTest::newRow("size too large") << u"System"_s << u"1639"_s
                                        << u"サイズは 1 から 1638 までの数値で指定してください。"_s;
        QTest::newRow("size not a number") << u"System"_s << u"abc"_s
                                           << u"サイズは 1 から 1638 までの数値で指定してください。"_s;
        QTest::newRow("size empty") << u"System"_s << u""_s
                                    << u"サイズは 1 から 1638 までの数値で指定してください。"_s;
    }
    void refusalsKeepTheDialogOpen() {
        QFETCH(QString, face);
        QFETCH(QString, size);
        QFETCH(QString, error);
        CRichFontDialog dialog(LogicalFont{-19, 400, false, "System"}, m_prompts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.FaceEdit()->setText(face);
        dialog.SizeEdit()->setText(size);
        // Called directly on the shown dialog, with no modal run around it, so a refusal can be
        // seen by the dialog still being visible.
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_prompts.m_errors.size(), size_t(1));
        QCOMPARE(m_prompts.m_errors[0].headline, error);
        QCOMPARE(dialog.m_lf, (LogicalFont{-19, 400, false, "System"}));
        // The field to mend has the focus; what was typed is kept.
        QCOMPARE(dialog.focusWidget(),
                 error.startsWith(u"サイズ"_s) ? static_cast<QWidget*>(dialog.SizeEdit())
                                               : static_cast<QWidget*>(dialog.FaceEdit()));
        QCOMPARE(dialog.FaceEdit()->text(), face);
    }

    void aRefusedWriteIsToldAndTheBodyStillShowsTheChoice() {
        // Set once the frame exists and before the command, so the refusal hits the dialog's own
        // writes. FaceName is the third value written, after Bold and Italic.
        m_store->m_strRefuse = "FaceName";
        m_store->m_refusal.m_strOsReason = "database is locked";
        m_color = [](QDialog& d) { return AnswerColor(d, QColor(0, 0, 255)); };
        m_font = [](CRichFontDialog& d) {
            d.TextColorButton()->click();
            d.SizeEdit()->setText(u"20"_s);
            d.accept();
            return d.result();
        };
        QVERIFY(RunFontCommand());
        QCOMPARE(m_prompts.m_errors.size(), size_t(1));
        QVERIFY(m_prompts.m_errors[0].headline.startsWith(u"表示ﾌｫﾝﾄと色を保存できませんでした。"_s));
        QVERIFY(m_prompts.m_errors[0].osReason.contains(u"database is locked"_s));
        // Nothing half-written: Bold and Italic went with the rest.
        QVERIFY(!Formats().IsOpen() || Formats().GetValues().empty());
        // The view takes the chosen colours and size even though the store could not, so the
        // user's choice holds on screen after the message.
        QCOMPARE(m_frame->View()->palette().color(QPalette::Text), QColor(0, 0, 255));
        QCOMPARE(m_frame->View()->font().pointSizeF(), 378 / 20.0);  // 20 pt: height 27
    }

    void textsAndAccessibleNames() {
        CRichFontDialog dialog(LogicalFont{-19, 400, false, "System"}, m_prompts);
        QCOMPARE(dialog.windowTitle(), u"フォント"_s);
        QCOMPARE(dialog.objectName(), u"1543"_s);
        QStringList labels;
        // The captions come in the order findChildren() returns them, which the list below fixes,
        // with the & of each shortcut still in the text. The sample is a QLabel too but names no
        // field, so it is left out.
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label == dialog.Sample())
                continue;
            labels << label->text();
            QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
        }
        QCOMPARE(labels, (QStringList{u"文字色"_s, u"背景色"_s, u"フォント名(&F):"_s,
                                      u"スタイル(&Y):"_s, u"サイズ(&S):"_s}));
        QStringList groups;
        for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
            groups << group->title();
        QCOMPARE(groups, (QStringList{u"表示色"_s, u"サンプル"_s}));
        // The colour rows: their label names them, and they are the controls 1000 and 1001.
        QCOMPARE(dialog.findChild<QWidget*>(u"1000"_s), dialog.TextColorButton());
        QCOMPARE(dialog.findChild<QWidget*>(u"1001"_s), dialog.BackColorButton());
        for (auto [button, name] : {std::pair{dialog.TextColorButton(), u"文字色"_s},
                                    std::pair{dialog.BackColorButton(), u"背景色"_s}}) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(accessible->text(QAccessible::Name), name);
            QCOMPARE(accessible->role(), QAccessible::Button);
        }
        QCOMPARE(dialog.findChildren<QLabel*>()[0]->buddy(), dialog.TextColorButton());
        QStringList buttons;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons << button->text();
        QCOMPARE(buttons, (QStringList{u"OK"_s, u"ｷｬﾝｾﾙ"_s}));
        QCOMPARE(dialog.Sample()->text(), u"Aaあぁアァ亜宇"_s);
        // Every control the keyboard reaches has a name, and Tab reaches them in order.
        QStringList order;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.FaceEdit()->setFocus();
        QWidget* w = dialog.FaceEdit();
        // The focus chain is a ring, so the walk ends when it is back at the face field. Hidden
        // widgets and those that Tab does not stop at are stepped over by the inner loop.
        do {
            // As a screen reader asks for it.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(accessible != nullptr && !accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(w->objectName()));
            order << w->objectName();
            w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible())
                w = w->nextInFocusChain();
        } while (w != dialog.FaceEdit());
        QCOMPARE(order, (QStringList{u"1136"_s, u"1136.list"_s, u"1137.list"_s, u"1138"_s,
                                     u"1138.list"_s, u"1000"_s, u"1001"_s, u"1"_s, u"2"_s}));
        // The colour buttons are pressed with the space bar, as any button.
        m_color = [](QDialog& d) { return AnswerColor(d, QColor(1, 2, 3)); };
        // From here the chooser is the one dialog that opens, so the hook passes it straight to
        // m_color.
        m_prompts.m_runModal = [this](QDialog& d) { return m_color(d); };
        dialog.TextColorButton()->setFocus();
        QTest::keyClick(dialog.TextColorButton(), Qt::Key_Space);
        // The stored form has red lowest, 0x030201, while the description read out has red first,
        // #010203.
        QCOMPARE(dialog.TextColorButton()->GetColor(), DWORD(0x030201));
        QCOMPARE(dialog.TextColorButton()->accessibleDescription(), u"#010203"_s);
    }

    void mnemonicsReachTheirFields() {
        CRichFontDialog dialog(LogicalFont{-19, 400, false, "System"}, m_prompts);
        dialog.show();
        dialog.activateWindow();
        // QApplication::focusWidget() knows only the active window's focus, so being exposed is
        // not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const std::pair<Qt::Key, QWidget*> keys[] = {{Qt::Key_S, dialog.SizeEdit()},
                                                     {Qt::Key_Y, dialog.StyleList()},
                                                     {Qt::Key_F, dialog.FaceEdit()}};
        // Each key aims at a different field than the one before it, so the focus has to move at
        // each step. QTRY_COMPARE waits for it, as the change may take a turn of the event loop.
        for (const auto& [key, field] : keys) {
            QTest::keyClick(&dialog, key, Qt::AltModifier);
            QTRY_COMPARE(QApplication::focusWidget(), field);
        }
    }

    void arrowKeysInTheFieldsMoveThroughTheLists() {
        CRichFontDialog dialog(LogicalFont{-19, 400, false, "System"}, m_prompts);
        // Shows the dialog and returns at once without closing it, so DoModal() fills the fields
        // and the dialog stays open for the key presses below.
        m_prompts.m_runModal = [](QDialog& d) {
            d.show();
            return QDialog::Rejected;
        };
        dialog.DoModal();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.SizeEdit()->text(), u"14"_s);
        // One key press is one row of the size list: 14 goes down to 16, and two presses up pass
        // 14 again and end at 12. The sample follows at once.
        QTest::keyClick(dialog.SizeEdit(), Qt::Key_Down);
        QCOMPARE(dialog.SizeEdit()->text(), u"16"_s);
        QTest::keyClick(dialog.SizeEdit(), Qt::Key_Up);
        QTest::keyClick(dialog.SizeEdit(), Qt::Key_Up);
        QCOMPARE(dialog.SizeEdit()->text(), u"12"_s);
        QCOMPARE(dialog.Sample()->font().pointSize(), 12);
        QTest::keyClick(dialog.FaceEdit(), Qt::Key_Down);  // "System" is not listed: the first
        QCOMPARE(dialog.FaceEdit()->text(), dialog.FaceList()->item(0)->text());
        QTest::keyClick(dialog.FaceEdit(), Qt::Key_Down);
        // Needs at least two listed faces; with a single one, item(1) would be null.
        QCOMPARE(dialog.FaceEdit()->text(), dialog.FaceList()->item(1)->text());
    }
};

QTEST_MAIN(RichFontDlgTest)
#include "rich_font_dlg_test.moc"
