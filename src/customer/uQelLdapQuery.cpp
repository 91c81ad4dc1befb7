// This file contains the reading of directory queries (see uQelLdapQuery.h).
#include "uQelLdapQuery.h"

#include "uQelError.h"

#include <QRegularExpression>

namespace {

// Translates a script's query text into a host and a TQelLdapSearch. QelParseLdapQuery picks the
// form by the first character; both parsers pass their address to SplitAddress and fill in the
// search. For the SQL form, TConditionReader also rewrites the WHERE condition as a prefix filter,
// moving FPos through the text as it goes. Text that fits neither form ends in Bad, which raises
// the error.
[[noreturn]] void Bad(const QString &AWhat)
{
    throw EQelError(QStringLiteral("LDAP query: ") + AWhat);
}

// "LDAP://host/base" into host and base.
void SplitAddress(const QString &AAddress, TQelLdapQuery &AQuery)
{
    static const QRegularExpression address(QStringLiteral("^LDAP://([^/]*)(?:/(.*))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = address.match(AAddress.trimmed());
    if (!m.hasMatch())
        Bad(QStringLiteral("no LDAP:// address: ") + AAddress);
    AQuery.Host = m.captured(1);
    AQuery.Search.Base = m.captured(2);
}

// A value of a condition in a filter: "*" stays a wildcard, the other
// special characters are written as \XX.
QString FilterValue(const QString &AValue)
{
    // Works on the UTF-8 bytes, where the four tested characters cannot occur inside a longer
    // sequence. "a(b)*" becomes "a\28b\29*".
    QByteArray out;
    for (char c : AValue.toUtf8()) {
        if (c == '(' || c == ')' || c == '\\' || c == '\0')
            out += '\\' + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else
            out += c;
    }
    return QString::fromUtf8(out);
}

// The condition of the SQL form as tokens, read by recursive descent.
class TConditionReader {
public:
    explicit TConditionReader(const QString &AText) : FText(AText) {}
    QString Filter()
    {
        // Or stops at the first text it cannot use, so anything but white space left here is an
        // error, such as a surplus ")".
        QString f = Or();
        Skip();
        if (FPos < FText.size())
            Bad(QStringLiteral("unexpected text in the condition: ") + FText.mid(FPos));
        return f;
    }

private:
    void Skip()
    {
        while (FPos < FText.size() && FText.at(FPos).isSpace())
            ++FPos;
    }
    // Moves past the word only if it stands alone: "OR" is not found in "ORDER", nor "NOT" in
    // "notes". When it answers false, only white space has been skipped, so the caller can try
    // something else at the same place.
    bool Keyword(const QString &AWord)
    {
        Skip();
        if (FText.mid(FPos, AWord.size()).compare(AWord, Qt::CaseInsensitive) != 0)
            return false;
        const int end = FPos + int(AWord.size());
        if (end < FText.size() && (FText.at(end).isLetterOrNumber() || FText.at(end) == u'_'))
            return false;
        FPos = end;
        return true;
    }
    // The lowest level, so AND binds tighter than OR: a='1' OR b='2' AND c='3' gives
    // (|(a=1)(&(b=2)(c=3))). A single part is returned without a wrapper.
    QString Or()
    {
        QStringList parts{And()};
        while (Keyword(QStringLiteral("OR")))
            parts << And();
        return parts.size() == 1 ? parts.first()
                                 : QStringLiteral("(|") + parts.join(QString()) + u')';
    }
    QString And()
    {
        QStringList parts{Not()};
        while (Keyword(QStringLiteral("AND")))
            parts << Not();
        return parts.size() == 1 ? parts.first()
                                 : QStringLiteral("(&") + parts.join(QString()) + u')';
    }
    // NOT covers just the operand after it: NOT a='1' AND b='2' gives (&(!(a=1))(b=2)).
    // Parentheses start again at Or and add nothing to the filter themselves, since each part
    // already has its own.
    QString Not()
    {
        if (Keyword(QStringLiteral("NOT")))
            return QStringLiteral("(!") + Not() + u')';
        Skip();
        if (FPos < FText.size() && FText.at(FPos) == u'(') {
            ++FPos;
            QString inner = Or();
            Skip();
            if (FPos >= FText.size() || FText.at(FPos) != u')')
                Bad(QStringLiteral("missing )"));
            ++FPos;
            return inner;
        }
        return Comparison();
    }
    QString Comparison()
    {
        // The \G ties the match to FPos, so that no text is skipped to find a later condition.
        // Inside the quotes, '' stands for one quote: 'O''Neil' is read as O'Neil.
        static const QRegularExpression cmp(
            QStringLiteral("\\G\\s*([A-Za-z][A-Za-z0-9-]*)\\s*(<>|>=|<=|=)\\s*'((?:[^']|'')*)'"));
        const QRegularExpressionMatch m = cmp.match(FText, FPos);
        if (!m.hasMatch())
            Bad(QStringLiteral("no condition at: ") + FText.mid(FPos));
        FPos = int(m.capturedEnd());
        const QString attr = m.captured(1);
        const QString op = m.captured(2);
        const QString value =
            FilterValue(m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'")));
        // Filters have no "not equal", so a<>'1' becomes (!(a=1)), which also matches entries
        // without the attribute a.
        if (op == QLatin1String("<>"))
            return QStringLiteral("(!(%1=%2))").arg(attr, value);
        // The three texts go into one arg call; chained calls would take a "%1" inside a value for
        // a placeholder.
        return QStringLiteral("(%1%2%3)").arg(attr, op, value);
    }
    QString FText;
    int FPos = 0;
};

TQelLdapQuery ParseSql(const QString &AText)
{
    // Line breaks may stand anywhere between the parts, and one semicolon at the end is dropped.
    static const QRegularExpression select(
        QStringLiteral(
            "^\\s*SELECT\\s+(.+?)\\s+FROM\\s+'([^']*)'\\s*(?:WHERE\\s+(.*?))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = select.match(AText);
    if (!m.hasMatch())
        Bad(QStringLiteral("no SELECT ... FROM 'LDAP://...': ") + AText.simplified());
    TQelLdapQuery query;
    SplitAddress(m.captured(2), query);
    const QString columns = m.captured(1).trimmed();
    // For "*" the list stays empty, which Search takes as all attributes. Without WHERE the filter
    // stays empty too, and Search then uses (objectClass=*).
    if (columns != QLatin1String("*"))
        for (const QString &c : columns.split(u','))
            query.Search.Attributes << c.trimmed();
    if (!m.captured(3).isEmpty())
        query.Search.Filter = TConditionReader(m.captured(3)).Filter();
    return query;
}

TQelLdapQuery ParseAngle(const QString &AText)
{
    const QStringList parts = AText.trimmed().split(u';');
    if (parts.size() < 2 || !parts.first().endsWith(u'>'))
        Bad(QStringLiteral("no <LDAP://...>;filter: ") + AText.simplified());
    TQelLdapQuery query;
    // Cuts off the angle brackets; QelParseLdapQuery has already seen the opening one.
    SplitAddress(parts.first().mid(1, parts.first().size() - 2), query);
    query.Search.Filter = parts.at(1).trimmed();
    if (parts.size() > 2 && !parts.at(2).trimmed().isEmpty())
        for (const QString &c : parts.at(2).split(u','))
            query.Search.Attributes << c.trimmed();
    const QString scope = parts.size() > 3 ? parts.at(3).trimmed().toLower() : QString();
    if (scope == QLatin1String("base"))
        query.Search.Scope = TQelLdapScope::lsBase;
    else if (scope == QLatin1String("onelevel"))
        query.Search.Scope = TQelLdapScope::lsOneLevel;
    else if (scope.isEmpty() || scope == QLatin1String("subtree"))
        query.Search.Scope = TQelLdapScope::lsSubtree;
    else
        Bad(QStringLiteral("unknown scope: ") + scope);
    return query;
}

} // namespace

TQelLdapQuery QelParseLdapQuery(const QString &AText)
{
    if (AText.trimmed().startsWith(u'<'))
        return ParseAngle(AText);
    return ParseSql(AText);
}
