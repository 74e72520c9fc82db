/*
 * Works out which of Undo, Cut, Copy and Paste apply to a text field, and tells listeners when
 * that answer may have changed. Retarget() picks the field and moves the event filter and signal
 * connections to it, while ReadClipboard() caches whether there is text to paste. Both end in
 * changed(), after which a listener calls State(), which computes the flags afresh from the cached
 * target and clipboard flag.
 */
#include "ui/editor/edit_command_states.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace tessora {

EditCommandState EditStateOf(const QWidget* target, bool clipboardHasText) {
    EditCommandState state;
    if (const auto* body = qobject_cast<const QPlainTextEdit*>(target)) {
        const bool writable = !body->isReadOnly();
        // Copying changes nothing in the field, so it needs no write access: a read-only body with
        // a selection and text on the clipboard gives bCopy true and the other three false.
        const bool selected = body->textCursor().hasSelection();
        state.bUndo = writable && body->document()->isUndoAvailable();
        state.bCut = writable && selected;
        state.bCopy = selected;
        state.bPaste = writable && clipboardHasText;
    } else if (const auto* field = qobject_cast<const QLineEdit*>(target)) {
        const bool writable = !field->isReadOnly();
        // A password field gives nothing away through the clipboard.
        const bool selected = field->hasSelectedText() && field->echoMode() == QLineEdit::Normal;
        state.bUndo = writable && field->isUndoAvailable();
        state.bCut = writable && selected;
        state.bCopy = selected;
        state.bPaste = writable && clipboardHasText;
    }
    return state;
}

CEditStateWatcher::CEditStateWatcher(QWidget& window, QWidget& fallback, QObject* parent)
    : QObject(parent), m_window(window), m_fallback(fallback) {
    connect(qApp, &QApplication::focusChanged, this, &CEditStateWatcher::Retarget);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &CEditStateWatcher::ReadClipboard);
    // Asking the clipboard's owner for its formats is a round trip to another program: not
    // before the window is up.
    QMetaObject::invokeMethod(this, &CEditStateWatcher::ReadClipboard, Qt::QueuedConnection);
    // Runs at once so that a target is set when the constructor returns. Until the queued
    // clipboard read arrives, bPaste stays false.
    Retarget();
}

QWidget* CEditStateWatcher::Target() const {
    return m_target;
}

EditCommandState CEditStateWatcher::State() const {
    return EditStateOf(m_target, m_bClipboardHasText);
}

void CEditStateWatcher::ReadClipboard() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    m_bClipboardHasText = data != nullptr && data->hasText();
    emit changed();
}

void CEditStateWatcher::Retarget() {
    // A window remembers its focus widget while it is inactive, so switching to another window
    // does not move the target to the fallback.
    QWidget* target = m_window.focusWidget();
    if (target == nullptr)
        target = &m_fallback;
    if (target == m_target)
        return;
    // Without this the field left behind would go on emitting changed() for its own edits.
    for (const QMetaObject::Connection& c : m_targetConnections)
        disconnect(c);
    m_targetConnections.clear();
    // The QPointer turns null when its widget is destroyed, so the filter is taken off a living
    // widget.
    if (m_target != nullptr)
        m_target->removeEventFilter(this);
    m_target = target;
    target->installEventFilter(this);  // read-only changes come as events
    if (auto* body = qobject_cast<QPlainTextEdit*>(target)) {
        m_targetConnections << connect(body, &QPlainTextEdit::undoAvailable, this,
                                       &CEditStateWatcher::changed)
                            << connect(body, &QPlainTextEdit::copyAvailable, this,
                                       &CEditStateWatcher::changed)
                            << connect(body, &QPlainTextEdit::selectionChanged, this,
                                       &CEditStateWatcher::changed);
    } else if (auto* field = qobject_cast<QLineEdit*>(target)) {
        // A line edit has no undo signal; its undo history changes with its text.
        m_targetConnections << connect(field, &QLineEdit::textChanged, this,
                                       &CEditStateWatcher::changed)
                            << connect(field, &QLineEdit::selectionChanged, this,
                                       &CEditStateWatcher::changed);
    }
    emit changed();
}

bool CEditStateWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target && event->type() == QEvent::ReadOnlyChange)
        emit changed();
    return QObject::eventFilter(watched, event);
}

}  // namespace tessora
