#include "ui/editor/tessora_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include "core/mailers/mailer.h"
#include "core/mailers/mailer_holder.h"
#include "core/settings/display_format.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/dialogs/color_button.h"
#include "ui/dialogs/rich_font_dlg.h"
#include "ui/editor/address_sources.h"
#include "ui/editor/body_context_menu.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/mail_send.h"
#include "ui/editor/pgp_commands.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/user_prompts.h"
#include "ui/settings_ui/settings_work.h"
#include "ui/text/body_blocks.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Kana and kanji count as letters here, so a whole-word search for 本文 does not hit inside 本文です.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Offsets of `what` in `text` from `from` in the given direction.
qsizetype FindIn(const QString& text, const QString& what, qsizetype from, bool matchCase,
                 bool wholeWord, bool down) {
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype pos = from;
    // A hit that fails the whole-word test moves the start by one character and the search goes
    // on. Searching down for "cat" in "concat cat", the hit at 3 is refused because "n" precedes
    // it; the next try starts at 4 and returns 7, where the text's end closes the word.
    while (true) {
        pos = down ? text.indexOf(what, pos, cs) : text.lastIndexOf(what, pos, cs);
        if (pos < 0)
            return -1;
        const bool wordStart = pos == 0 || !IsWordChar(text[pos - 1]);
        const qsizetype end = pos + what.size();
        const bool wordEnd = end >= text.size() || !IsWordChar(text[end]);
        if (!wholeWord || (wordStart && wordEnd))
            return pos;
        // The upward case must stop before pos becomes negative: lastIndexOf takes a negative
        // start as counted from the end, so -1 would begin again at the last character and the
        // loop might not end.
        if (down)
            ++pos;
        else if (--pos < 0)
            return -1;
    }
}

}  // namespace

CTessoraView::CTessoraView(CTessoraDoc* doc, IUserPrompts& prompts, QWidget* parent)
    : QPlainTextEdit(parent),
      m_pDoc(doc),
      m_prompts(prompts),
      m_pPgp(new CPgpCommands(*this, prompts, this)) {
    setObjectName(QStringLiteral(u"body"));
    // The body has no label of its own; screen readers announce it by this name.
    setAccessibleName(QStringLiteral(u"本文"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    if (doc != nullptr) {
        // The document object keeps owning the text; the view only displays it. Without a document
        // the widget stays on the one it made for itself.
        setDocument(doc->Body());
        connect(doc, &CTessoraDoc::loaded, this, &CTessoraView::OnInitialUpdate);
    }
    connect(m_pPgp, &CPgpCommands::statesChanged, this, [this] {
        // The flags are brought up to date before the signal goes out, so a listener that reads
        // them sees the new values. Passing false keeps this handler from calling Refresh again.
        UpdatePgpStates(false);
        emit pgpStatesChanged();
    });
}

void CTessoraView::AttachPgpTray(IWindowSystem* windows, IProcessLauncher* launcher) {
    m_pPgp->Attach(windows, launcher);
}

// The three flags get the same value, since one IsEnabled answer covers all the operations; with
// `ask` false it rests on what the last Refresh found.
void CTessoraView::UpdatePgpStates(bool ask) {
    if (ask)
        m_pPgp->Refresh();
    const bool enabled = m_pPgp->IsEnabled();
    m_bEncryptEnabled = enabled;
    m_bSignEnabled = enabled;
    m_bEncryptSignEnabled = enabled;
}

CTessoraView::~CTessoraView() = default;

void CTessoraView::OnInitialUpdate() {
    // The display font first: placing the caret lays out its block, and a font set after
    // that would have it laid out again.
    ApplyFormats();
    if (m_bHoldCaret)
        m_bCaretPending = true;
    else
        setTextCursor(QTextCursor(document()));
}

void CTessoraView::HoldInitialCaret() {
    m_bHoldCaret = true;
}

void CTessoraView::ReleaseInitialCaret() {
    m_bHoldCaret = false;
    if (m_bCaretPending) {
        m_bCaretPending = false;
        setTextCursor(QTextCursor(document()));
    }
}

void CTessoraView::ApplyFormats() {
    DisplayFormat format;
    {
        const CSettingsRootKey root = OpenProductKey();
        format = ReadDisplayFormat(root.OpenSubKey(kFormatsKey, false));
    }
    // Looking the face up again and setting the same font cost a tenth of a millisecond each
    // time, at start-up among others.
    if (m_appliedFormat == format)
        return;
    ApplyFormat(format);
}

void CTessoraView::ApplyFormat(const DisplayFormat& format) {
    QFont font = FontForFace(SjisToQString(format.faceName));
    // The rich-text body knows sizes up to 1638 points; a larger stored size shows as that.
    if (format.size > 0)
        font.setPointSizeF(std::min(format.size / 20.0, static_cast<double>(kMaxFontPoints)));
    font.setBold(format.bold != 0);
    font.setItalic(format.italic != 0);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ColorFromColorRef(format.textColor));
    pal.setColor(QPalette::Base, ColorFromColorRef(format.backColor));
    setPalette(pal);
    m_appliedFormat = format;
}

bool CTessoraView::OnMailSend() {
    if (m_pDoc == nullptr) {
        m_prompts.ShowError(QString::fromUtf16(u"ﾒｰﾗｰが設定されていないため送信できません。"));
        return false;
    }
    if (!SendMail(*m_pDoc))
        return false;
    // The exit request is queued so that this call and the command handler above it have returned
    // before the frame starts closing. With the view as context, the call is dropped if the view
    // is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { emit commandRequested(ID_APP_EXIT); }, Qt::QueuedConnection);
    return true;
}

void CTessoraView::OnEditPaste() {
    QWidget* focus = QApplication::focusWidget();
    // With no focused widget nothing is pasted, unlike the edit commands routed in OnCommand,
    // which then act on the body.
    if (focus == this || focus == nullptr) {
        if (focus == this)
            paste();
        return;
    }
    QMetaObject::invokeMethod(focus, "paste");
}

bool CTessoraView::HasDisplayBreaks() const {
    return m_pDoc != nullptr && document() == m_pDoc->Body() && m_pDoc->HasDisplayBreaks();
}

QString CTessoraView::SearchText(std::vector<int>* breaks) const {
    breaks->clear();
    if (!HasDisplayBreaks())
        return document()->toPlainText();
    // The message's text, with line ends and no-break spaces as toPlainText gives them, so a
    // search finds the same hits whether or not a line was cut for the display.
    QString text = m_pDoc->BodyRawText(breaks);
    for (QChar& c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if (c == QChar::Nbsp)
            c = u' ';
    }
    return text;
}

bool CTessoraView::FindText(const QString& what, bool matchCase, bool wholeWord, bool down) {
    if (what.isEmpty())
        return false;
    m_strLastFind = what;
    m_bLastMatchCase = matchCase;
    m_bLastWholeWord = wholeWord;
    m_bLastDown = down;
    std::vector<int> breaks;
    const QString text = SearchText(&breaks);
    const QTextCursor cur = textCursor();
    const qsizetype from = down ? MessagePosition(breaks, cur.selectionEnd())
                                : MessagePosition(breaks, cur.selectionStart()) - 1;
    if (!down && from < 0)
        return false;
    const qsizetype pos = FindIn(text, what, from, matchCase, wholeWord, down);
    if (pos < 0)
        return false;
    QTextCursor hit(document());
    hit.setPosition(DocumentPosition(breaks, pos, false));
    hit.setPosition(DocumentPosition(breaks, pos + what.size(), true), QTextCursor::KeepAnchor);
    setTextCursor(hit);
    return true;
}

bool CTessoraView::ReplaceCurrent(const QString& what, const QString& with, bool matchCase,
                                  bool wholeWord) {
    QTextCursor cur = textCursor();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString selected =
        HasDisplayBreaks()
            ? BodyPlainTextBetween(*document(), cur.selectionStart(), cur.selectionEnd())
            : cur.selectedText();
    if (cur.hasSelection() && selected.compare(what, cs) == 0) {
        cur.insertText(with);
        setTextCursor(cur);
    }
    return FindText(what, matchCase, wholeWord, true);
}

int CTessoraView::ReplaceAll(const QString& what, const QString& with, bool matchCase,
                             bool wholeWord) {
    if (what.isEmpty())
        return 0;
    std::vector<int> breaks;
    const QString text = SearchText(&breaks);
    int count = 0;
    QTextCursor cur(document());
    cur.beginEditBlock();
    qsizetype pos = 0;
    qsizetype shift = 0;
    while ((pos = FindIn(text, what, pos, matchCase, wholeWord, true)) >= 0) {
        // A hit across a display break takes the break with it.
        const qsizetype start = DocumentPosition(breaks, pos, false) + shift;
        const qsizetype end = DocumentPosition(breaks, pos + what.size(), true) + shift;
        cur.setPosition(static_cast<int>(start));
        cur.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
        cur.insertText(with);
        shift += with.size() - (end - start);
        pos += what.size();
        ++count;
    }
    cur.endEditBlock();
    return count;
}

void CTessoraView::keyPressEvent(QKeyEvent* event) {
    if (HasDisplayBreaks() && !isReadOnly() && HandleKeyAtDisplayBreak(event)) {
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool CTessoraView::HandleKeyAtDisplayBreak(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    QTextCursor cur = textCursor();
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Qt would give the new block the format of the one the caret is in.
        InsertBodyText(cur, QString(QChar(u'\n')));
        setTextCursor(cur);
        return true;
    }
    if (cur.hasSelection())
        return false;
    const QTextBlock block = cur.block();
    // The break is not part of the text: Ctrl+Backspace and Ctrl+Delete take the word beyond
    // it, as they would with no break there (Qt would take only the break). A word that goes
    // on across another break is taken up to that break.
    const bool afterBreak = cur.atBlockStart() && block.previous().isValid() &&
                            ContinuesPreviousLine(block) && block.previous().length() > 1;
    const bool beforeBreak = cur.atBlockEnd() && block.next().isValid() &&
                             ContinuesPreviousLine(block.next()) && block.next().length() > 1;
    const bool wordBack = afterBreak && event->matches(QKeySequence::DeleteStartOfWord);
    const bool wordForward = beforeBreak && event->matches(QKeySequence::DeleteEndOfWord);
    if (wordBack || wordForward) {
        QTextCursor word(cur);
        word.movePosition(wordBack ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter);
        const int besideBreak = word.position();
        word.movePosition(wordBack ? QTextCursor::PreviousWord : QTextCursor::NextWord);
        word.setPosition(besideBreak, QTextCursor::KeepAnchor);
        word.removeSelectedText();
        setTextCursor(cur);  // `cur` kept its place in the text
        return true;
    }
    if (mods != Qt::NoModifier)
        return false;
    if (key == Qt::Key_Backspace && afterBreak) {
        // The break is not part of the text: Backspace takes the character before it.
        cur.movePosition(QTextCursor::PreviousCharacter);
        cur.deletePreviousChar();
        cur.movePosition(QTextCursor::NextCharacter);
        setTextCursor(cur);
        return true;
    }
    if (key == Qt::Key_Delete && beforeBreak) {
        const int at = cur.position();
        cur.movePosition(QTextCursor::NextCharacter);
        cur.deleteChar();
        cur.setPosition(at);
        setTextCursor(cur);
        return true;
    }
    return false;
}

void CTessoraView::insertFromMimeData(const QMimeData* source) {
    if (!HasDisplayBreaks() || isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cur = textCursor();
    InsertBodyText(cur, source->text());
    setTextCursor(cur);
    ensureCursorVisible();
}

QMimeData* CTessoraView::createMimeDataFromSelection() const {
    if (!HasDisplayBreaks())
        return QPlainTextEdit::createMimeDataFromSelection();
    const QTextCursor cur = textCursor();
    auto* mime = new QMimeData;
    mime->setText(BodyPlainTextBetween(*document(), cur.selectionStart(), cur.selectionEnd()));
    return mime;
}

void CTessoraView::OnFind(bool replace) {
    // Find and Replace share one pointer, so asking for the other kind discards the present dialog
    // and builds a new one below.
    if (m_pFindDlg != nullptr && m_pFindDlg->IsReplace() != replace) {
        m_pFindDlg->deleteLater();
        m_pFindDlg = nullptr;
    }
    if (m_pFindDlg == nullptr) {
        m_pFindDlg = new CFindReplaceDlg(*this, replace, window());
        connect(m_pFindDlg, &CFindReplaceDlg::notFound, this,
                [this](const QString& text) { m_prompts.ShowInfo(text); });
        // Terms changed in the dialog are kept here as well, so Find Next uses them even if no
        // search was run from it.
        connect(m_pFindDlg, &CFindReplaceDlg::searchChanged, this,
                [this](const QString& what, bool matchCase, bool wholeWord, bool down) {
                    m_strLastFind = what;
                    m_bLastMatchCase = matchCase;
                    m_bLastWholeWord = wholeWord;
                    m_bLastDown = down;
                });
    }
    const QTextCursor cur = textCursor();
    const QString selected = cur.selectedText();
    // selectedText gives line ends as paragraph separators, so a selection that runs over several
    // lines is not offered as search text; the last search is offered instead.
    m_pFindDlg->SetFindText(!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)
                                ? selected
                                : m_strLastFind);
    m_pFindDlg->show();
    m_pFindDlg->raise();
    m_pFindDlg->activateWindow();
}

void CTessoraView::OnFindNext() {
    if (m_strLastFind.isEmpty()) {
        OnFind(false);
        return;
    }
    if (!FindText(m_strLastFind, m_bLastMatchCase, m_bLastWholeWord, m_bLastDown))
        m_prompts.ShowInfo(T(u"\"%1\" が見つかりません。").arg(m_strLastFind));
}

void CTessoraView::PrintTo(QPrinter* printer) {
    const qreal inch = kPrintMarginTwips / 1440.0;
    printer->setPageMargins(QMarginsF(inch * 25.4, inch * 25.4, inch * 25.4, inch * 25.4),
                            QPageLayout::Millimeter);
    QTextDocument copy;
    copy.setDefaultFont(font());
    // The message's lines, not the display's: a line cut for the screen prints whole.
    copy.setPlainText(HasDisplayBreaks() ? m_pDoc->BodyRawText() : toPlainText());
    copy.print(printer);
}

void CTessoraView::OnPrint() {
    QPrinter printer;
    QPrintDialog dialog(&printer, window());
    if (m_prompts.RunModal(dialog) == QDialog::Accepted)
        PrintTo(&printer);
}

void CTessoraView::OnPrintPreview() {
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, window());
    // The preview asks for its pages again whenever it has to redraw them, and PrintTo sets the
    // margins anew each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { PrintTo(p); });
    m_prompts.RunModal(preview);
}

void CTessoraView::OnViewFont() {
    // The store is read and closed again before the dialog runs: a root key is never held
    // while the user is asked something.
    DisplayFormat stored;
    {
        const CSettingsRootKey root = OpenProductKey();
        stored = ReadDisplayFormat(root.OpenSubKey(kFormatsKey, false));
    }
    CRichFontDialog dialog(DialogFontFromFormat(stored), m_prompts, window());
    dialog.m_crText = stored.textColor;
    dialog.m_crBack = stored.backColor;
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // The dialog's choice is turned back into the stored form once, so the same value is written
    // and applied.
    const DisplayFormat chosen = FormatFromDialog(dialog.m_lf, dialog.m_crText, dialog.m_crBack);
    RunSettingsWork(m_prompts,
                    T(u"表示ﾌｫﾝﾄと色を保存できませんでした。選んだﾌｫﾝﾄと色は今の本文にだけ使われます。"),
                    [&chosen](CSettingsKey& root) {
                        CSettingsKey formats = root.CreateSubKey(kFormatsKey);
                        return WriteDisplayFormat(formats, chosen);
                    });
    ApplyFormat(chosen);
}

void CTessoraView::contextMenuEvent(QContextMenuEvent* event) {
    // This must come before the state is filled, which copies the flags it sets.
    UpdatePgpStates(true);
    BodyMenuState state;
    state.bHasSelection = textCursor().hasSelection();
    state.bClipboardHasText = !QApplication::clipboard()->text().isEmpty();
    state.bEncryptEnabled = m_bEncryptEnabled;
    state.bSignEnabled = m_bSignEnabled;
    state.bEncryptSignEnabled = m_bEncryptSignEnabled;
    std::vector<RegisteredUrl> urls;
    {
        // The key is closed again before the menu runs its own event loop.
        const CSettingsRootKey root = OpenProductKey();
        urls = ReadRegisteredUrls(root);
    }
    const AddressMenuFiller fill =
        m_pDoc != nullptr ? AddressMenuFillerFor(m_pDoc->Mailers()) : AddressMenuFiller();
    const BodyMenuChoice choice =
        RunBodyContextMenu(fill, urls, state, m_insertTexts, this, event->globalPos());
    const bool inserted = ApplyBodyMenuInsertion(*this, choice);
    // The texts belong to the menu just closed, so they are dropped once its choice has been
    // applied.
    m_insertTexts.clear();
    if (!inserted && choice.nCommand != 0)
        emit commandRequested(choice.nCommand);
}

// True means that the ID belongs to the view, not that the action succeeded: a failed Send or a
// cancelled dialog gives true as well.
bool CTessoraView::OnCommand(int id) {
    QWidget* focus = QApplication::focusWidget();
    const bool inBody = focus == this || focus == nullptr;
    // Another focused widget is reached through its slot's name, so header fields need no common
    // base class with the body; a widget without that slot is left unchanged.
    auto route = [&](const char* method, void (QPlainTextEdit::*own)()) {
        if (inBody)
            (this->*own)();
        else
            QMetaObject::invokeMethod(focus, method);
    };
    switch (id) {
        case ID_MAIL_SEND:
            OnMailSend();
            return true;
        case ID_EDIT_PASTE:
            OnEditPaste();
            return true;
        case ID_EDIT_CUT:
            route("cut", &QPlainTextEdit::cut);
            return true;
        case ID_EDIT_COPY:
            route("copy", &QPlainTextEdit::copy);
            return true;
        case ID_EDIT_UNDO:
            route("undo", &QPlainTextEdit::undo);
            return true;
        case ID_EDIT_SELECT_ALL:
            route("selectAll", &QPlainTextEdit::selectAll);
            return true;
        case ID_VIEW_FONT:
            OnViewFont();
            return true;
        case ID_PGP_ENCRYPT:
            m_pPgp->Run(PgpOperation::Encrypt);
            return true;
        case ID_PGP_SIGN:
            m_pPgp->Run(PgpOperation::Sign);
            return true;
        case ID_PGP_ENCRYPT_SIGN:
            m_pPgp->Run(PgpOperation::EncryptSign);
            return true;
        case ID_EDIT_FIND:
            OnFind(false);
            return true;
        case ID_EDIT_REPLACE:
            OnFind(true);
            return true;
        case ID_EDIT_REPEAT:
            OnFindNext();
            return true;
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT:
            OnPrint();
            return true;
        case ID_FILE_PRINT_PREVIEW:
            OnPrintPreview();
            return true;
        case ID_FILE_PRINT_SETUP: {
            QPrinter printer;
            QPageSetupDialog dialog(&printer, window());
            m_prompts.RunModal(dialog);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace tessora
