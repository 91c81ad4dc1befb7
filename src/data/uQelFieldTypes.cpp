// This file contains the native type tables (see uQelFieldTypes.h).
#include "uQelFieldTypes.h"

#include <iterator>

namespace {

using K = TQelFieldKind;

struct TTypeRow {
    int TypeId;
    K Kind;
};

// PostgreSQL type OIDs (pg_type).
const TTypeRow CPostgresTypes[] = {
    {16, K::fkBool},       {17, K::fkBlob},     {20, K::fkLargeInt},  {21, K::fkLargeInt},
    {23, K::fkInteger},    {26, K::fkLargeInt}, {700, K::fkFloat},    {701, K::fkFloat},
    {790, K::fkCurrency},  {1082, K::fkDate},   {1083, K::fkTime},    {1114, K::fkDateTime},
    {1184, K::fkDateTime}, {1266, K::fkTime},   {1700, K::fkNumeric},
};

// MySQL/MariaDB field types (enum_field_types).
const TTypeRow CMySqlTypes[] = {
    {0, K::fkNumeric},   {1, K::fkLargeInt}, {2, K::fkLargeInt},  {3, K::fkInteger},
    {4, K::fkFloat},     {5, K::fkFloat},    {7, K::fkDateTime},  {8, K::fkLargeInt},
    {9, K::fkInteger},   {10, K::fkDate},    {11, K::fkTime},     {12, K::fkDateTime},
    {13, K::fkLargeInt}, {14, K::fkDate},    {16, K::fkLargeInt}, {246, K::fkNumeric},
    {249, K::fkBlob},    {250, K::fkBlob},   {251, K::fkBlob},    {252, K::fkBlob},
};

// Firebird/InterBase SQL types (XSQLVAR sqltype without the null bit).
// Scaled integers (numeric, decimal) arrive from Qt as doubles and are
// caught by the meta type check before this table.
const TTypeRow CFirebirdTypes[] = {
    {500, K::fkLargeInt}, {496, K::fkInteger}, {580, K::fkLargeInt}, {482, K::fkFloat},
    {480, K::fkFloat},    {530, K::fkFloat},   {510, K::fkDateTime}, {560, K::fkTime},
    {570, K::fkDate},     {520, K::fkBlob},    {32764, K::fkBool},
};

template <size_t N>
bool FindRow(const TTypeRow (&ATable)[N], int ATypeId, K &AKind)
{
    for (const TTypeRow &row : ATable) {
        if (row.TypeId == ATypeId) {
            AKind = row.Kind;
            return true;
        }
    }
    return false;
}

// SQLite: the declared type of the column, read by the base name before any
// "(": exact names first, then SQLite's own affinity rules. AUpper is the
// declared type in capitals.
bool SqliteKindOfUpper(QStringView AUpper, K &AKind)
{
    QStringView t = AUpper.trimmed();
    const qsizetype paren = t.indexOf(u'(');
    if (paren >= 0)
        t = t.left(paren).trimmed();
    if (t.isEmpty())
        return false;
    struct TNameRow {
        const char *Name;
        K Kind;
    };
    static const TNameRow CNames[] = {
        {"INT", K::fkInteger},     {"INTEGER", K::fkInteger},   {"MEDIUMINT", K::fkInteger},
        {"DATE", K::fkDate},       {"DATETIME", K::fkDateTime}, {"TIMESTAMP", K::fkDateTime},
        {"TIME", K::fkTime},       {"BOOLEAN", K::fkBool},      {"BOOL", K::fkBool},
        {"MONEY", K::fkCurrency},  {"CURRENCY", K::fkCurrency}, {"NUMERIC", K::fkNumeric},
        {"DECIMAL", K::fkNumeric}, {"BLOB", K::fkBlob},
    };
    for (const TNameRow &row : CNames) {
        if (t == QLatin1StringView(row.Name)) {
            AKind = row.Kind;
            return true;
        }
    }
    if (t.contains(QLatin1StringView("INT")))
        AKind = K::fkLargeInt;
    else if (t.contains(QLatin1StringView("CHAR")) || t.contains(QLatin1StringView("CLOB")) ||
             t.contains(QLatin1StringView("TEXT")))
        AKind = K::fkText;
    else if (t.contains(QLatin1StringView("REAL")) || t.contains(QLatin1StringView("FLOA")) ||
             t.contains(QLatin1StringView("DOUB")))
        AKind = K::fkFloat;
    else
        AKind = K::fkText;
    return true;
}

// Every result column of every open comes here, so the usual short ASCII
// type is put in capitals on the stack; anything else goes through
// QString's own rules.
bool SqliteKind(const QString &ADeclType, K &AKind)
{
    constexpr qsizetype CShort = 64;
    char16_t upper[CShort];
    const qsizetype size = ADeclType.size();
    bool ascii = size <= CShort;
    for (qsizetype i = 0; ascii && i < size; ++i) {
        const char16_t c = ADeclType.at(i).unicode();
        ascii = c < 0x80;
        upper[i] = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
    }
    if (ascii)
        return SqliteKindOfUpper(QStringView(upper, size), AKind);
    return SqliteKindOfUpper(ADeclType.toUpper(), AKind);
}

} // namespace

TQelFieldKind QelFieldKindOf(TQelDbKind ADriver, int ATypeId, const QString &ADeclType,
                             int AMetaType)
{
    K kind = K::fkText;
    switch (ADriver) {
    case TQelDbKind::dkPostgres:
        if (FindRow(CPostgresTypes, ATypeId, kind))
            return kind;
        break;
    case TQelDbKind::dkMySql:
        if (FindRow(CMySqlTypes, ATypeId, kind))
            return kind;
        break;
    case TQelDbKind::dkFirebird:
        if (AMetaType == QMetaType::Double)
            return K::fkFloat;
        if (FindRow(CFirebirdTypes, ATypeId, kind))
            return kind;
        break;
    case TQelDbKind::dkSqlite:
        if (SqliteKind(ADeclType, kind))
            return kind;
        break;
    case TQelDbKind::dkOdbc:
        break;
    }
    return QelMetaTypeKind(AMetaType);
}

QChar QelColumnLetter(TQelFieldKind AKind)
{
    switch (AKind) {
    case K::fkInteger:
        return u'I';
    case K::fkFloat:
    case K::fkNumeric:
        return u'F';
    case K::fkCurrency:
        return u'C';
    case K::fkDate:
    case K::fkDateTime:
        return u'D';
    default:
        return u'S';
    }
}

// Qt's meta type says what kind a value is where the driver says nothing.
TQelFieldKind QelMetaTypeKind(int AMetaType)
{
    switch (AMetaType) {
    case QMetaType::Int:
        return K::fkInteger;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return K::fkLargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return K::fkFloat;
    case QMetaType::QDate:
        return K::fkDate;
    case QMetaType::QDateTime:
        return K::fkDateTime;
    case QMetaType::QTime:
        return K::fkTime;
    case QMetaType::Bool:
        return K::fkBool;
    case QMetaType::QByteArray:
        return K::fkBlob;
    default:
        return K::fkText;
    }
}
