#pragma once
/// How the body of a message is laid into the blocks of a plain-text QTextDocument, and read
/// back, so that neither a huge line nor a huge number of lines costs what Qt would otherwise
/// charge for them:
///  - QPlainTextEdit lays out a whole block whenever any part of it shows, and keeps a
///    QTextLayout for every block it has touched. A single 10 MB line in one block takes minutes
///    and hundreds of megabytes before the first screen; a million short blocks cost about 250
///    bytes each besides their text.
///  - So short lines are grouped into blocks of up to kBodyBlockChars characters, the line ends
///    inside a block written as U+2028 LINE SEPARATOR (shown and edited as a line end, and
///    written as one by every writer of message text), and a longer line is cut into blocks of
///    that size. The block after such a cut carries kSoftBreakProperty in its block format: its
///    separator is a break of the display only and is no part of the message.
///
/// Every block separator without that property is a line end of the message. Qt copies a
/// block's format into the block that Enter or an insertion of text with line ends creates, so
/// line ends typed or inserted into a cut line must go through InsertBodyText, which gives the
/// new blocks a format without the property. Undo and redo restore the formats as they were.

#include <QString>
#include <QTextFormat>

#include <vector>

class QTextBlock;
class QTextBlockFormat;
class QTextCursor;
class QTextDocument;

namespace tessora {

/// The most characters a block gets: lines are grouped up to it, and a longer line is cut into
/// blocks of this size (one less where a cut would part a surrogate pair).
inline constexpr qsizetype kBodyBlockChars = 4096;

/// Block-format property: the separator before this block only breaks the display.
inline constexpr int kSoftBreakProperty = QTextFormat::UserProperty + 0x2028;

/// The text to give QTextDocument::setPlainText for a body whose lines are apart by LF, and in
/// `softBreaks` the positions of the separators in it that only break the display (U+2029),
/// ascending. `text` is reused when no line needs cutting.
QString LayOutBodyBlocks(QString text, std::vector<int>* softBreaks);

/// Replaces the whole text of `doc` (a plain-text document) by the body `text` (lines apart by
/// LF), laid out by LayOutBodyBlocks; the undo history is emptied. True when some line was cut.
bool SetBodyDocumentText(QTextDocument& doc, QString text);

/// True when the separator before `block` is a break of the display only.
bool ContinuesPreviousLine(const QTextBlock& block);
/// `format` without kSoftBreakProperty: the format of a block after a real line end.
QTextBlockFormat LineStartFormat(QTextBlockFormat format);

/// The body as the message has it, in the raw form of QTextDocument::toRawText (line ends as
/// U+2029 or U+2028) without the display breaks; `softBreaks` (may be null) gets the document
/// positions of the separators left out, in ascending order.
QString BodyRawText(const QTextDocument& doc, std::vector<int>* softBreaks = nullptr);
/// The message text between the document positions `from` and `to` (either order), line ends
/// as LF and no-break spaces as blanks, as QTextDocument::toPlainText gives them, without the
/// display breaks: what Copy puts on the clipboard.
QString BodyPlainTextBetween(const QTextDocument& doc, int from, int to);

/// A position in BodyRawText (a character offset; `end`: the end of a range) as a document
/// position, given that text's `softBreaks`. The start of a range after a display break maps
/// behind it, the end of a range before it.
int DocumentPosition(const std::vector<int>& softBreaks, qsizetype messagePos, bool end);
/// A document position as a position in BodyRawText.
qsizetype MessagePosition(const std::vector<int>& softBreaks, int documentPos);

/// Inserts `text` at `cursor` (replacing its selection) as one undo step, every line end
/// (LF, CR LF, lone CR, U+2029) as a real one: the new blocks never continue a cut line.
/// U+2028 stays a line end inside its block.
void InsertBodyText(QTextCursor& cursor, const QString& text);

}  // namespace tessora
