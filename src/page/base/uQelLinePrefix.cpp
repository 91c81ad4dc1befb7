// This file contains the line-prefix toggle (see uQelLinePrefix.h).
#include "uQelLinePrefix.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace {

// Index of the line holding a position (line breaks count two characters;
// positions beyond the text belong to the last line).
int lineOfPosition(const QStringList &ALines, int APos)
{
    int start = 0;
    for (int i = 0; i < ALines.size() - 1; ++i) {
        const int next = start + int(ALines[i].size()) + 2;
        if (APos < next)
            return i;
        start = next;
    }
    return int(ALines.size()) - 1;
}

// ABreakWidth picks the coordinate system: 2 for the positions in TLinePrefixResult, 1 for
// positions in the editor's document.
int lineStart(const QStringList &ALines, int ALine, int ABreakWidth)
{
    int start = 0;
    for (int i = 0; i < ALine; ++i)
        start += int(ALines[i].size()) + ABreakWidth;
    return start;
}

} // namespace

TLinePrefixResult ToggleLinePrefixLines(const QString &APrefix, const QStringList &ALines,
                                        int ASelStart, int ASelLength)
{
    TLinePrefixResult result;
    result.Lines = ALines;
    result.SelStart = ASelStart;
    result.SelLength = ASelLength;
    // Both line numbers stay 0 here and the lines are unchanged, so a caller comparing old and new
    // lines finds nothing to write.
    if (ALines.isEmpty() || APrefix.isEmpty())
        return result;
    result.FirstLine = lineOfPosition(ALines, ASelStart + 1);
    result.LastLine = std::max(result.FirstLine, lineOfPosition(ALines, ASelStart + ASelLength));
    // Decided once from the first touched line, so a mixed selection goes one way: with "-- " the
    // lines "-- a" and "b" become "a" and "b".
    const bool remove = ALines[result.FirstLine].startsWith(APrefix, Qt::CaseInsensitive);
    for (int i = result.FirstLine; i <= result.LastLine; ++i) {
        QString &line = result.Lines[i];
        const bool has = line.startsWith(APrefix, Qt::CaseInsensitive);
        if (remove && has)
            line.remove(0, APrefix.size());
        else if (!remove && !has)
            line.prepend(APrefix);
    }
    if (result.LastLine == 0) {
        result.SelStart = 0;
        result.SelLength = 0;
    } else {
        // Measured on the changed lines: putting "-- " before the second of "a" and "b" gives
        // start 3 and length 4.
        result.SelStart = lineStart(result.Lines, result.FirstLine, 2);
        result.SelLength = lineStart(result.Lines, result.LastLine, 2) +
                           int(result.Lines[result.LastLine].size()) - result.SelStart;
    }
    return result;
}

void ToggleLinePrefix(const QString &APrefix, QPlainTextEdit *AMemo)
{
    if (APrefix.isEmpty())
        return;
    const QString text = AMemo->toPlainText();
    const QStringList lines = text.split(u'\n');
    // The editor counts a line break as one character; the toggle as two.
    const auto toCrLf = [&](int APos) { return APos + int(text.left(APos).count(u'\n')); };
    QTextCursor cursor = AMemo->textCursor();
    // In "a\nb" the editor's position 2 becomes 3, since one break lies before it.
    const int start = toCrLf(cursor.selectionStart());
    const int end = toCrLf(cursor.selectionEnd());
    const TLinePrefixResult result = ToggleLinePrefixLines(APrefix, lines, start, end - start);

    cursor.beginEditBlock();
    for (int i = result.FirstLine; i <= result.LastLine; ++i) {
        if (result.Lines[i] == lines[i])
            continue;
        QTextCursor line(AMemo->document()->findBlockByNumber(i));
        // The end of the block lies before its line break, so the insertion replaces the line's
        // text and leaves the break standing.
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        line.insertText(result.Lines[i]);
    }
    cursor.endEditBlock();

    QTextCursor selection(AMemo->document());
    if (result.LastLine > 0) {
        // SelStart counts breaks as two characters and cannot be used here, so the range is
        // computed again with width 1.
        const int from = lineStart(result.Lines, result.FirstLine, 1);
        const int to =
            lineStart(result.Lines, result.LastLine, 1) + int(result.Lines[result.LastLine].size());
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
    }
    AMemo->setTextCursor(selection);
    AMemo->setFocus();
}
