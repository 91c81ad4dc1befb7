// This file contains the reading of a database error's place (see
// uQelSqlErrorPlace.h).
#include "uQelSqlErrorPlace.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The start of line ALine (from 1); -1 beyond the last line.
int LineStart(const QString &AText, int ALine)
{
    int start = 0;
    for (int line = 1; line < ALine; ++line) {
        const qsizetype lf = AText.indexOf(u'\n', start);
        if (lf < 0)
            return -1;
        start = int(lf) + 1;
    }
    return start;
}

// The word at APos (up to the next blank or line end), at least one char.
TQelSqlErrorPlace WordAt(const QString &AText, int APos)
{
    // A position equal to the size is valid: it gives a found place of length 0 at the end of the
    // text.
    if (APos < 0 || APos > AText.size())
        return {};
    int end = APos;
    while (end < AText.size() && !AText.at(end).isSpace())
        ++end;
    // On a blank the scan stops at once, so the length is raised to 1 to leave something to
    // select.
    return {APos, std::max(end - APos, APos < AText.size() ? 1 : 0)};
}

TQelSqlErrorPlace PostgresPlace(const QString &AStatement, const QString &AMessage)
{
    // The captures are the whole "LINE n: " prefix, the number in it, the statement text shown,
    // and the blanks before the caret.
    static const QRegularExpression lineRe(QStringLiteral("(LINE (\\d+): )([^\\n]*)\\n( *)\\^"));
    const QRegularExpressionMatch m = lineRe.match(AMessage);
    if (!m.hasMatch())
        return {};
    const int start = LineStart(AStatement, m.captured(2).toInt());
    if (start < 0)
        return {};
    const QString shown = m.captured(3);
    const int column = int(m.captured(4).size() - m.captured(1).size());
    const QString line = AStatement.mid(start).section(u'\n', 0, 0);
    // A leading "..." would shift the column, and a trailing one makes the prefix comparison fail
    // because the statement's line lacks it. Either way no place is given.
    if (column < 0 || shown.startsWith(QStringLiteral("...")) || !line.startsWith(shown))
        return {};
    return WordAt(AStatement, start + column);
}

TQelSqlErrorPlace MariaDbPlace(const QString &AStatement, const QString &AMessage)
{
    // The near text may hold line breaks and quotes, so the dot matches everything and the greedy
    // group runs to the last "' at line".
    static const QRegularExpression nearRe(QStringLiteral("near '(.*)' at line (\\d+)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = nearRe.match(AMessage);
    if (!m.hasMatch())
        return {};
    const int start = LineStart(AStatement, m.captured(2).toInt());
    if (start < 0)
        return {};
    const QString nearText = m.captured(1).section(u'\n', 0, 0);
    // An empty near text would match right at the line's start and mark an unrelated word.
    if (nearText.isEmpty())
        return {};
    // Searching from the named line skips equal text in earlier lines.
    const qsizetype at = AStatement.indexOf(nearText, start);
    if (at < 0)
        return {};
    return WordAt(AStatement, int(at));
}

TQelSqlErrorPlace SqlitePlace(const QString &AStatement, const QString &AMessage)
{
    static const QRegularExpression nearRe(QStringLiteral("near \"([^\"]+)\": "));
    const QRegularExpressionMatch m = nearRe.match(AMessage);
    if (!m.hasMatch())
        return {};
    // SQLite gives no position: the first occurrence of the token that
    // stands as a word of its own ("t" is not the "t" of "select").
    const QString token = m.captured(1);
    auto wordChar = [](QChar AChar) { return AChar.isLetterOrNumber() || AChar == u'_'; };
    for (qsizetype at = AStatement.indexOf(token); at >= 0;
         at = AStatement.indexOf(token, at + 1)) {
        const qsizetype end = at + token.size();
        // A neighbour only disqualifies a match when it and the token's edge are both word
        // characters, so "(" is accepted straight after a name. For "t" in "select t", index 5 is
        // refused because of the "c" before it, and index 7 is taken.
        const bool before = at > 0 && wordChar(AStatement.at(at - 1)) && wordChar(token.front());
        const bool after =
            end < AStatement.size() && wordChar(AStatement.at(end)) && wordChar(token.back());
        if (!before && !after)
            return {int(at), int(token.size())};
    }
    return {};
}

} // namespace

TQelSqlErrorPlace QelSqlErrorPlace(const QString &AStatement, const QString &AMessage)
{
    // The driver is not passed in, so each reading is tried in turn and the first that finds a
    // place wins.
    for (auto place : {PostgresPlace, MariaDbPlace, SqlitePlace}) {
        const TQelSqlErrorPlace found = place(AStatement, AMessage);
        if (found.Found())
            return found;
    }
    return {};
}
