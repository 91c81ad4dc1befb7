// This file contains the identifier check (see uQelSqlIdent.h).
#include "uQelSqlIdent.h"

#include "uQelError.h"

#include <QSqlDriver>

namespace {

// Checks names by hand, character by character, and quotes them for a driver. The table check, the
// column check and their raising forms share the same test of one name part, so a change to the
// character tests changes what each of them accepts. Quoting does not check anything itself: it
// expects a name that has passed one of the checks.
bool IsIdentStart(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsIdentPart(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return IsIdentStart(AChar) || (c >= u'0' && c <= u'9') || c == u'$';
}

// One name part: a letter or "_", then letters, digits, "_" and "$".
bool IsNamePart(QStringView APart)
{
    if (APart.isEmpty() || !IsIdentStart(APart.front()))
        return false;
    for (QChar c : APart)
        if (!IsIdentPart(c))
            return false;
    return true;
}

} // namespace

// Checked by hand: every upsert checks its table and key, so this runs per
// written row.
bool QelIsSqlIdentifier(const QString &AName)
{
    const qsizetype dot = AName.indexOf(u'.');
    if (dot < 0)
        return IsNamePart(AName);
    // Splitting at the first dot is enough: "a.b.c" leaves "b.c" on the right, which fails because
    // a dot is no part character, and "a." leaves an empty part, which fails too.
    return IsNamePart(QStringView(AName).left(dot)) && IsNamePart(QStringView(AName).mid(dot + 1));
}

QString QelInvalidSqlNameText(const QString &AName)
{
    return QStringLiteral("Invalid table or column name: ") + AName;
}

void QelCheckSqlIdentifier(const QString &AName)
{
    if (!QelIsSqlIdentifier(AName))
        throw EQelError(QelInvalidSqlNameText(AName));
}

bool QelIsSqlColumnName(const QString &AName)
{
    return IsNamePart(AName) && !AName.contains(u'$');
}

void QelCheckSqlColumnName(const QString &AName)
{
    if (!QelIsSqlColumnName(AName))
        throw EQelError(QelInvalidSqlNameText(AName));
}

QString QelQuoteSqlIdentifier(const QSqlDriver &ADriver, const QString &AName, TQelIdentCase ACase)
{
    // Chosen from the whole name before the split, since a single part no longer shows its dot.
    // With icLower "Main.Item" becomes "main"."item" on a driver that uses double quotes.
    const QSqlDriver::IdentifierType type =
        AName.contains(u'.') ? QSqlDriver::TableName : QSqlDriver::FieldName;
    QStringList parts = AName.split(u'.');
    for (QString &part : parts) {
        if (ACase == TQelIdentCase::icLower)
            part = part.toLower();
        else if (ACase == TQelIdentCase::icUpper)
            part = part.toUpper();
        part = ADriver.escapeIdentifier(part, type);
    }
    return parts.join(u'.');
}
