// This file contains the console memo (see uQelConsoleMemo.h).
#include "uQelConsoleMemo.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TQelConsoleMemo::TQelConsoleMemo(QWidget *AParent) : QPlainTextEdit(AParent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

int TQelConsoleMemo::LineCount() const
{
    return FEmpty ? 0 : document()->blockCount();
}

QStringList TQelConsoleMemo::Lines() const
{
    QStringList result;
    if (FEmpty)
        return result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    return result;
}

QString TQelConsoleMemo::LinesText() const
{
    QString result;
    for (const QString &line : Lines())
        result += line + QStringLiteral("\r\n");
    return result;
}

void TQelConsoleMemo::AddLine(const QString &ALine)
{
    QString text = ALine;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (FEmpty) {
        QTextCursor cursor(document());
        cursor.insertText(text);
        FEmpty = false;
        return;
    }
    appendPlainText(text);
}

bool TQelConsoleMemo::DeleteLine(int AIndex)
{
    const int count = LineCount();
    if (AIndex < 0 || AIndex >= count)
        return false;
    if (count == 1) {
        ClearLines();
        return true;
    }
    const QTextBlock block = document()->findBlockByNumber(AIndex);
    QTextCursor cursor(block);
    if (AIndex < count - 1) {
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.setPosition(block.position() - 1, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    return true;
}

void TQelConsoleMemo::ClearLines()
{
    clear();
    FEmpty = true;
}

void TQelConsoleMemo::Trim(int AMax, int AIndex)
{
    while (LineCount() > AMax && LineCount() > AIndex)
        if (!DeleteLine(AIndex))
            return;
}

TQelConsoleMemo::TBatch::TBatch(TQelConsoleMemo &AMemo) : FMemo(AMemo)
{
    FMemo.viewport()->setUpdatesEnabled(false);
}

TQelConsoleMemo::TBatch::~TBatch()
{
    FMemo.viewport()->setUpdatesEnabled(true);
}
