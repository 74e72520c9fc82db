#include "ui/editor/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <vector>

#include "core/app/header_fields.h"
#include "core/mailers/mailer.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/selector_list.h"
#include "core/settings/reg_export.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "core/system/window_system.h"
#include "ui/editor/address_edit.h"
#include "ui/editor/address_sources.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/header_edit.h"
#include "ui/editor/lock_keys.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/tessora_view.h"
#include "ui/editor/tool_images.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

struct Prompt {
    int id;
    const char16_t* text;
};

// Status text, a line end, tool tip.
constexpr Prompt kPrompts[] = {
    {ID_FILE_NEW, u"新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {ID_FILE_OPEN, u"既存のﾌｧｲﾙを開く\n開く"},
    {ID_FILE_SAVE, u"作業中のﾌｧｲﾙを保存\n保存"},
    {ID_SETTINGS, u"設定ダイアログを開きます\n設定"},
    {ID_EDIT_CUT, u"選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り"},
    {ID_EDIT_COPY, u"選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-"},
    {ID_EDIT_PASTE, u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け"},
    {ID_EDIT_FIND, u"指定した文字列の検索\n検索"},
    {ID_EDIT_REPEAT, u"直前に行った検索を繰り返す\n次を検索"},
    {ID_EDIT_REPLACE, u"指定した文字列を他の文字列で置換\n置換"},
    {ID_FILE_PRINT, u"作業中のﾌｧｲﾙを印刷\n印刷"},
    {ID_PGP_ENCRYPT, u"選択範囲を暗号化\n暗号化"},
    {ID_PGP_SIGN, u"署名する\n署名"},
    {ID_PGP_ENCRYPT_SIGN, u"選択範囲を暗号化+署名\n暗号化+署名"},
    {ID_KANJI_CODE, u"暗号化/署名時の漢字コードの選択\n漢字コード選択"},
    {ID_MAIL_HEADER, u"ﾍｯﾀﾞ情報の編集\nﾍｯﾀﾞ情報"},
    {ID_MAIL_SEND, u"メールを送信します\n送信"},
    {IDC_SIGNATURE, u"ｼｸﾞﾈﾁｬの選択\nｼｸﾞﾈﾁｬ選択"},
    {ID_VIEW_PGPBAR, u"PGP ﾂｰﾙ ﾊﾞｰの表示/非表示\nPGP ﾂｰﾙ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_MAILBAR, u"ﾒｰﾙ操作 ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾒｰﾙ操作 ﾂｰﾙ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_TOOLBAR, u"ﾒｲﾝ ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾒｲﾝ ﾂｰﾙ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_STATUS_BAR, u"ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_HEADERBAR, u"ﾍｯﾀﾞｰﾊﾞｰの表示または非表示\nﾍｯﾀﾞｰﾊﾞｰの表示/非表示"},
    {ID_EXPORT_SETTINGS, u"設定情報を保存します\n設定情報の保存"},
};

struct MenuItem {
    const char16_t* text;  // null: separator; "*" followed by the title: a sub-menu start
    int id;
};

struct MenuDef {
    const char16_t* title;
    std::vector<MenuItem> items;
};

// The main menu; a sub-menu runs from its "*title" entry to the entry with id -1.
const std::vector<MenuDef>& Menus() {
    static const std::vector<MenuDef> menus = {
        {u"ﾌｧｲﾙ(&F)",
         {{u"新規作成(&N)\tCtrl+N", ID_FILE_NEW},
          {u"開く(&O)...\tCtrl+O", ID_FILE_OPEN},
          {u"上書き保存(&S)\tCtrl+S", ID_FILE_SAVE},
          {u"名前を付けて保存(&A)...", ID_FILE_SAVE_AS},
          {nullptr, 0},
          {u"印刷(&P)...\tCtrl+P", ID_FILE_PRINT},
          {u"印刷ﾌﾟﾚﾋﾞｭｰ(&V)", ID_FILE_PRINT_PREVIEW},
          {u"ﾌﾟﾘﾝﾀの設定(&R)...", ID_FILE_PRINT_SETUP},
          {nullptr, 0},
          {u"設定情報の保存(&R)", ID_EXPORT_SETTINGS},
          {nullptr, 0},
          {u"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT}}},
        {u"編集(&E)",
         {{u"元に戻す(&U)\tCtrl+Z", ID_EDIT_UNDO},
          {nullptr, 0},
          {u"切り取り(&T)\tCtrl+X", ID_EDIT_CUT},
          {u"ｺﾋﾟｰ(&C)\tCtrl+C", ID_EDIT_COPY},
          {u"貼り付け(&P)\tCtrl+V", ID_EDIT_PASTE},
          {u"すべて選択(&L)\tCtrl+A", ID_EDIT_SELECT_ALL},
          {nullptr, 0},
          {u"検索(&F)...\tCtrl+F", ID_EDIT_FIND},
          {u"次を検索(&I)\tF3", ID_EDIT_REPEAT},
          {u"置換(&E)\tCtrl+H", ID_EDIT_REPLACE}}},
        {u"表示(&V)",
         {{u"ﾌｫﾝﾄ(&F)", ID_VIEW_FONT},
          {nullptr, 0},
          {u"*ﾂｰﾙ ﾊﾞｰ(&T)", 0},
          {u"ﾒｲﾝ ﾂｰﾙﾊﾞｰ(&T)", ID_VIEW_TOOLBAR},
          {u"PGP ﾂｰﾙﾊﾞｰ(&T)", ID_VIEW_PGPBAR},
          {u"ﾒｰﾙ操作 ﾂｰﾙﾊﾞｰ(&T)", ID_VIEW_MAILBAR},
          {nullptr, -1},
          {u"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR},
          {u"ﾍｯﾀﾞｰﾊﾞｰ(&H)", ID_VIEW_HEADERBAR}}},
        {u"ﾒｰﾙ(&M)",
         {{u"ﾍｯﾀﾞ情報(&H)", ID_MAIL_HEADER}, {nullptr, 0}, {u"送信(&S)", ID_MAIL_SEND}}},
        {u"PGP(&P)",
         {{u"選択範囲を暗号化(&E)", ID_PGP_ENCRYPT},
          {u"署名(&S)", ID_PGP_SIGN},
          {u"選択範囲を暗号化+署名(&P)", ID_PGP_ENCRYPT_SIGN}}},
        {u"ﾍﾙﾌﾟ(&H)",
         {{u"ﾄﾋﾟｯｸの検索(&H)", ID_HELP_INDEX},
          {nullptr, 0},
          {u"ﾊﾞｰｼﾞｮﾝ情報(Tessora) (&A)...", ID_APP_ABOUT}}},
    };
    return menus;
}

struct Accel {
    int id;
    std::vector<QKeySequence> keys;
};

const std::vector<Accel>& Accelerators() {
    static const std::vector<Accel> accels = {
        {ID_FILE_NEW, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {ID_FILE_OPEN, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {ID_FILE_SAVE, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {ID_FILE_PRINT, {QKeySequence(Qt::CTRL | Qt::Key_P)}},
        {ID_EDIT_UNDO,
         {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {ID_EDIT_CUT,
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {ID_EDIT_COPY,
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {ID_EDIT_PASTE,
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {ID_EDIT_SELECT_ALL, {QKeySequence(Qt::CTRL | Qt::Key_A)}},
        {ID_EDIT_FIND, {QKeySequence(Qt::CTRL | Qt::Key_F)}},
        {ID_EDIT_REPEAT, {QKeySequence(Qt::Key_F3)}},
        {ID_EDIT_REPLACE, {QKeySequence(Qt::CTRL | Qt::Key_H)}},
        {ID_OLE_EDIT_PROPERTIES, {QKeySequence(Qt::ALT | Qt::Key_Return)}},
        {ID_NEXT_PANE, {QKeySequence(Qt::Key_F6)}},
        {ID_PREV_PANE, {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
        {ID_HELP, {QKeySequence(Qt::Key_F1)}},
        {ID_CONTEXT_HELP, {QKeySequence(Qt::SHIFT | Qt::Key_F1)}},
    };
    return accels;
}

// Main bar slots; 0 is a separator.
constexpr int kMainBarSlots[] = {ID_FILE_NEW,
                                 ID_FILE_OPEN,
                                 ID_FILE_SAVE,
                                 0,
                                 ID_SETTINGS,
                                 0,
                                 ID_EDIT_CUT,
                                 ID_EDIT_COPY,
                                 ID_EDIT_PASTE,
                                 0,
                                 ID_EDIT_FIND,
                                 ID_EDIT_REPEAT,
                                 0,
                                 ID_EDIT_REPLACE,
                                 0,
                                 ID_FILE_PRINT};
constexpr int kPGPBarSlots[] = {ID_PGP_ENCRYPT, ID_PGP_SIGN, ID_PGP_ENCRYPT_SIGN, 0};
constexpr int kMailBarSlots[] = {ID_MAIL_HEADER, 0, ID_MAIL_SEND, 0};

unsigned AreaStyle(Qt::ToolBarArea area) {
    switch (area) {
        case Qt::BottomToolBarArea:
            return CBRS_ALIGN_BOTTOM;
        case Qt::LeftToolBarArea:
            return CBRS_ALIGN_LEFT;
        case Qt::RightToolBarArea:
            return CBRS_ALIGN_RIGHT;
        default:
            return CBRS_ALIGN_TOP;
    }
}

// The dock side the stored style names, in the order top, bottom, left, right; with none of the
// bits the first side the bar allows.
Qt::ToolBarArea AreaFromStyle(unsigned style, Qt::ToolBarAreas allowed) {
    if (style & CBRS_ALIGN_TOP)
        return Qt::TopToolBarArea;
    if (style & CBRS_ALIGN_BOTTOM)
        return Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_LEFT)
        return Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT)
        return Qt::RightToolBarArea;
    for (Qt::ToolBarArea a :
         {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea})
        if (allowed & a)
            return a;
    return Qt::TopToolBarArea;
}

QRect ReadRect(const CSettingsKey& key) {
    const auto v = [&key](const DWordSetting& s) {
        return static_cast<int>(key.GetDWord(s.name, s.def));
    };
    return QRect(QPoint(v(kLeft), v(kTop)), QPoint(v(kRight) - 1, v(kBottom) - 1));
}

void WriteRect(CSettingsKey& key, const QRect& r) {
    key.SetDWord(kTop.name, static_cast<DWORD>(r.top()));
    key.SetDWord(kBottom.name, static_cast<DWORD>(r.top() + r.height()));
    key.SetDWord(kLeft.name, static_cast<DWORD>(r.left()));
    key.SetDWord(kRight.name, static_cast<DWORD>(r.left() + r.width()));
}

// A bar's rectangle in screen coordinates.
QRect ScreenRect(const QWidget* w) {
    if (w->isWindow())
        return w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

CSettingsRootKey ProductKey() {
    return CSettingsRootKey(kMakerName, kProductName);
}

}  // namespace

QString CommandPrompt(int id) {
    for (const Prompt& p : kPrompts)
        if (p.id == id)
            return T(p.text);
    return {};
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral(u"Dravena"));
    setWindowTitle(T(u"Tessora"));
    setDockOptions(QMainWindow::AnimatedDocks);
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::Action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QLabel* CMainFrame::Indicator(int id) const {
    auto it = m_indicators.find(id);
    return it == m_indicators.end() ? nullptr : it->second;
}

void CMainFrame::BuildActions() {
    auto make = [this](int id, const QString& text) {
        auto* a = new QAction(text, this);
        a->setData(id);
        const QString prompt = CommandPrompt(id);
        if (!prompt.isEmpty()) {
            const qsizetype nl = prompt.indexOf(u'\n');
            a->setStatusTip(prompt.left(nl));
            a->setToolTip(nl < 0 ? prompt : prompt.mid(nl + 1));
        }
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions[id] = a;
        return a;
    };
    for (const MenuDef& menu : Menus())
        for (const MenuItem& item : menu.items)
            if (item.text != nullptr && item.id > 0)
                make(item.id, T(item.text));
    // Commands reached only through a tool bar or an accelerator.
    make(ID_SETTINGS, T(u"設定"));
    for (const Accel& acc : Accelerators()) {
        QAction* a = Action(acc.id);
        if (a == nullptr) {
            a = make(acc.id, QString());
            addAction(a);  // a frame-wide shortcut without a menu item
        }
        a->setShortcuts(QList<QKeySequence>(acc.keys.begin(), acc.keys.end()));
    }
    for (int id :
         {ID_VIEW_TOOLBAR, ID_VIEW_PGPBAR, ID_VIEW_MAILBAR, ID_VIEW_STATUS_BAR, ID_VIEW_HEADERBAR})
        Action(id)->setCheckable(true);
}

void CMainFrame::BuildMenu() {
    QMenuBar* bar = menuBar();
    for (const MenuDef& def : Menus()) {
        QMenu* menu = bar->addMenu(T(def.title));
        QMenu* target = menu;
        for (const MenuItem& item : def.items) {
            if (item.text == nullptr) {
                if (item.id == -1)
                    target = menu;
                else
                    target->addSeparator();
            } else if (item.text[0] == u'*') {
                target = menu->addMenu(T(item.text + 1));
            } else {
                target->addAction(Action(item.id));
            }
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
}

bool CMainFrame::BuildToolBars() {
    auto makeBar = [this](const QString& title, const QString& name, const int* ids,
                          std::size_t count) {
        auto* bar = new QToolBar(title, this);
        bar->setObjectName(name);
        bar->setIconSize(QSize(16, 15));
        for (std::size_t i = 0; i < count; ++i) {
            if (ids[i] == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* a = Action(ids[i]);
            a->setIcon(ToolIcon(ids[i]));
            bar->addAction(a);
        }
        return bar;
    };
    m_wndToolBar =
        makeBar(T(u"Tessora"), QStringLiteral(u"Tool"), kMainBarSlots, std::size(kMainBarSlots));
    m_wndPGPBar = makeBar(T(u"PGP"), QStringLiteral(u"PGP"), kPGPBarSlots, std::size(kPGPBarSlots));
    m_wndMailBar =
        makeBar(T(u"ﾒｰﾙ操作"), QStringLiteral(u"Mail"), kMailBarSlots, std::size(kMailBarSlots));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndPGPBar->setAllowedAreas(Qt::TopToolBarArea);
    m_wndMailBar->setAllowedAreas(Qt::TopToolBarArea);

    // Slot 4 of the PGP bar: the kanji code selector.
    m_wndKanjiCombo = new QComboBox(m_wndPGPBar);
    m_wndKanjiCombo->setObjectName(QStringLiteral(u"32789"));
    m_wndKanjiCombo->setFixedWidth(64);
    const QString kanjiPrompt = CommandPrompt(ID_KANJI_CODE);
    m_wndKanjiCombo->setStatusTip(kanjiPrompt.section(u'\n', 0, 0));
    m_wndKanjiCombo->setToolTip(kanjiPrompt.section(u'\n', 1));
    m_wndKanjiCombo->addItem(T(u"JIS"), 0);
    m_wndKanjiCombo->addItem(T(u"SJIS"), 1);
    m_wndPGPBar->addWidget(m_wndKanjiCombo);

    // Slots 4 and 5 of the mail bar: the label and the signature selector.
    m_wndSignatureLabel = new QLabel(T(u"署名"), m_wndMailBar);
    m_wndSignatureLabel->setObjectName(QStringLiteral(u"1004"));
    m_wndSignatureLabel->setFixedWidth(32);
    m_wndSignatureLabel->setAlignment(Qt::AlignCenter);
    m_wndMailBar->addWidget(m_wndSignatureLabel);
    m_wndSignatureCombo = new QComboBox(m_wndMailBar);
    m_wndSignatureCombo->setObjectName(QStringLiteral(u"1082"));
    m_wndSignatureCombo->setFixedWidth(128);
    const QString sigPrompt = CommandPrompt(IDC_SIGNATURE);
    m_wndSignatureCombo->setStatusTip(sigPrompt.section(u'\n', 0, 0));
    m_wndSignatureCombo->setToolTip(sigPrompt.section(u'\n', 1));
    m_wndMailBar->addWidget(m_wndSignatureCombo);

    // Default docking: one top row, main, PGP, mail.
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    addToolBar(Qt::TopToolBarArea, m_wndPGPBar);
    addToolBar(Qt::TopToolBarArea, m_wndMailBar);

    connect(m_wndKanjiCombo, &QComboBox::activated, this, [this] { OnKanjiCodeChange(); });
    return true;
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral(u"59393"));
    const struct {
        int id;
        const char16_t* text;
    } panes[] = {{ID_INDICATOR_KANA, u"ｶﾅ"},
                 {ID_INDICATOR_CAPS, u"CAP"},
                 {ID_INDICATOR_NUM, u"NUM"},
                 {ID_INDICATOR_SCRL, u"SCRL"}};
    for (const auto& pane : panes) {
        auto* label = new QLabel(T(pane.text), bar);
        label->setObjectName(QString::number(pane.id));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(T(pane.text)) + 8);
        label->setEnabled(false);
        bar->addPermanentWidget(label);
        m_indicators[pane.id] = label;
    }
}

bool CMainFrame::Create(CTessoraDoc* doc) {
    m_pDoc = doc;
    BuildActions();
    BuildMenu();
    if (!BuildToolBars())
        return false;
    BuildStatusBar();

    // The header bar sits above the body across the client area and is only shown or hidden.
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pHeaderBar = new CHeaderBar(client);
    m_pHeaderBar->setObjectName(QStringLiteral(u"104"));
    if (doc != nullptr)
        m_pHeaderBar->SetAddressSources(AddressMenuFillerFor(doc->Mailers()),
                                        AddressTreeFillerFor(doc->Mailers()));
    connect(m_pHeaderBar, &CHeaderBar::modified, this, [this] {
        if (m_pDoc != nullptr)
            m_pDoc->SetModifiedFlag(true);
    });
    layout->addWidget(m_pHeaderBar);
    m_pView = new CTessoraView(this, client);
    layout->addWidget(m_pView, 1);
    setCentralWidget(client);

    resize(880, 600);  // the default placement; a stored layout replaces it
    LoadBarState();
    LoadKanjiCode();
    FillSignatureList();
    m_pHeaderBar->ShowFields();
    connect(m_wndSignatureCombo, &QComboBox::activated, this,
            [this](int index) { Fields().m_signatures.Select(index); });

    connect(m_wndToolBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    connect(m_wndPGPBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    connect(m_wndMailBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    UpdateCommandStates();
    UpdateIndicators();
    qApp->installEventFilter(this);
    m_pView->setFocus();
    return true;
}

void CMainFrame::RegisterWindowClass(IWindowSystem* windows) {
    if (windows == nullptr)
        return;
    QPointer<CMainFrame> self(this);
    m_registration = windows->RegisterWindow("Dravena", false, [self](int command) {
        // Called on a platform thread: carry the command out on the UI thread.
        QMetaObject::invokeMethod(
            qApp,
            [self, command] {
                if (self)
                    self->OnCommand(command);
            },
            Qt::QueuedConnection);
    });
}

void CMainFrame::UpdateCommandStates() {
    const auto check = [this](int id, const QWidget* bar) {
        if (QAction* a = Action(id))
            a->setChecked(bar != nullptr && !bar->isHidden());
    };
    check(ID_VIEW_TOOLBAR, m_wndToolBar);
    check(ID_VIEW_PGPBAR, m_wndPGPBar);
    check(ID_VIEW_MAILBAR, m_wndMailBar);
    check(ID_VIEW_STATUS_BAR, statusBar());
    check(ID_VIEW_HEADERBAR, m_pHeaderBar);
    if (m_pView != nullptr)
        m_pView->UpdateCommandStates();
}

void CMainFrame::ShowControlBar(QWidget* bar, bool show) {
    if (bar == nullptr)
        return;
    bar->setVisible(show);
    UpdateCommandStates();
}

bool CMainFrame::OnCommand(int id) {
    if (m_pView != nullptr && m_pView->OnCommand(id))
        return true;
    switch (id) {
        case ID_SETTINGS:
            OnSettings();
            return true;
        case ID_MAIL_HEADER:
            if (m_pHeaderBar != nullptr)
                QMetaObject::invokeMethod(m_pHeaderBar, &CHeaderBar::OnMailHeader,
                                          Qt::QueuedConnection);
            return true;
        case ID_VIEW_TOOLBAR:
            ShowControlBar(m_wndToolBar, m_wndToolBar->isHidden());
            return true;
        case ID_VIEW_PGPBAR:
            ShowControlBar(m_wndPGPBar, m_wndPGPBar->isHidden());
            return true;
        case ID_VIEW_MAILBAR:
            ShowControlBar(m_wndMailBar, m_wndMailBar->isHidden());
            return true;
        case ID_VIEW_STATUS_BAR:
            ShowControlBar(statusBar(), statusBar()->isHidden());
            return true;
        case ID_VIEW_HEADERBAR:
            ShowControlBar(m_pHeaderBar, m_pHeaderBar->isHidden());
            return true;
        case ID_EXPORT_SETTINGS:
            OnExportSettings();
            return true;
        case ID_HELP_INDEX:
        case ID_HELP:
        case ID_CONTEXT_HELP:
            OnHelp();
            return true;
        case ID_APP_ABOUT:
            OnAbout();
            return true;
        case ID_NEXT_PANE:
        case ID_PREV_PANE: {
            // Between the header bar's first field and the body.
            QWidget* focus = QApplication::focusWidget();
            if (focus == m_pView && !m_pHeaderBar->isHidden())
                m_pHeaderBar->SubjectEdit()->setFocus(Qt::TabFocusReason);
            else
                m_pView->setFocus(Qt::TabFocusReason);
            return true;
        }
        case ID_OLE_EDIT_PROPERTIES:
            return true;  // a plain-text body holds no embedded object
        case ID_APP_EXIT:
            close();
            return true;
        default:
            break;
    }
    if (m_pDoc != nullptr && m_pDoc->OnCommand(id))
        return true;
    return false;
}

void CMainFrame::LoadKanjiCode() {
    m_wndKanjiCombo->setCurrentIndex(0);
    const DWORD code = ProductKey().GetDWord(kKanjiCode.name, kKanjiCode.def);
    for (int i = 0; i < m_wndKanjiCombo->count(); ++i) {
        if (m_wndKanjiCombo->itemData(i).toUInt() == code) {
            m_wndKanjiCombo->setCurrentIndex(i);
            break;
        }
    }
}

void CMainFrame::OnKanjiCodeChange() {
    const int index = m_wndKanjiCombo->currentIndex();
    if (index < 0)
        return;
    CSettingsRootKey root = ProductKey();
    root.SetDWord(kKanjiCode.name, m_wndKanjiCombo->itemData(index).toUInt());
}

void CMainFrame::FillSignatureList() {
    SelectorList& list = Fields().m_signatures;
    if (m_pDoc == nullptr || !m_pDoc->FillSignatureList(list)) {
        if (m_pDoc == nullptr)
            list.Clear();
        list.SetEnabled(false);
    }
    m_wndSignatureCombo->clear();
    for (const std::string& title : list.GetEntries())
        m_wndSignatureCombo->addItem(SjisToQString(title));
    m_wndSignatureCombo->setCurrentIndex(list.GetSelection());
    m_wndSignatureCombo->setEnabled(list.IsEnabled());
}

void CMainFrame::SelectSignature(const std::string& text) {
    Fields().SelectSignature(text);
    m_wndSignatureCombo->setCurrentIndex(Fields().m_signatures.GetSelection());
}

std::string CMainFrame::GetSelectedSignature() const {
    return m_pHeaderBar->Fields().GetSelectedSignature();
}

void CMainFrame::FloatControlBar(QToolBar* bar, const QPoint& topLeft) {
    const bool hidden = bar->isHidden();
    bar->setOrientation(Qt::Horizontal);
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    bar->adjustSize();
    bar->move(topLeft);
    if (!hidden)
        bar->show();
}

void CMainFrame::DockControlBar(QToolBar* bar, Qt::ToolBarArea area) {
    if (!bar->isAreaAllowed(area))
        return;
    const bool hidden = bar->isHidden();
    if (bar->isWindow())
        bar->setWindowFlags(Qt::Widget);
    removeToolBar(bar);
    addToolBar(area, bar);
    bar->setVisible(!hidden);
}

void CMainFrame::RestoreBar(QToolBar* bar, bool floating, unsigned style, const QRect& rect) {
    if (floating)
        FloatControlBar(bar, rect.topLeft());
    else
        DockControlBar(bar, AreaFromStyle(style, bar->allowedAreas()));
}

void CMainFrame::LoadBarState() {
    CSettingsRootKey root = ProductKey();
    const CSettingsKey position = root.OpenSubKey(kPositionKey, false);
    if (position.GetDWord(kSavePosition.name, kSavePosition.def) != 0) {
        const QRect frame = ReadRect(position.OpenSubKey(kPositionMainKey, false));
        if (frame.width() > 0 && frame.height() > 0)
            setGeometry(frame);

        // Bars on the same side go back in the order of their stored places, a new row where
        // the stored rows differ.
        struct Stored {
            QToolBar* bar;
            bool floating;
            unsigned style;
            QRect rect;
        };
        std::vector<Stored> bars;
        QToolBar* const order[] = {m_wndToolBar, m_wndPGPBar, m_wndMailBar};
        for (std::size_t i = 0; i < 3; ++i) {
            const CSettingsKey key = position.OpenSubKey(kPositionBarKeys[i], false);
            Stored s{order[i], key.GetDWord(kFloting.name, kFloting.def) != 0,
                     key.GetDWord(kStyle.name, kStyle.def), ReadRect(key)};
            if (key.GetDWord(kVisible.name, kVisible.def) != kBarVisibleBit)
                s.bar->hide();
            bars.push_back(s);
        }
        std::stable_sort(bars.begin(), bars.end(), [](const Stored& a, const Stored& b) {
            const bool ha = a.style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
            const bool hb = b.style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
            if (ha && hb && a.rect.top() != b.rect.top())
                return a.rect.top() < b.rect.top();
            if (ha && hb)
                return a.rect.left() < b.rect.left();
            return false;
        });
        std::map<Qt::ToolBarArea, int> lastRow;
        for (const Stored& s : bars) {
            if (!s.floating) {
                const Qt::ToolBarArea area = AreaFromStyle(s.style, s.bar->allowedAreas());
                const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
                const int row = horizontal ? s.rect.top() : s.rect.left();
                auto it = lastRow.find(area);
                if (it != lastRow.end() && std::abs(row - it->second) > 4)
                    addToolBarBreak(area);
                lastRow[area] = row;
            }
            RestoreBar(s.bar, s.floating, s.style, s.rect);
        }
    }
    const CSettingsKey head = position.OpenSubKey(kPositionHeadKey, false);
    if (m_pHeaderBar != nullptr)
        m_pHeaderBar->setVisible(head.GetDWord(kVisible.name, kVisible.def) == kBarVisibleBit);
}

void CMainFrame::SaveBarState() {
    CSettingsRootKey root = ProductKey();
    const CSettingsKey position = root.OpenSubKey(kPositionKey, false);
    if (position.GetDWord(kSavePosition.name, kSavePosition.def) == 0)
        return;
    CSettingsKey main = position.CreateSubKey(kPositionMainKey);
    WriteRect(main, geometry());
    QToolBar* const order[] = {m_wndToolBar, m_wndPGPBar, m_wndMailBar};
    for (std::size_t i = 0; i < 3; ++i) {
        QToolBar* bar = order[i];
        CSettingsKey key = position.CreateSubKey(kPositionBarKeys[i]);
        WriteRect(key, ScreenRect(bar));
        const bool floating = bar->isFloating();
        key.SetDWord(kFloting.name, floating ? 1 : 0);
        const unsigned align = floating ? CBRS_ALIGN_TOP : AreaStyle(toolBarArea(bar));
        key.SetDWord(kStyle.name, align | CBRS_TOOLTIPS | CBRS_FLYBY);
        key.SetDWord(kVisible.name, bar->isHidden() ? 0 : kBarVisibleBit);
    }
    CSettingsKey head = position.CreateSubKey(kPositionHeadKey);
    head.SetDWord(kVisible.name, m_pHeaderBar->isHidden() ? 0 : kBarVisibleBit);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    SaveBarState();
    if (m_pDoc != nullptr && !m_pDoc->SaveModified()) {
        event->ignore();
        return;
    }
    emit closing();
    event->accept();
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        UpdateIndicators();
    return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A lock key changes its light when it is released, wherever the focus is.
    if (event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this)
            UpdateIndicators();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateIndicators() {
    const LockKeyState locks = ReadLockKeys();
    const std::pair<int, bool> panes[] = {{ID_INDICATOR_KANA, locks.kana},
                                          {ID_INDICATOR_CAPS, locks.caps},
                                          {ID_INDICATOR_NUM, locks.num},
                                          {ID_INDICATOR_SCRL, locks.scroll}};
    for (const auto& [id, lit] : panes)
        if (QLabel* label = Indicator(id))
            label->setEnabled(lit);
}

void CMainFrame::OnSettings() {
    if (m_runSettings) {
        if (m_runSettings() == QDialog::Accepted) {
            FillSignatureList();
            LoadKanjiCode();
        }
        return;
    }
    QMessageBox::information(this, T(u"Tessora"),
                             T(u"設定はｺﾏﾝﾄﾞ tessora-reg で変更してください。\n"
                               u"(例: tessora-reg import 設定.reg)"));
}

QString CMainFrame::HelpFilePath() {
    const QString app = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        app + QStringLiteral(u"/../share/doc/tessora/user-guide.html"),
        app + QStringLiteral(u"/../../share/doc/tessora/user-guide.html"),
        QStringLiteral(u"/usr/share/doc/tessora/user-guide.html"),
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(c))
            return QDir::cleanPath(c);
    return {};
}

void CMainFrame::OnHelp() {
    const QString path = HelpFilePath();
    const auto open = m_openHelp ? m_openHelp : [](const QString& p) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(p));
    };
    if (path.isEmpty() || !open(path))
        QMessageBox::warning(this, T(u"Tessora"),
                             T(u"ﾍﾙﾌﾟ ﾌｧｲﾙ user-guide.html を開けませんでした。"));
}

void CMainFrame::OnAbout() {
    QDialog box(this);
    box.setObjectName(QStringLiteral(u"100"));
    box.setWindowTitle(T(u"ﾊﾞｰｼﾞｮﾝ情報(Tessora)"));
    auto* layout = new QVBoxLayout(&box);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(&box);
    icon->setPixmap(windowIcon().pixmap(32, 32));
    row->addWidget(icon);
    auto* text = new QLabel(T(u"Tessora Version 0.6β"), &box);
    text->setObjectName(QStringLiteral(u"1015"));
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

void CMainFrame::OnExportSettings() {
    QString path = m_askExportName
                       ? m_askExportName()
                       : QFileDialog::getSaveFileName(this, QString(), T(u"Tessora.reg"),
                                                      T(u"ﾚｼﾞｽﾄﾘﾌｧｲﾙ (*.reg);;全てのﾌｧｲﾙ (*.*)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(u".reg");
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
    const bool written = out.is_open() &&
                         ExportRegistryScript(CSettingsRootKey(kMakerName, kProductName), out) &&
                         out.flush().good();
    out.close();
    if (!written)
        QMessageBox::warning(this, T(u"Tessora"),
                             T(u"設定情報を %1 に保存できませんでした。").arg(path));
}

}  // namespace tessora

namespace tessora {

HeaderFields& CMainFrame::Fields() {
    return m_pHeaderBar->Fields();
}

void CMainFrame::ShowFields() {
    m_pHeaderBar->ShowFields();
    const SelectorList& list = Fields().m_signatures;
    m_wndSignatureCombo->setCurrentIndex(list.GetSelection());
}

void CMainFrame::ClearHeaderFields() {
    Fields().ClearHeaderFields();
    ShowFields();
}

void CMainFrame::SetFrom(const std::string& text) {
    Fields().SetFrom(text);
    ShowFields();
}
void CMainFrame::SetTo(const std::string& text) {
    Fields().SetTo(text);
    ShowFields();
}
void CMainFrame::SetSubject(const std::string& text) {
    Fields().SetSubject(text);
    ShowFields();
}
void CMainFrame::SetCc(const std::string& text) {
    Fields().SetCc(text);
    ShowFields();
}
void CMainFrame::SetBcc(const std::string& text) {
    Fields().SetBcc(text);
    ShowFields();
}
void CMainFrame::SetReplyTo(const std::string& text) {
    Fields().SetReplyTo(text);
    ShowFields();
}
void CMainFrame::AddOtherLine(const std::string& line) {
    Fields().AddOtherLine(line);
}

void CMainFrame::TakeMailtoHeader(const MailHeader& header) {
    if (!header.m_bFilled)
        return;
    HeaderFields& f = Fields();
    f.SetFrom(header.m_strFrom);
    f.SetTo(header.m_strTo);
    f.SetSubject(header.m_strSubject);
    f.SetCc(header.m_strCc);
    f.SetBcc(header.m_strBcc);
    f.SetReplyTo(header.m_strReplyTo);
    ShowFields();
}

std::string CMainFrame::ComposeHeaderText() {
    CMailer* mailer = m_pDoc != nullptr ? m_pDoc->Mailers().Get() : nullptr;
    if (mailer == nullptr)
        return {};
    return m_pHeaderBar->ComposeHeaderText(*mailer);
}

QString CMainFrame::UnencodableCharacters() const {
    QString typed = m_pHeaderBar->SubjectEdit()->text();
    typed += m_pHeaderBar->ToEdit()->text();
    typed += m_pHeaderBar->CcEdit()->text();
    typed += m_pView->toPlainText();
    return SjisUnencodable(typed);
}

}  // namespace tessora
