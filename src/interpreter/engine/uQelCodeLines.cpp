/*
 * Holds a code either as one text or as a list of lines; each setter clears the other form,
 * because the walk prefers the list whenever it has lines.
 */
#include "uQelCodeLines.h"

void TQelCodeLines::SetText(const QString &AText)
{
    FText = AText;
    FLines.clear();
}

void TQelCodeLines::SetLines(const QStringList &ALines)
{
    FLines = ALines;
    FText.clear();
}

TQelCodeLines::TWalk::TWalk(const TQelCodeLines &ACode)
    : FLines(ACode.FLines), FTextWalk(ACode.FText)
{
}

bool TQelCodeLines::TWalk::Next(QStringView &ALine)
{
    if (FLines.isEmpty())
        return FTextWalk.Next(ALine);
    if (FIndex >= FLines.size())
        return false;
    ALine = FLines.at(FIndex++);
    return true;
}
