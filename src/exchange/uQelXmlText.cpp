// This file contains the raw XML text rules (see uQelXmlText.h).
#include "uQelXmlText.h"

#include <QRegularExpression>

namespace {

// True when AText at APos begins a reference: "&name;", "&#n;" or "&#xh;".
bool beginsReference(const QString &AText, qsizetype APos)
{
    // \G pins the match to APos. Without it the search would run on, and the lone "&" in "a &
    // &lt;" would count as a reference because of the later one.
    static const QRegularExpression reference(
        QStringLiteral("\\G&(?:[A-Za-z_:][A-Za-z0-9_.:-]*|#[0-9]+|#[xX][0-9A-Fa-f]+);"));
    return reference.match(AText, APos, QRegularExpression::NormalMatch).hasMatch();
}

} // namespace

// A reference is recognised at its "&" only, and the rest of it then passes as ordinary
// characters. Escaping a value twice therefore gives the same text as escaping it once. Quotes are
// copied unchanged.
QString QelXmlEscapeValue(const QString &AText)
{
    QString out;
    out.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c == u'<')
            out.append(QLatin1String("&lt;"));
        else if (c == u'>')
            out.append(QLatin1String("&gt;"));
        else if (c == u'&' && !beginsReference(AText, i))
            out.append(QLatin1String("&amp;"));
        else
            out.append(c);
    }
    return out;
}

// Works in one pass: path grows at an opening tag and shrinks at its closing tag. For the header's
// example, path is ".o" after index 2 and ".o.t" after index 11, so contentStart becomes 12. The
// "<" at 17 then ends a text of five characters.
QString QelXmlScanRaw(const QString &AText, const QString &APath, bool AIgnoreCase, QChar ASep)
{
    const Qt::CaseSensitivity cs = AIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString wanted = ASep + APath;
    QString path; // E: the open elements, each after the separator
    qsizetype contentStart = -1, tagStart = 0, slashPos = -1, appended = 0;
    bool inTag = false, inQuote = false, slash = false, nameTaken = false;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        // A ">" or "/" inside a quoted attribute value must not end or close the tag.
        if (inTag && inQuote) {
            if (c == u'"')
                inQuote = false;
            continue;
        }
        if (c == u'<') {
            inTag = true;
            tagStart = i;
        } else if (!inTag) {
            continue;
        } else if (c == u'"') {
            inQuote = true;
        } else if (c == u'/') {
            slash = true;
            slashPos = i;
        } else if (c == u' ' && !slash && !nameTaken) {
            const QString name = AText.mid(tagStart + 1, i - tagStart - 1);
            path += ASep + name;
            appended = name.size() + 1;
            nameTaken = true;
        } else if (c == u'>') {
            // With "<t />" the space has already added ".t", so two characters come off again;
            // "<t/>" added nothing.
            if (slash && slashPos == i - 1) {
                if (nameTaken)
                    path.chop(appended);
            } else if (slash) {
                // This comparison must come before path is shortened, because path still has to
                // name the element being closed.
                if (contentStart >= 0 && path.compare(wanted, cs) == 0)
                    return AText.mid(contentStart, tagStart - contentStart);
                const QString closing = AText.mid(tagStart + 2, i - tagStart - 2);
                if (path.endsWith(closing, cs))
                    path.chop(qMin(path.size(), closing.size() + 1));
            } else {
                if (!nameTaken)
                    path += ASep + AText.mid(tagStart + 1, i - tagStart - 1);
                if (contentStart < 0 && path.compare(wanted, cs) == 0)
                    contentStart = i + 1;
            }
            inTag = slash = nameTaken = false;
        }
    }
    return QString();
}
