#include "ui/editor/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/app/header_fields.h"
#include "core/mailers/selector_list.h"
#include "core/settings/settings_export.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "core/system/window_system.h"
#include "platform/system_services.h"
#include "ui/editor/about_box.h"
#include "ui/editor/address_sources.h"
#include "ui/editor/bar_layout.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/edit_command_states.h"
#include "ui/editor/frame_tables.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/header_edit.h"
#include "ui/editor/lock_keys.h"
#include "ui/editor/settings_dialog_factory.h"
#include "ui/text/system_error_text.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/tessora_view.h"
#include "ui/editor/tool_images.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

// Without a length, fromUtf16 reads up to the terminating zero, so the argument must be zero
// terminated, as the u"" literals are.
QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// A bar's rectangle in screen coordinates.
QRect ScreenRect(const QWidget* w) {
    // A floating bar is a window of its own and its frame geometry is already in screen
    // coordinates. A docked bar's position is relative to its parent and has to be mapped.
    if (w->isWindow())
        return w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The lock keys whose lights the status bar shows: only their release can change a light.
bool IsLockKey(int key) {
    switch (key) {
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Kana_Lock:
        case Qt::Key_Kana_Shift:
        case Qt::Key_Hiragana_Katakana:
        case Qt::Key_Katakana:
        case Qt::Key_Hiragana:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Only the bare window is set up here. The bars, header bar and view stay null until Create()
// runs, and many methods use them without a check.
CMainFrame::CMainFrame(IUserPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), m_prompts(prompts) {
    setObjectName(QStringLiteral(u"Dravena"));
    setWindowTitle(T(u"Tessora"));
    // This replaces the whole option set, so tabbed docks, which Qt allows by default, are
    // switched off.
    setDockOptions(QMainWindow::AnimatedDocks);
}

// If Create() never got as far as making the watcher, the pointer is still null and the delete
// does nothing.
CMainFrame::~CMainFrame() {
    // The watcher goes before the frame's members: destroying the child widgets moves the
    // focus, and its reports must not reach a frame that is half gone.
    delete m_pEditStates;
}

// Uses find rather than operator[], so asking for an unknown ID returns null and leaves no empty
// entry in the map.
QAction* CMainFrame::Action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QLabel* CMainFrame::Indicator(int id) const {
    auto it = m_indicators.find(id);
    return it == m_indicators.end() ? nullptr : it->second;
}

// Actions come from three places: the menu tables, the settings command, and accelerators whose ID
// has no action yet. BuildMenu() and BuildToolBars() only look actions up, so this has to run
// before them.
void CMainFrame::BuildActions() {
    auto make = [this](int id, const QString& text) {
        auto* a = new QAction(text, this);
        a->setData(id);
        const QString prompt = CommandPrompt(id);
        if (!prompt.isEmpty()) {
            // A prompt holds the status text, a line break and the tool tip. For "Open a
            // file\nOpen" the break is at 11, giving the status tip "Open a file" and the tool tip
            // "Open". With no break nl is -1, left(-1) returns the whole string, and both tips get
            // the full prompt.
            const qsizetype nl = prompt.indexOf(u'\n');
            a->setStatusTip(prompt.left(nl));
            a->setToolTip(nl < 0 ? prompt : prompt.mid(nl + 1));
        }
        // The ID is captured by value, so each action keeps its own command number after make()
        // has returned.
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
        // setShortcuts replaces the complete list, so all keys of a command belong in one Accel
        // entry; a second entry with the same ID would displace the keys of the first.
        a->setShortcuts(QList<QKeySequence>(acc.keys.begin(), acc.keys.end()));
    }
    // These five actions show whether their bar is visible. The lookup is not checked for null, so
    // each ID must have received an action from the tables above.
    for (int id :
         {ID_VIEW_TOOLBAR, ID_VIEW_PGPBAR, ID_VIEW_MAILBAR, ID_VIEW_STATUS_BAR, ID_VIEW_HEADERBAR})
        Action(id)->setCheckable(true);
}

// The tables encode structure in the items: null text with ID -1 ends a submenu, null text with
// another ID is a separator, and a leading '*' opens a submenu. The items "*PGP", A, (null, -1), B
// put A inside the submenu PGP and B back in the menu itself.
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
                // The submenu is added to the top menu, not to the current target, so nesting is
                // one level deep. The +1 drops the '*' marker from the title.
                target = menu->addMenu(T(item.text + 1));
            } else {
                target->addAction(Action(item.id));
            }
        }
        // Bar visibility and PGP availability can change between two uses of a menu, so the states
        // are refreshed just before it opens.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
}

bool CMainFrame::BuildToolBars() {
    auto makeBar = [this](const QString& title, const QString& name, std::span<const int> ids) {
        auto* bar = new QToolBar(title, this);
        bar->setObjectName(name);
        bar->setIconSize(QSize(16, 15));
        for (const int id : ids) {
            // A zero in the slot table stands for a separator; any other value must be the ID of
            // an existing action.
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            // The icon is set on the shared action, not on the button, so a menu item of the same
            // command carries it too.
            QAction* a = Action(id);
            a->setIcon(ToolIcon(id));
            bar->addAction(a);
            // A tool button would be named by the menu text, mnemonic and accelerator
            // included; its tip is what the user sees for it.
            if (QWidget* button = bar->widgetForAction(a); button != nullptr)
                button->setAccessibleName(a->toolTip());
        }
        return bar;
    };
    m_wndToolBar = makeBar(T(u"Tessora"), QStringLiteral(u"Tool"), MainBarSlots());
    m_wndPGPBar = makeBar(T(u"PGP"), QStringLiteral(u"PGP"), PGPBarSlots());
    m_wndMailBar = makeBar(T(u"ﾒｰﾙ操作"), QStringLiteral(u"Mail"), MailBarSlots());
    // Only the main bar may dock on any side. DockControlBar() and the restore plan in
    // LoadBarState() both take these limits from the bars, so a change here also affects how a
    // stored layout is read back.
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndPGPBar->setAllowedAreas(Qt::TopToolBarArea);
    m_wndMailBar->setAllowedAreas(Qt::TopToolBarArea);

    // Slot 4 of the PGP bar: the kanji code selector.
    m_wndKanjiCombo = new QComboBox(m_wndPGPBar);
    m_wndKanjiCombo->setObjectName(QStringLiteral(u"32789"));
    m_wndKanjiCombo->setFixedWidth(64);
    // Both halves of the prompt are needed here: without a line break section 1 is empty, and so
    // are the tool tip and the accessible name taken from it.
    const QString kanjiPrompt = CommandPrompt(ID_KANJI_CODE);
    m_wndKanjiCombo->setStatusTip(kanjiPrompt.section(u'\n', 0, 0));
    m_wndKanjiCombo->setToolTip(kanjiPrompt.section(u'\n', 1));
    m_wndKanjiCombo->setAccessibleName(m_wndKanjiCombo->toolTip());
    // The item data, not the position in the list, is what gets stored as KanjiCode and matched
    // again when it is loaded.
    m_wndKanjiCombo->addItem(T(u"JIS"), 0);
    m_wndKanjiCombo->addItem(T(u"SJIS"), 1);
    // addWidget appends, so the selector lands after the buttons that makeBar created from the
    // slot table.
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
    m_wndSignatureLabel->setBuddy(m_wndSignatureCombo);
    // A combo box is announced by its current item unless it is named.
    m_wndSignatureCombo->setAccessibleName(m_wndSignatureLabel->text());
    m_wndMailBar->addWidget(m_wndSignatureCombo);

    // Default docking: one top row, main, PGP, mail.
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    addToolBar(Qt::TopToolBarArea, m_wndPGPBar);
    addToolBar(Qt::TopToolBarArea, m_wndMailBar);

    // The activated signal comes only from a choice by the user. LoadKanjiCode() can therefore set
    // the index without writing the value back to the store.
    connect(m_wndKanjiCombo, &QComboBox::activated, this, [this] { OnKanjiCodeChange(); });
    return true;
}

// The panes are permanent widgets, which Qt keeps at the right end and does not cover with
// temporary messages such as status tips.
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
        // The width is the text's own plus 8 pixels: a text 24 pixels wide gets a pane of at least
        // 32.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(T(pane.text)) + 8);
        // An enabled label means a lit lock. All start dark until UpdateIndicators() reads the
        // real state.
        label->setEnabled(false);
        bar->addPermanentWidget(label);
        m_indicators[pane.id] = label;
    }
}

bool CMainFrame::Create(CTessoraDoc* doc) {
    m_pDoc = doc;
    BuildActions();
    if (!BuildToolBars())
        return false;
    BuildStatusBar();

    // The header bar sits above the body across the client area and is only shown or hidden.
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pHeaderBar = new CHeaderBar(m_prompts, client);
    m_pHeaderBar->setObjectName(QStringLiteral(u"104"));
    if (doc != nullptr) {
        m_pHeaderBar->Bind(*doc);
        m_pHeaderBar->SetAddressSources(AddressMenuFillerFor(doc->Mailers()),
                                        AddressTreeFillerFor(doc->Mailers()));
        connect(m_pHeaderBar, &CHeaderBar::modified, doc, [doc] { doc->SetModifiedFlag(true); });
        connect(doc, &CTessoraDoc::titleChanged, this, &QWidget::setWindowTitle);
        // The signature selection is part of the fields the document may replace.
        connect(doc, &CTessoraDoc::fieldsChanged, this, [this] {
            m_wndSignatureCombo->setCurrentIndex(
                m_pHeaderBar->Fields().m_signatures.GetSelection());
        });
    }
    layout->addWidget(m_pHeaderBar);
    m_pView = new CTessoraView(doc, m_prompts, client);
    connect(m_pView, &CTessoraView::commandRequested, this, &CMainFrame::OnCommand);
    connect(m_pView, &CTessoraView::pgpStatesChanged, this, &CMainFrame::UpdatePgpActions);
    layout->addWidget(m_pView, 1);
    setCentralWidget(client);

    resize(880, 600);  // the default placement; a stored layout replaces it
    LoadBarState();
    LoadKanjiCode();
    FillSignatureList();
    m_pHeaderBar->ShowFields();
    connect(m_wndSignatureCombo, &QComboBox::activated, this,
            [this](int index) { m_pHeaderBar->Fields().m_signatures.Select(index); });

    connect(m_wndToolBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    connect(m_wndPGPBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    connect(m_wndMailBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    UpdateCommandStates();
    // The lights cost round trips to the display server; a deferred start reads them once the
    // window is mapped, before they are painted.
    if (!m_bDeferred)
        UpdateIndicators();
    qApp->installEventFilter(this);
    m_pView->setFocus();
    if (m_bDeferred) {
        m_pView->HoldInitialCaret();
        // The display format before there is text: setting a font on a one-block body lays
        // that block out at once (the open applies the same format again, which changes
        // nothing).
        m_pView->ApplyFormats();
        // Hidden (once it has the focus), the view keeps its place: the layout gives it its
        // geometry as if it showed, and the rest of the window is laid out as it will be.
        QSizePolicy policy = m_pView->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_pView->setSizePolicy(policy);
        m_pView->hide();
    }
    m_pEditStates = new CEditStateWatcher(*this, *m_pView, this);
    connect(m_pEditStates, &CEditStateWatcher::changed, this,
            &CMainFrame::UpdateEditCommandStates);
    UpdateEditCommandStates();
    // The menu bar last: creating it waits for the session-bus connection (it asks whether
    // the desktop shows a global menu), which has been under way meanwhile (CSessionBusWarmUp).
    // First among the frame's children again, it is where it was for screen readers and in
    // the stacking order.
    BuildMenu();
    menuBar()->lower();
    return true;
}

void CMainFrame::DeferUntilMapped() {
    m_bDeferred = true;
}

void CMainFrame::RunDeferred() {
    if (!m_bDeferred || m_pView == nullptr)
        return;
    m_bDeferred = false;
    UpdateIndicators();
    // In the order of a start without the hold: the caret placed first, then the view shown
    // at its place.
    m_pView->ReleaseInitialCaret();
    m_pView->show();
    QSizePolicy policy = m_pView->sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    m_pView->setSizePolicy(policy);
}

void CMainFrame::RegisterWindowClass(IWindowSystem* windows) {
    if (windows == nullptr)
        return;
    // The frame may be destroyed while a command is still queued. The QPointer turns null in that
    // case, and it is tested on the UI thread, where the frame also dies, so the test and the call
    // cannot be separated by the destructor. Posting to qApp rather than to the frame avoids using
    // the frame from the platform thread.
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

// Brings the check marks and PGP commands in line with what is really shown and usable. Setting a
// check mark from here does not emit triggered, so no command is run by it.
void CMainFrame::UpdateCommandStates() {
    const auto check = [this](int id, const QWidget* bar) {
        // isHidden is used rather than isVisible because a child counts as invisible while the
        // frame itself is not yet shown, and every mark would then be off during Create().
        if (QAction* a = Action(id))
            a->setChecked(bar != nullptr && !bar->isHidden());
    };
    check(ID_VIEW_TOOLBAR, m_wndToolBar);
    check(ID_VIEW_PGPBAR, m_wndPGPBar);
    check(ID_VIEW_MAILBAR, m_wndMailBar);
    check(ID_VIEW_STATUS_BAR, statusBar());
    check(ID_VIEW_HEADERBAR, m_pHeaderBar);
    // The PGP commands stay greyed until the view has found them usable.
    if (m_pView != nullptr)
        m_pView->UpdatePgpStates(true);
    UpdatePgpActions();
}

// Copies the view's three flags onto the actions. Menu item and button share one action, so both
// change together; without a view the actions keep their present state.
void CMainFrame::UpdatePgpActions() {
    if (m_pView != nullptr) {
        const std::pair<int, bool> pgp[] = {{ID_PGP_ENCRYPT, m_pView->m_bEncryptEnabled},
                                            {ID_PGP_SIGN, m_pView->m_bSignEnabled},
                                            {ID_PGP_ENCRYPT_SIGN, m_pView->m_bEncryptSignEnabled}};
        for (const auto& [id, enabled] : pgp)
            if (QAction* action = Action(id))
                action->setEnabled(enabled);
    }
}

// Runs once from Create() and after that on each change the watcher reports.
void CMainFrame::UpdateEditCommandStates() {
    const EditCommandState state = m_pEditStates->State();
    const std::pair<int, bool> edits[] = {{ID_EDIT_UNDO, state.bUndo},
                                          {ID_EDIT_CUT, state.bCut},
                                          {ID_EDIT_COPY, state.bCopy},
                                          {ID_EDIT_PASTE, state.bPaste}};
    for (const auto& [id, enabled] : edits)
        if (QAction* action = Action(id))
            action->setEnabled(enabled);
}

void CMainFrame::ShowControlBar(QWidget* bar, bool show) {
    if (bar == nullptr)
        return;
    // The explicit update below is needed for the header bar and the status bar, whose visibility
    // signals are not connected as those of the tool bars are.
    bar->setVisible(show);
    UpdateCommandStates();
}

// The first handler to accept the ID ends the search. The view comes first, so an ID it accepts
// never reaches the cases below, and the document sees only what both have left over.
bool CMainFrame::OnCommand(int id) {
    if (m_pView != nullptr && m_pView->OnCommand(id))
        return true;
    switch (id) {
        case ID_SETTINGS:
            OnSettings();
            return true;
        case ID_MAIL_HEADER:
            // Queued, so the header bar's handler runs only after control returns to the event
            // loop. The result true means the command was accepted, not that it has finished.
            if (m_pHeaderBar != nullptr)
                QMetaObject::invokeMethod(m_pHeaderBar, &CHeaderBar::OnMailHeader,
                                          Qt::QueuedConnection);
            return true;
        case ID_VIEW_TOOLBAR:
            // The current hidden state is passed as the wanted visibility, which makes a toggle: a
            // hidden bar gives true and is shown, a visible one gives false and is hidden. The
            // other view commands work the same way.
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
            // With only two panes, next and previous do the same. From the body the focus goes to
            // the subject field, unless the header bar is hidden; from anywhere else it goes to
            // the body.
            if (focus == m_pView && !m_pHeaderBar->isHidden())
                m_pHeaderBar->SubjectEdit()->setFocus(Qt::TabFocusReason);
            else
                m_pView->setFocus(Qt::TabFocusReason);
            return true;
        }
        case ID_OLE_EDIT_PROPERTIES:
            return true;  // a plain-text body holds no embedded object
        case ID_APP_EXIT:
            // close() runs through closeEvent(), so the user can still keep the window open.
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
    // Item 0 is set first as the fallback. A stored 1 matches the data of the second item and
    // selects SJIS; a stored 7 matches nothing and leaves JIS showing, without changing the store.
    m_wndKanjiCombo->setCurrentIndex(0);
    const DWORD code = OpenProductKey().GetDWord(kKanjiCode.name, kKanjiCode.def);
    for (int i = 0; i < m_wndKanjiCombo->count(); ++i) {
        if (m_wndKanjiCombo->itemData(i).toUInt() == code) {
            m_wndKanjiCombo->setCurrentIndex(i);
            break;
        }
    }
}

// Stored at once because CPgpCommands::Run() reads KanjiCode from the store each time, so the
// choice applies to the next PGP command.
void CMainFrame::OnKanjiCodeChange() {
    const int index = m_wndKanjiCombo->currentIndex();
    if (index < 0)
        return;
    CSettingsRootKey root = OpenProductKey();
    root.SetDWord(kKanjiCode.name, m_wndKanjiCombo->itemData(index).toUInt());
}

// The list in the header fields is the master and the combo box is rebuilt from it. The list is
// cleared here only when there is no document; if the document's fill returns false, whatever
// entries it left are shown greyed.
void CMainFrame::FillSignatureList() {
    SelectorList& list = m_pHeaderBar->Fields().m_signatures;
    if (m_pDoc == nullptr || !m_pDoc->FillSignatureList(list)) {
        if (m_pDoc == nullptr)
            list.Clear();
        list.SetEnabled(false);
    }
    // Adding the first item to an empty combo box makes Qt select it, so the real selection has to
    // be set after the loop. An index of -1 shows no selection.
    m_wndSignatureCombo->clear();
    for (const std::string& title : list.GetEntries())
        m_wndSignatureCombo->addItem(SjisToQString(title));
    m_wndSignatureCombo->setCurrentIndex(list.GetSelection());
    m_wndSignatureCombo->setEnabled(list.IsEnabled());
}

// The fields do the matching and the combo box then takes their resulting index, so the two agree
// whether or not a title was found.
void CMainFrame::SelectSignature(const std::string& text) {
    HeaderFields& fields = m_pHeaderBar->Fields();
    fields.SelectSignature(text);
    m_wndSignatureCombo->setCurrentIndex(fields.m_signatures.GetSelection());
}

// Answers from the fields rather than the combo box, whose texts have been converted from
// Shift_JIS for display.
std::string CMainFrame::GetSelectedSignature() const {
    return m_pHeaderBar->Fields().GetSelectedSignature();
}

// Changing the window flags hides a widget, so the hidden state is noted first and the bar is
// shown again only if it was showing before.
void CMainFrame::FloatControlBar(QToolBar* bar, const QPoint& topLeft) {
    const bool hidden = bar->isHidden();
    bar->setOrientation(Qt::Horizontal);
    // Qt::Tool makes the bar a window of its own, which is what isFloating() reports when
    // SaveBarState() asks.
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
    // A floating bar must become an ordinary child widget again before it can take a place in the
    // main window's layout.
    if (bar->isWindow())
        bar->setWindowFlags(Qt::Widget);
    // removeToolBar also hides the bar, another reason why its state is noted beforehand.
    // addToolBar then appends it to the last row of the area, so the order of the calls decides
    // the order of the bars.
    removeToolBar(bar);
    addToolBar(area, bar);
    bar->setVisible(!hidden);
}

// Applies the stored layout to bars that already exist. Frame and bar placement depend on
// SavePosition, whereas the header bar's visibility is applied in either case.
void CMainFrame::LoadBarState() {
    BarLayout layout;
    {
        const CSettingsRootKey root = OpenProductKey();
        layout = ReadBarLayout(root);
    }
    if (layout.savePosition) {
        if (!layout.frame.isEmpty())
            setGeometry(layout.frame);
        // The order main, PGP, mail is the index into layout.bars and must stay the same as in
        // SaveBarState().
        QToolBar* const bars[] = {m_wndToolBar, m_wndPGPBar, m_wndMailBar};
        // Bars are hidden before they are placed. FloatControlBar() and DockControlBar() both keep
        // the hidden state, so a hidden bar does not appear in between.
        for (std::size_t i = 0; i < 3; ++i)
            if (!layout.bars[i].visible)
                bars[i]->hide();
        const std::array<Qt::ToolBarAreas, 3> allowed = {
            bars[0]->allowedAreas(), bars[1]->allowedAreas(), bars[2]->allowedAreas()};
        // The steps must be carried out in the plan's order: each docked bar joins the end of the
        // current row, and a break inserted just before it starts a new one.
        for (const BarRestoreStep& step : PlanBarRestore(layout, allowed)) {
            const StoredBar& stored = layout.bars[step.bar];
            if (step.newRow)
                addToolBarBreak(step.area);
            // Only the corner of a floating bar's rectangle is used; its size comes from
            // adjustSize().
            if (stored.floating)
                FloatControlBar(bars[step.bar], stored.rect.topLeft());
            else
                DockControlBar(bars[step.bar], step.area);
        }
    }
    if (m_pHeaderBar != nullptr)
        m_pHeaderBar->setVisible(layout.headerVisible);
}

void CMainFrame::SaveBarState() {
    BarLayout layout;
    // geometry() leaves out the window frame and matches the setGeometry() call in LoadBarState().
    // Using frameGeometry() here would make the window grow by its borders with each save and
    // load.
    layout.frame = geometry();
    QToolBar* const bars[] = {m_wndToolBar, m_wndPGPBar, m_wndMailBar};
    for (std::size_t i = 0; i < 3; ++i) {
        StoredBar& stored = layout.bars[i];
        stored.rect = ScreenRect(bars[i]);
        stored.floating = bars[i]->isFloating();
        // A floating bar has no docked side, so it is stored with the top alignment; a docked one
        // gets the bits for the side it is on.
        const unsigned align = stored.floating ? CBRS_ALIGN_TOP : AreaStyle(toolBarArea(bars[i]));
        stored.style = align | CBRS_TOOLTIPS | CBRS_FLYBY;
        // isHidden reflects the bar's own setting, so a bar still counts as shown when only the
        // frame around it is not visible.
        stored.visible = !bars[i]->isHidden();
    }
    layout.headerVisible = !m_pHeaderBar->isHidden();
    const CSettingsRootKey root = OpenProductKey();
    WriteBarLayout(root, layout);
}

// The layout is saved before the document is asked, so it is stored even if the user then decides
// to keep the window open. The closing signal is sent only once the document has agreed.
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
    // A lock key may have been pressed while another program had the focus, where no release
    // reaches this one.
    if (event->type() == QEvent::WindowActivate)
        UpdateIndicators();
    return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A lock key changes its light when it is released, wherever the focus is. Other keys
    // leave the lights alone; reading them costs round trips to the display server.
    if (event->type() == QEvent::KeyRelease && IsLockKey(static_cast<QKeyEvent*>(event)->key())) {
        // A filter on the application also sees events for objects that are not widgets, such as
        // the native window; the cast drops those. Dialogs and floating bars have a window of
        // their own and are passed over as well.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this)
            UpdateIndicators();
    }
    // The event is only observed and passed on, so the key still reaches its widget.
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
    // A second request while the dialog runs (an adapter posting the command from inside it)
    // is the dialog already open: a second one would edit the same settings beside it.
    if (m_bSettingsOpen)
        return;
    // A missing factory and a factory that returns no dialog end in the same message. The dialog
    // is owned here and destroyed on return, even though the frame is its parent.
    std::unique_ptr<QDialog> dialog =
        m_pSettings != nullptr ? m_pSettings->CreateSettingsDialog(this) : nullptr;
    if (dialog == nullptr) {
        m_prompts.ShowInfo(
            T(u"設定はｺﾏﾝﾄﾞ tessora-reg で変更してください。\n"
              u"(例: tessora-reg import 設定.reg)"));
        return;
    }
    // The flag must enclose the whole modal run, because the dialog's event loop can deliver
    // further commands to this method.
    m_bSettingsOpen = true;
    const int result = m_prompts.RunModal(*dialog);
    m_bSettingsOpen = false;
    // An accepted dialog may have changed the signatures or the kanji code, so both selectors are
    // read again; after a cancel they stay as they are.
    if (result == QDialog::Accepted) {
        FillSignatureList();
        LoadKanjiCode();
    }
}

// The first existing candidate wins, and an empty string means none was found. For a program in
// /opt/tessora/bin the first candidate becomes /opt/tessora/share/doc/tessora/user-guide.html once
// cleanPath has resolved the "..". The second serves a program one directory deeper.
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
    // An empty path ends the test early, so OpenDocument() is not called without a file; both
    // failures give the same message.
    if (path.isEmpty() || !m_prompts.OpenDocument(path))
        m_prompts.ShowError(T(u"ﾍﾙﾌﾟ ﾌｧｲﾙ user-guide.html を開けませんでした。"));
}

void CMainFrame::OnAbout() {
    RunAboutBox(this, windowIcon(), m_prompts);
}

void CMainFrame::OnExportSettings() {
    QString path = m_prompts.AskSaveName(
        T(u"Tessora.reg"), T(u"ﾚｼﾞｽﾄﾘﾌｧｲﾙ (*.reg);;全てのﾌｧｲﾙ (*.*)"), QStringLiteral(u"reg"));
    // An empty name means the user cancelled, which is not an error and shows nothing.
    if (path.isEmpty())
        return;
    // The dialog adds the suffix itself; a dialog of the desktop that does not still gets it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(u".reg");
    // The suffix is settled by now: "backup" has become "backup.reg", while "backup.txt" keeps its
    // own. The converted name is for the export, and the error message below uses the original
    // path.
    const std::string name = CTessoraDoc::NameFromDialog(path);
    const std::shared_ptr<ISettingsStore> store = GetDefaultSettingsStore();
    // Declared outside the branch so that a file system made here lives until the export is done.
    // With a document its own file system is used and this pointer stays empty.
    std::unique_ptr<IFileSystem> ownFiles;
    IFileSystem* files = m_pDoc != nullptr ? &m_pDoc->Files() : nullptr;
    if (files == nullptr) {
        ownFiles = CreateFileSystem();
        files = ownFiles.get();
    }
    // The one export: refuses the store's own files, leaves an old file whole on failure.
    SystemError error;
    // A missing store is caught before it is dereferenced and reported like a failed export, with
    // error still in its initial state.
    if (store == nullptr || !ExportSettingsScript(*store, *files, name, &error))
        m_prompts.ShowError(T(u"設定情報を %1 に保存できませんでした。").arg(path),
                            SystemErrorText(error));
}

}  // namespace tessora
