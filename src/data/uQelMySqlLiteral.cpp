// This file contains the MySQL/MariaDB literal form (see uQelMySqlLiteral.h).
#include "uQelMySqlLiteral.h"

#include <QRegularExpression>
#include <cmath>

// Chooses the literal by the variant's stored type, after NULL is ruled out; types without a case
// of their own go through their text form.
QString QelMySqlLiteral(const QVariant &AValue, bool ADecimal)
{
    if (AValue.isNull())
        return QStringLiteral("NULL");
    switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return AValue.toString();
    case QMetaType::Double: {
        const double d = AValue.toDouble();
        // Seventeen significant digits let a double be read back unchanged: 0.1 is sent as
        // 0.10000000000000001.
        return std::isfinite(d) ? QString::number(d, 'g', 17) : QStringLiteral("NULL");
    }
    case QMetaType::QByteArray:
        return QStringLiteral("X'") + QString::fromLatin1(AValue.toByteArray().toHex()) + u'\'';
    default:
        break;
    }
    const QString text = AValue.toString();
    if (ADecimal) {
        // 12.50 passes and goes out bare, while 1e5 or .5 falls through to the hex form.
        static const QRegularExpression CPlain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        if (CPlain.match(text).hasMatch())
            return text;
    }
    if (text.isEmpty())
        return QStringLiteral("''");
    return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(text.toUtf8().toHex()) + u'\'';
}

QString QelMySqlStatement(const QStringList &AFragments, const QStringList &ALiterals)
{
    QString sql;
    for (int i = 0; i < AFragments.size(); ++i) {
        sql += AFragments.at(i);
        // Two literals go with three fragments, the last possibly empty; literals beyond the last
        // fragment are ignored.
        if (i < ALiterals.size())
            sql += ALiterals.at(i);
    }
    return sql;
}
