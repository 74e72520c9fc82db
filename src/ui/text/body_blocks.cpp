#include "ui/text/body_blocks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tessora {
namespace {

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

// Where a line of `size` characters starting at `start` is cut: every kBodyBlockChars
// characters, one earlier where the cut would fall between the halves of a surrogate pair.
qsizetype NextCut(const QString& text, qsizetype start, qsizetype end) {
    qsizetype cut = start + kBodyBlockChars;
    if (cut >= end)
        return end;
    if (text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        --cut;
    return cut;
}

bool HasLongLine(const QString& text) {
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start <= size) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = size;
        if (end - start > kBodyBlockChars)
            return true;
        start = end + 1;
    }
    return false;
}

// Groups the lines of `text` in place: a LF stays a block separator where the block would
// grow past kBodyBlockChars and becomes U+2028 otherwise. No line is longer than that.
void GroupLines(QString& text) {
    QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype blockStart = 0;
    for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', end + 1)) {
        qsizetype next = text.indexOf(u'\n', end + 1);
        if (next < 0)
            next = size;
        if (next - blockStart <= kBodyBlockChars)
            data[end] = QChar(kLineSeparator);
        else
            blockStart = end + 1;
    }
}

// How many blocks QTextDocument::setPlainText would make of `text` (one more than its block
// separators: LF, a CR alone or before LF, U+2029), counted no further than `most`.
qsizetype PlainTextBlocks(const QString& text, qsizetype most) {
    qsizetype blocks = 1;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size && blocks < most; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == kParagraphSeparator ||
            (c == u'\r' && (i + 1 == size || text[i + 1] != u'\n')))
            ++blocks;
    }
    return blocks;
}

// Replaces the whole text of `doc` by `text` as QTextDocument::setPlainText does (formats,
// undo history and all), without laying any of it out. A plain-text layout told of a change
// lays out the changed block at once when the block count stays 1, and every changed block,
// for each view showing the document, when the count grows by exactly one; setPlainText goes
// from one (empty) block to the new count, so a body of one or two blocks (up to 8192
// characters of grouped lines: most messages) would be shaped whole before the window shows,
// at the view's width before it is shown, and again at the paint. Any other change of the
// count leaves the layout to the paint, which lays out only what shows. So the text goes in
// after a few empty blocks (never one fewer than the new count), which are taken out in the
// same edit: the layout hears of one change, between those two counts. Cursors on the
// document end up behind the text, as setPlainText leaves them.
void ReplaceDocumentText(QTextDocument& doc, const QString& text) {
    const qsizetype blocks = PlainTextBlocks(text, 5);
    const int placeholder = blocks == 4 ? 2 : 3;  // empty blocks, never `blocks` or one less
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.setPlainText(QString(placeholder - 1, u'\n'));
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    cursor.setPosition(0);
    cursor.setPosition(placeholder - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

}  // namespace

QString LayOutBodyBlocks(QString text, std::vector<int>* softBreaks) {
    softBreaks->clear();
    if (!HasLongLine(text)) {
        GroupLines(text);
        return text;
    }
    QString out;
    out.reserve(text.size() + text.size() / kBodyBlockChars + 1);
    const qsizetype size = text.size();
    qsizetype blockStart = 0;  // in `out`
    qsizetype start = 0;
    while (true) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = size;
        if (start > 0) {
            // The line end before this line: inside the block when the line still fits.
            if (end - start <= kBodyBlockChars && out.size() + 1 + (end - start) - blockStart <=
                                                       kBodyBlockChars) {
                out += QChar(kLineSeparator);
            } else {
                out += QChar(u'\n');
                blockStart = out.size();
            }
        }
        for (qsizetype piece = start; piece < end || piece == start;) {
            const qsizetype cut = NextCut(text, piece, end);
            if (piece > start) {
                softBreaks->push_back(static_cast<int>(out.size()));
                out += QChar(kParagraphSeparator);
                blockStart = out.size();
            }
            out += QStringView(text).mid(piece, cut - piece);
            if (cut == piece)
                break;
            piece = cut;
        }
        if (end >= size)
            break;
        start = end + 1;
    }
    return out;
}

bool SetBodyDocumentText(QTextDocument& doc, QString text) {
    std::vector<int> soft;
    // Every character of the laid-out text is one document position, so the breaks are
    // found by where they are, whatever else the text holds.
    ReplaceDocumentText(doc, LayOutBodyBlocks(std::move(text), &soft));
    if (soft.empty())
        return false;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    // One edit block: the layout hears of one change over all the blocks and lays none of
    // them out now (it lays out a single changed block at once).
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (const int at : soft) {
        const QTextBlock block = doc.findBlock(at + 1);
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setProperty(kSoftBreakProperty, true);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
    return true;
}

bool ContinuesPreviousLine(const QTextBlock& block) {
    return block.blockFormat().boolProperty(kSoftBreakProperty);
}

QTextBlockFormat LineStartFormat(QTextBlockFormat format) {
    format.clearProperty(kSoftBreakProperty);
    return format;
}

QString BodyRawText(const QTextDocument& doc, std::vector<int>* softBreaks) {
    if (softBreaks != nullptr)
        softBreaks->clear();
    QString out;
    out.reserve(doc.characterCount());
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin()) {
            if (ContinuesPreviousLine(block)) {
                if (softBreaks != nullptr)
                    softBreaks->push_back(block.position() - 1);
            } else {
                out += QChar(kParagraphSeparator);
            }
        }
        out += block.text();
    }
    return out;
}

QString BodyPlainTextBetween(const QTextDocument& doc, int from, int to) {
    if (from > to)
        std::swap(from, to);
    QString out;
    for (QTextBlock block = doc.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = block.position();
        if (start > from && !ContinuesPreviousLine(block))
            out += u'\n';
        const QString text = block.text();
        const int a = std::max(from - start, 0);
        const int b = std::min(to - start, static_cast<int>(text.size()));
        if (b > a)
            out += QStringView(text).mid(a, b - a);
    }
    for (QChar& c : out) {
        if (c == QChar(kLineSeparator))
            c = u'\n';
        else if (c == QChar::Nbsp)
            c = u' ';
    }
    return out;
}

int DocumentPosition(const std::vector<int>& softBreaks, qsizetype messagePos, bool end) {
    // The k-th break (from 0) stands in front of the message character at break - k.
    qsizetype low = 0;
    qsizetype high = static_cast<qsizetype>(softBreaks.size());
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        const qsizetype at = softBreaks[static_cast<std::size_t>(mid)] - mid;
        if (end ? at < messagePos : at <= messagePos)
            low = mid + 1;
        else
            high = mid;
    }
    return static_cast<int>(messagePos + low);
}

qsizetype MessagePosition(const std::vector<int>& softBreaks, int documentPos) {
    const auto before = std::lower_bound(softBreaks.begin(), softBreaks.end(), documentPos);
    return documentPos - (before - softBreaks.begin());
}

void InsertBodyText(QTextCursor& cursor, const QString& text) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        const bool atEnd = i == size;
        const QChar c = atEnd ? QChar() : text[i];
        if (!atEnd && c != u'\n' && c != u'\r' && c != QChar(kParagraphSeparator))
            continue;
        if (i > start)
            cursor.insertText(text.mid(start, i - start));
        if (atEnd)
            break;
        cursor.insertBlock(LineStartFormat(cursor.blockFormat()), cursor.charFormat());
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    cursor.endEditBlock();
}

}  // namespace tessora
