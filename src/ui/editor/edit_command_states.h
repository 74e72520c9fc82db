#pragma once
/// The enable states of the edit commands Undo, Cut, Copy and Paste. They act on the field
/// that has the focus in the frame (the body or a header field, see CTessoraView::OnCommand),
/// so they are greyed by that field's own state: Undo while it has nothing to undo, Cut and
/// Copy without a selection, Paste while the clipboard holds no text, and Undo, Cut and Paste
/// while the field is read-only. Any other focused control (a selector on a tool bar) greys all
/// four, since the commands do nothing there.

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessora {

struct EditCommandState {
    bool bUndo = false;
    bool bCut = false;
    bool bCopy = false;
    bool bPaste = false;

    bool operator==(const EditCommandState&) const = default;
};

/// The states on `target`, a QPlainTextEdit or a QLineEdit; all false for any other widget
/// and for null. `clipboardHasText`: the clipboard holds text to paste.
EditCommandState EditStateOf(const QWidget* target, bool clipboardHasText);

/// CEditStateWatcher: follows the field the edit commands act on, the focused widget of
/// `window` (or `fallback`, the body, while the window has none), and emits changed() whenever
/// their states may have changed: the focus moved, the field's undo, selection, text or
/// read-only state changed, or the clipboard changed. The clipboard is first read from the
/// event loop, after the window has come up, and then only when it changes.
class CEditStateWatcher : public QObject {
    Q_OBJECT
  public:
    /// `window` and `fallback` must outlive the watcher.
    CEditStateWatcher(QWidget& window, QWidget& fallback, QObject* parent = nullptr);

    /// The field the commands act on now.
    QWidget* Target() const;
    EditCommandState State() const;

  signals:
    void changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Retarget();
    void ReadClipboard();

    QWidget& m_window;
    QWidget& m_fallback;
    QPointer<QWidget> m_target;
    QList<QMetaObject::Connection> m_targetConnections;
    bool m_bClipboardHasText = false;
};

}  // namespace tessora
