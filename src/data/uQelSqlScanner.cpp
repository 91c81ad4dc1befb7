// This file contains the ":name" scanner (see uQelSqlScanner.h).
#include "uQelSqlScanner.h"

namespace {

// Walks an SQL text once from left to right and rewrites each ":name" to "?" while noting names,
// order and positions. Each branch of the main loop consumes one whole token (quoted run, comment,
// dollar body, cast, placeholder) and moves the index past it, so a colon inside such a token is
// not taken for a placeholder. The output grows alongside, and the fragments are cut from it, not
// from the source text.
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Position after the quoted run that starts at APos with AQuote; a doubled
// quote stays inside. An unterminated run ends at the end of the text.
qsizetype SkipQuoted(const QString &s, qsizetype APos, QChar AQuote)
{
    // For 'it''s' the two quotes in the middle are stepped over as a pair, and the run ends after
    // the last one.
    qsizetype i = APos + 1;
    while (i < s.size()) {
        if (s.at(i) == AQuote) {
            if (i + 1 < s.size() && s.at(i + 1) == AQuote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

// Length of the dollar-quote tag ("$$" or "$tag$") at APos, 0 when none.
qsizetype DollarTagLength(const QString &s, qsizetype APos)
{
    // A "$" right after a name character or another "$" belongs to that name, as in a$b$, and
    // opens no body.
    if (APos > 0 && (IsNameChar(s.at(APos - 1)) || s.at(APos - 1) == u'$'))
        return 0;
    qsizetype i = APos + 1;
    if (i < s.size() && IsNameStart(s.at(i))) {
        while (i < s.size() && IsNameChar(s.at(i)))
            ++i;
    }
    // "$tag$" gives 5 and "$$" gives 2; "$1" gives 0, because a digit can neither start a tag nor
    // close it.
    if (i < s.size() && s.at(i) == u'$')
        return i - APos + 1;
    return 0;
}

} // namespace

TQelSqlScan QelScanSql(const QString &ASql)
{
    TQelSqlScan scan;
    QString out;
    out.reserve(ASql.size());
    const QString &s = ASql;
    qsizetype i = 0;
    qsizetype fragmentStart = 0;
    bool afterSemicolon = false;
    while (i < s.size()) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < s.size() ? s.at(i + 1) : QChar();
        const bool comment = (c == u'-' && next == u'-') || (c == u'/' && next == u'*');
        // Tested before the flag is set below, so the ";" itself does not count. "a; ;" and "a; --
        // end" stay one statement, "a; b" does not.
        if (afterSemicolon && !comment && !c.isSpace() && c != u';')
            scan.SeveralStatements = true;
        if (c == u';')
            afterSemicolon = true;
        if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype end = SkipQuoted(s, i, c);
            out += QStringView(s).mid(i, end - i);
            i = end;
        } else if (c == u'-' && next == u'-') {
            qsizetype end = s.indexOf(u'\n', i);
            if (end < 0)
                end = s.size();
            // The blank keeps the words on both sides apart. The index stops at the line break,
            // which is then copied as ordinary text.
            out += u' ';
            i = end;
        } else if (c == u'/' && next == u'*') {
            qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? s.size() : end + 2;
            const QChar kind = i + 2 < s.size() ? s.at(i + 2) : QChar();
            if (kind == u'+' || kind == u'!')
                out += QStringView(s).mid(i, end - i);
            else
                out += u' ';
            i = end;
        } else if (c == u'$' && DollarTagLength(s, i) > 0) {
            const qsizetype len = DollarTagLength(s, i);
            const QString tag = s.mid(i, len);
            qsizetype end = s.indexOf(tag, i + len);
            end = end < 0 ? s.size() : end + len;
            out += QStringView(s).mid(i, end - i);
            i = end;
        } else if (c == u':' && (next == u':' || next == u'=')) {
            // Both characters go at once; otherwise the second colon of "::int" would be read as
            // the start of a placeholder "int".
            out += QStringView(s).mid(i, 2);
            i += 2;
        } else if (c == u':' && IsNameStart(next)) {
            qsizetype end = i + 1;
            while (end < s.size() && IsNameChar(s.at(end)))
                ++end;
            const QString name = s.mid(i + 1, end - i - 1);
            int ix = QelScanIndexOf(scan, name);
            if (ix < 0) {
                scan.Names.append(name);
                ix = int(scan.Names.size()) - 1;
            }
            scan.Occurrences.append(ix);
            scan.Ends.append(end);
            // Cut before the "?" is added, so a fragment holds the text between placeholders only.
            // "a = :id and b" gives the fragments "a = " and " and b", and 7 as the end of the
            // name.
            scan.Fragments.append(out.mid(fragmentStart));
            out += u'?';
            fragmentStart = out.size();
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    // The rest after the last placeholder, possibly empty, which keeps the fragments one more than
    // the occurrences.
    if (scan.HasParams())
        scan.Fragments.append(out.mid(fragmentStart));
    scan.Positional = scan.HasParams() ? out : ASql;
    return scan;
}

int QelScanIndexOf(const TQelSqlScan &AScan, const QString &AName)
{
    for (int i = 0; i < AScan.Names.size(); ++i) {
        if (AScan.Names.at(i).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
