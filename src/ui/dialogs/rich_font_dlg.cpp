/*
 * Lets the user choose a face, style, size and two colours for a LogicalFont while a sample
 * follows the choices. DoModal first loads the stored values into the controls through
 * OnInitDialog, then runs the dialog. The edit fields and their lists keep each other in step,
 * with signal blockers where a handler changes a list itself, so that such a change is not taken
 * for a user's choice. Choices stay in the controls and in m_crShownText and m_crShownBack until
 * accept has checked them, so Cancel leaves m_lf, m_crText and m_crBack as they were.
 */
#include "ui/dialogs/rich_font_dlg.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <vector>

#include "ui/dialogs/color_button.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/dialog_units.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

using namespace Qt::StringLiterals;

// Item data of the style list.
constexpr int kWeightRole = Qt::UserRole;
constexpr int kItalicRole = Qt::UserRole + 1;

// One row of the style list before it becomes an item; weight and italic identify it, while the
// text is only what the user reads.
struct StyleChoice {
    long weight;
    bool italic;
    QString text;
};

// The names the standard styles go by; other weights keep the font's own style name.
QString StandardStyleName(long weight, bool italic) {
    if (weight == kFontWeightNormal)
        return italic ? u"斜体"_s : u"標準"_s;
    if (weight == kFontWeightBold)
        return italic ? u"太字 斜体"_s : u"太字"_s;
    return {};
}

// The styles offered for a face, ordered by weight, upright before italic.
std::vector<StyleChoice> StylesOf(const QString& face) {
    std::vector<StyleChoice> styles;
    // The first entry for a weight and italic pair wins. The font's own styles are added before
    // the simulated ones and so take precedence, and two named styles that share a pair show up
    // once.
    auto add = [&styles](long weight, bool italic, const QString& text) {
        for (const StyleChoice& s : styles)
            if (s.weight == weight && s.italic == italic)
                return;
        styles.push_back({weight, italic, text});
    };
    // A face that is not installed skips this block but still gets the four standard styles below,
    // so the result is never empty.
    if (QFontDatabase::hasFamily(face)) {
        for (const QString& style : QFontDatabase::styles(face)) {
            const long weight = QFontDatabase::weight(face, style);
            const bool italic = QFontDatabase::italic(face, style);
            const QString standard = StandardStyleName(weight, italic);
            add(weight, italic, standard.isEmpty() ? style : standard);
        }
    }
    // What a font lacks of the four standard styles, the system simulates.
    for (const long weight : {kFontWeightNormal, kFontWeightBold})
        for (const bool italic : {false, true})
            add(weight, italic, StandardStyleName(weight, italic));
    std::stable_sort(styles.begin(), styles.end(), [](const StyleChoice& a, const StyleChoice& b) {
        return std::tie(a.weight, a.italic) < std::tie(b.weight, b.italic);
    });
    return styles;
}

// The face field holds what the font's face field can: Shift_JIS of at most 31 bytes.
bool IsStorableFace(const QString& face) {
    // The limit counts bytes, not characters: a kanji takes two bytes in Shift_JIS, so 16 of them
    // make 32 and are already too long.
    return SjisCanEncode(face) && QStringToSjis(face).size() <= kMaxFaceNameBytes;
}

// The size field's number; full-width digits count as typed with an IME. 0 when it is none.
long ParsePoints(const QString& text) {
    bool ok = false;
    // Compatibility normalisation turns full-width "１２" into "12". The whole text must be an
    // integer, so "10.5" fails and gives 0.
    const long points = text.normalized(QString::NormalizationForm_KC).trimmed().toLong(&ok);
    return ok ? points : 0;
}

QLabel* MakeLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The buddy is where the label's mnemonic leads: Alt+S on the size label puts the focus in the
    // size field.
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// A face that is not installed is shown in the system's fixed-width font, not in a substitute of
// Qt's choosing.
QFont FontForFace(const QString& face) {
    return QFontDatabase::hasFamily(face) ? QFont(face)
                                          : QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

QString CRichFontDialog::DialogName() {
    return u"1543"_s;
}

QString CRichFontDialog::ColorDialogName() {
    return u"1545"_s;
}

// Builds and wires the controls without loading any font values. OnInitDialog does that for each
// DoModal, so a repeated run starts from whatever m_lf, m_crText and m_crBack hold by then.
CRichFontDialog::CRichFontDialog(const LogicalFont& font, IUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_lf(font), m_prompts(prompts) {
    setObjectName(DialogName());
    setWindowTitle(u"フォント"_s);

    m_pFaceEdit = new QLineEdit(this);
    m_pFaceEdit->setObjectName(u"1136"_s);
    m_pFaceEdit->setAccessibleName(u"フォント名"_s);
    m_pFaceList = new QListWidget(this);
    m_pFaceList->setObjectName(u"1136.list"_s);
    m_pFaceList->setAccessibleName(u"フォント名の一覧"_s);
    // Names that do not fit the face field are left out, so the list does not offer a face that
    // accept would turn down.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family) && IsStorableFace(family))
            m_pFaceList->addItem(family);

    m_pStyleEdit = new QLineEdit(this);
    m_pStyleEdit->setObjectName(u"1137"_s);
    m_pStyleEdit->setReadOnly(true);
    m_pStyleEdit->setFocusPolicy(Qt::NoFocus);  // shows the list's choice; the list is the stop
    m_pStyleEdit->setAccessibleName(u"スタイル"_s);
    m_pStyleList = new QListWidget(this);
    m_pStyleList->setObjectName(u"1137.list"_s);
    m_pStyleList->setAccessibleName(u"スタイルの一覧"_s);

    m_pSizeEdit = new QLineEdit(this);
    m_pSizeEdit->setObjectName(u"1138"_s);
    m_pSizeEdit->setAccessibleName(u"サイズ"_s);
    m_pSizeList = new QListWidget(this);
    m_pSizeList->setObjectName(u"1138.list"_s);
    m_pSizeList->setAccessibleName(u"サイズの一覧"_s);
    for (const int points : QFontDatabase::standardSizes())
        m_pSizeList->addItem(QString::number(points));

    // The effects group of the system's dialog carries the colour rows here.
    auto* colors = new QGroupBox(u"表示色"_s, this);
    colors->setObjectName(u"1072"_s);
    m_pBtnText = new CColorButton(colors);
    m_pBtnText->setObjectName(QString::number(kTextColorButton));
    m_wndTextLabel = MakeLabel(u"文字色"_s, m_pBtnText, colors);
    m_pBtnText->setAccessibleName(m_wndTextLabel->text());
    m_pBtnBack = new CColorButton(colors);
    m_pBtnBack->setObjectName(QString::number(kBackColorButton));
    m_wndBackLabel = MakeLabel(u"背景色"_s, m_pBtnBack, colors);
    m_pBtnBack->setAccessibleName(m_wndBackLabel->text());
    auto* colorRows = new QGridLayout(colors);
    const int labelWidth = std::max({60, m_wndTextLabel->sizeHint().width(),
                                     m_wndBackLabel->sizeHint().width()});
    // One label is enough, since both sit in column 0 and the wider minimum sets the column's
    // width.
    m_wndTextLabel->setMinimumWidth(labelWidth);
    colorRows->addWidget(m_wndTextLabel, 0, 0);
    colorRows->addWidget(m_pBtnText, 0, 1);
    colorRows->addWidget(m_wndBackLabel, 1, 0);
    colorRows->addWidget(m_pBtnBack, 1, 1);
    colorRows->setHorizontalSpacing(6);
    // The empty third row takes up spare height and keeps the two colour rows together at the top.
    colorRows->setRowStretch(2, 1);

    auto* sampleGroup = new QGroupBox(u"サンプル"_s, this);
    sampleGroup->setObjectName(u"1073"_s);
    m_pSample = new QLabel(u"Aaあぁアァ亜宇"_s, sampleGroup);
    m_pSample->setObjectName(u"1092"_s);
    m_pSample->setAlignment(Qt::AlignCenter);
    // A plain label does not paint its palette's Window colour, so without this the background
    // colour set in UpdateSample would not show.
    m_pSample->setAutoFillBackground(true);
    m_pSample->setFrameShape(QFrame::StyledPanel);
    // A large size must not grow the dialog: the sample shows what fits.
    m_pSample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_pSample->setMinimumSize(DialogUnits(*this, 110, 28));
    auto* sampleBox = new QVBoxLayout(sampleGroup);
    sampleBox->addWidget(m_pSample);

    const OkCancelButtons buttons = MakeOkCancelButtons(*this);
    buttons.pOk->setAccessibleName(buttons.pOk->text());
    buttons.pCancel->setAccessibleName(buttons.pCancel->text());

    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeLabel(u"フォント名(&F):"_s, m_pFaceEdit, this), 0, 0);
    grid->addWidget(m_pFaceEdit, 1, 0);
    grid->addWidget(m_pFaceList, 2, 0);
    // The buddy is the list and not the field above it, because that field refuses the focus.
    grid->addWidget(MakeLabel(u"スタイル(&Y):"_s, m_pStyleList, this), 0, 1);
    grid->addWidget(m_pStyleEdit, 1, 1);
    grid->addWidget(m_pStyleList, 2, 1);
    grid->addWidget(MakeLabel(u"サイズ(&S):"_s, m_pSizeEdit, this), 0, 2);
    grid->addWidget(m_pSizeEdit, 1, 2);
    grid->addWidget(m_pSizeList, 2, 2);
    grid->addWidget(colors, 3, 0);
    grid->addWidget(sampleGroup, 3, 1, 1, 2);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(buttons.pOk);
    buttonColumn->addWidget(buttons.pCancel);
    buttonColumn->addStretch();
    grid->addLayout(buttonColumn, 1, 3, 3, 1);
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    grid->setRowStretch(2, 1);
    m_pFaceList->setMinimumHeight(DialogUnits(*this, 0, 76).height());

    // Each call puts its second widget right after its first, so the calls have to run in this
    // order to form one chain from the face field to Cancel.
    setTabOrder(m_pFaceEdit, m_pFaceList);
    setTabOrder(m_pFaceList, m_pStyleList);
    setTabOrder(m_pStyleList, m_pSizeEdit);
    setTabOrder(m_pSizeEdit, m_pSizeList);
    setTabOrder(m_pSizeList, m_pBtnText);
    setTabOrder(m_pBtnText, m_pBtnBack);
    setTabOrder(m_pBtnBack, buttons.pOk);
    setTabOrder(buttons.pOk, buttons.pCancel);

    // Up, Down and the page keys in a field move through its list, as in a combo box.
    m_pFaceEdit->installEventFilter(this);
    m_pSizeEdit->installEventFilter(this);

    // textEdited reports typing but not setText, so handlers can write to the fields without
    // setting off these connections.
    connect(m_pFaceEdit, &QLineEdit::textEdited, this, &CRichFontDialog::OnFaceEdited);
    connect(m_pFaceList, &QListWidget::itemSelectionChanged, this, &CRichFontDialog::OnFaceChosen);
    connect(m_pStyleList, &QListWidget::itemSelectionChanged, this,
            &CRichFontDialog::OnStyleChosen);
    connect(m_pSizeEdit, &QLineEdit::textEdited, this, &CRichFontDialog::OnSizeEdited);
    // The signal also comes when a row is deselected while it stays the current item. The
    // isSelected test keeps such a row from overwriting the size field.
    connect(m_pSizeList, &QListWidget::itemSelectionChanged, this, [this] {
        if (const QListWidgetItem* item = m_pSizeList->currentItem();
            item != nullptr && item->isSelected()) {
            m_pSizeEdit->setText(item->text());
            UpdateSample();
        }
    });
    // The colour goes in by reference, so OnColorButton changes the pending m_crShownText and not
    // the stored m_crText.
    connect(m_pBtnText, &QAbstractButton::clicked, this,
            [this] { OnColorButton(m_crShownText, m_pBtnText); });
    connect(m_pBtnBack, &QAbstractButton::clicked, this,
            [this] { OnColorButton(m_crShownBack, m_pBtnBack); });

    resize(DialogUnits(*this, 300, 180));
}

// Reloading before each run drops choices left in the controls by a cancelled one.
int CRichFontDialog::DoModal() {
    OnInitDialog();
    return m_prompts.RunModal(*this);
}

void CRichFontDialog::OnInitDialog() {
    const QString face = SjisToQString(m_lf.faceName);
    m_pFaceEdit->setText(face);
    // setText does not emit textEdited, so the handler is called by hand to select the face in the
    // list or scroll to it.
    OnFaceEdited(face);
    // This has to follow OnFaceEdited. On a repeated run that call refills the list around the
    // style left from last time, and only this one brings back the weight and italic stored in
    // m_lf.
    FillStyles(ChosenFace(), m_lf.weight, m_lf.italic);
    const long points = PointsFromDialogHeight(m_lf.height);
    // A height that gives no positive point size leaves the field blank instead of showing 0 or a
    // negative number.
    const QString size = points > 0 ? QString::number(points) : QString();
    m_pSizeEdit->setText(size);
    OnSizeEdited(size);
    m_crShownText = m_crText;
    m_crShownBack = m_crBack;
    m_pBtnText->SetColor(m_crShownText);
    m_pBtnBack->SetColor(m_crShownBack);
    m_pBtnText->update();
    m_pBtnBack->update();
    UpdateSample();
    m_pFaceEdit->setFocus();
    m_pFaceEdit->selectAll();
}

// MatchFixedString ignores case, so a listed name typed in other letter case comes back in the
// list's spelling. A name that is not in the list is returned as typed, without outer spaces,
// which lets accept store a face that is not installed here.
QString CRichFontDialog::ChosenFace() const {
    const QString typed = m_pFaceEdit->text().trimmed();
    const QList<QListWidgetItem*> same = m_pFaceList->findItems(typed, Qt::MatchFixedString);
    return same.isEmpty() ? typed : same.first()->text();
}

void CRichFontDialog::OnFaceEdited(const QString& text) {
    // The same name selects its item; a beginning only scrolls there, since OK takes the text.
    const QSignalBlocker block(m_pFaceList);
    const QString typed = text.trimmed();
    m_pFaceList->clearSelection();
    const QList<QListWidgetItem*> same = m_pFaceList->findItems(typed, Qt::MatchFixedString);
    if (!same.isEmpty()) {
        m_pFaceList->setCurrentItem(same.first());
        m_pFaceList->scrollToItem(same.first());
    } else if (const QList<QListWidgetItem*> start =
                   m_pFaceList->findItems(typed, Qt::MatchStartsWith);
               !typed.isEmpty() && !start.isEmpty()) {
        // The test for empty text matters because every name starts with the empty string;
        // clearing the field would otherwise scroll the list back to its top.
        m_pFaceList->scrollToItem(start.first(), QAbstractItemView::PositionAtTop);
        m_pFaceList->clearSelection();
    }
    // On the first OnInitDialog the style list is still empty, so this step is skipped. Later it
    // rebuilds the styles for the typed face and stays as close as it can to the style chosen
    // before.
    const QListWidgetItem* style = m_pStyleList->currentItem();
    if (style != nullptr)
        FillStyles(ChosenFace(), style->data(kWeightRole).toInt(),
                   style->data(kItalicRole).toBool());
    UpdateSample();
}

// Takes the row the user picked into the face field. A deselected row is ignored, so the typed
// name stays.
void CRichFontDialog::OnFaceChosen() {
    const QListWidgetItem* item = m_pFaceList->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    m_pFaceEdit->setText(item->text());
    // Weight and italic are copied out as arguments before FillStyles clears the list, which
    // deletes this item; the pointer must not be used after that call.
    const QListWidgetItem* style = m_pStyleList->currentItem();
    FillStyles(item->text(), style != nullptr ? style->data(kWeightRole).toInt() : m_lf.weight,
               style != nullptr ? style->data(kItalicRole).toBool() : m_lf.italic);
    UpdateSample();
}

// Rebuilds the style list for a face and selects the style nearest to the requested weight and
// italic, so that changing the face keeps the style as far as the new face allows.
void CRichFontDialog::FillStyles(const QString& face, long weight, bool italic) {
    const QSignalBlocker block(m_pStyleList);
    m_pStyleList->clear();
    QListWidgetItem* nearest = nullptr;
    long bestDistance = 0;
    for (const StyleChoice& style : StylesOf(face)) {
        auto* item = new QListWidgetItem(style.text, m_pStyleList);
        item->setData(kWeightRole, static_cast<int>(style.weight));
        item->setData(kItalicRole, style.italic);
        // A wrong slant costs 10000, more than any gap between weights on Qt's scale of 1 to 1000,
        // so slant is matched before weight. For 600 upright, a 400 upright style scores 200 and
        // beats a 600 italic one at 10000.
        const long distance =
            (style.weight > weight ? style.weight - weight : weight - style.weight) +
            (style.italic == italic ? 0 : 10000);
        // The strict comparison keeps the earlier of two equal scores, which is the lighter style
        // because StylesOf sorts by weight: for 550, styles at 400 and 700 both score 150 and 400
        // wins.
        if (nearest == nullptr || distance < bestDistance) {
            nearest = item;
            bestDistance = distance;
        }
    }
    m_pStyleList->setCurrentItem(nearest);
    // The list's signals are blocked here, so OnStyleChosen does not run and the field has to be
    // set directly.
    m_pStyleEdit->setText(nearest != nullptr ? nearest->text() : QString());
}

void CRichFontDialog::OnStyleChosen() {
    const QListWidgetItem* item = m_pStyleList->currentItem();
    m_pStyleEdit->setText(item != nullptr ? item->text() : QString());
    UpdateSample();
}

// Selects the row that equals the parsed number, not the raw text, so "012" or full-width "１２"
// finds the row 12. A size without a row leaves the list unselected and stays valid as typed text.
void CRichFontDialog::OnSizeEdited(const QString& text) {
    const QSignalBlocker block(m_pSizeList);
    m_pSizeList->clearSelection();
    const QList<QListWidgetItem*> same =
        m_pSizeList->findItems(QString::number(ParsePoints(text)), Qt::MatchExactly);
    if (!same.isEmpty()) {
        m_pSizeList->setCurrentItem(same.first());
        m_pSizeList->scrollToItem(same.first());
    }
    UpdateSample();
}

// Reads everything afresh from the controls and the pending colours, so a handler can call it
// after any change without passing what changed.
void CRichFontDialog::UpdateSample() {
    QFont font = FontForFace(ChosenFace());
    if (const QListWidgetItem* style = m_pStyleList->currentItem()) {
        font.setWeight(static_cast<QFont::Weight>(style->data(kWeightRole).toInt()));
        font.setItalic(style->data(kItalicRole).toBool());
    }
    const long points = ParsePoints(m_pSizeEdit->text());
    // A size that is out of range or half typed leaves the font at its default size, while face,
    // style and colours still show.
    if (points >= kMinFontPoints && points <= kMaxFontPoints)
        font.setPointSize(static_cast<int>(points));
    m_pSample->setFont(font);
    QPalette palette = m_pSample->palette();
    palette.setColor(QPalette::WindowText, ColorFromColorRef(m_crShownText));
    palette.setColor(QPalette::Window, ColorFromColorRef(m_crShownBack));
    m_pSample->setPalette(palette);
}

// Serves both colour buttons: `color` is the pending colour to change and `button` the one that
// displays it. Cancelling the chooser changes neither.
void CRichFontDialog::OnColorButton(DWORD& color, CColorButton* button) {
    QColorDialog chooser(ColorFromColorRef(color), this);
    chooser.setObjectName(ColorDialogName());
    if (m_prompts.RunModal(chooser) != QDialog::Accepted)
        return;
    color = ColorRefFromColor(chooser.selectedColor());
    button->SetColor(color);
    button->repaint();
    UpdateSample();
}

// Runs when OK is pressed. A failed check shows its message, puts the focus back in the field
// concerned and returns with the dialog still open. m_lf and the stored colours are written only
// after the last check, so a refused OK leaves no half-changed font.
void CRichFontDialog::accept() {
    const QString face = ChosenFace();
    if (face.isEmpty()) {
        m_prompts.ShowError(u"フォント名を指定してください。"_s);
        m_pFaceEdit->setFocus();
        return;
    }
    // Checked before the conversion, so the byte count below is taken from a name that Shift_JIS
    // can express.
    if (const QString unencodable = SjisUnencodable(face); !unencodable.isEmpty()) {
        m_prompts.ShowError(
            u"フォント名の次の文字は Shift_JIS で表せないため保存できません。\n\n%1"_s.arg(
                unencodable));
        m_pFaceEdit->setFocus();
        return;
    }
    const std::string faceSjis = QStringToSjis(face);
    if (faceSjis.size() > kMaxFaceNameBytes) {
        m_prompts.ShowError(u"フォント名が長すぎます。Shift_JIS で %1 ﾊﾞｲﾄまでにしてください。"_s.arg(
            kMaxFaceNameBytes));
        m_pFaceEdit->setFocus();
        return;
    }
    // Text that is not a number arrives as 0 and goes through the same range check as a real size.
    const long points = ParsePoints(m_pSizeEdit->text());
    if (points < kMinFontPoints || points > kMaxFontPoints) {
        m_prompts.ShowError(u"サイズは %1 から %2 までの数値で指定してください。"_s.arg(
            kMinFontPoints).arg(kMaxFontPoints));
        m_pSizeEdit->setFocus();
        m_pSizeEdit->selectAll();
        return;
    }
    // Without a current style, m_lf keeps the weight and italic it came with.
    if (const QListWidgetItem* style = m_pStyleList->currentItem()) {
        m_lf.weight = style->data(kWeightRole).toInt();
        m_lf.italic = style->data(kItalicRole).toBool();
    }
    m_lf.faceName = faceSjis;
    // m_lf keeps a height and not a point size, so this reverses the conversion OnInitDialog made
    // for the size field.
    m_lf.height = DialogHeightFromPoints(points);
    m_crText = m_crShownText;
    m_crBack = m_crShownBack;
    QDialog::accept();
}

// Lets the face and size fields steer their lists while the focus stays in the field. Moving the
// list's selection raises itemSelectionChanged, whose handlers copy the new row into the field.
bool CRichFontDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidget* list = watched == m_pFaceEdit   ? m_pFaceList
                            : watched == m_pSizeEdit ? m_pSizeList
                                                     : nullptr;
        if (list != nullptr && (key == Qt::Key_Up || key == Qt::Key_Down ||
                                key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
            // With no current row yet, the first key press only selects the top row; after that
            // the list handles the key itself and moves from where it stands.
            if (list->currentItem() == nullptr && list->count() > 0)
                list->setCurrentRow(0);
            else
                QCoreApplication::sendEvent(list, event);
            // Typing can clear the selection while the current row remains. Selecting it again
            // makes the field take that row even when the key could not move, such as Up on the
            // first row.
            if (QListWidgetItem* item = list->currentItem())
                item->setSelected(true);
            // The event is consumed so that the edit field does not act on the same key as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tessora
