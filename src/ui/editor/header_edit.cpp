#include "ui/editor/header_edit.h"

#include <QRegularExpression>

#include <limits>

#include "ui/editor/menu_ids.h"

namespace tessora {

CHeaderEdit::CHeaderEdit(QWidget* parent) : QLineEdit(parent) {
    // A line edit cuts its text at 32767 characters by default; a header field read from a
    // message (a long recipient list) must come back whole.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, &CHeaderEdit::JoinLines);
}

bool CHeaderEdit::OnCommand(int id) {
    switch (id) {
        case ID_EDIT_COPY:
            copy();
            return true;
        case ID_EDIT_CUT:
            cut();
            return true;
        case ID_EDIT_PASTE:
            paste();
            return true;
        case ID_EDIT_SELECT_ALL:
            selectAll();
            return true;
        case ID_EDIT_UNDO:
            undo();
            return true;
        default:
            return false;
    }
}

void CHeaderEdit::JoinLines() {
    const QString current = text();
    if (!current.contains(u'\n') && !current.contains(u'\r')) {
        return;
    }
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    const bool wasModified = isModified();
    const int cursor = cursorPosition();
    QString joined = current;
    joined.replace(breaks, QStringLiteral(" "));
    setText(joined);
    setModified(wasModified);
    setCursorPosition(qMin(cursor, int(joined.size())));
}

}  // namespace tessora
