// This file contains the text forms of field values (see uQelFieldText.h).
#include "uQelFieldText.h"

#include "uQelValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

const QString CDate = QStringLiteral("dd.MM.yyyy");
const QString CDateTime = QStringLiteral("dd.MM.yyyy hh:mm:ss");

QString DateTimeText(const QDateTime &ADt)
{
    if (!ADt.isValid())
        return QString();
    if (ADt.time() == QTime(0, 0))
        return ADt.date().toString(CDate);
    return ADt.toString(CDateTime);
}

// ISO texts as SQLite keeps them: "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss[.zzz]",
// also with "T"; anything else stays as it is.
QDateTime IsoDateTime(const QString &AText)
{
    QString t = AText.trimmed();
    if (t.size() == 10)
        return QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
    if (t.size() >= 19 && (t.at(10) == u' ' || t.at(10) == u'T')) {
        t[10] = u'T';
        return QDateTime::fromString(t.left(19), Qt::ISODate);
    }
    return QDateTime();
}

QString DateFromText(const QString &AText, bool ADateOnly)
{
    const QDateTime dt = IsoDateTime(AText);
    if (!dt.isValid())
        return AText;
    return ADateOnly ? dt.date().toString(CDate) : DateTimeText(dt);
}

bool IsIntegral(const QVariant &v)
{
    const TQelFieldKind kind = QelMetaTypeKind(v.typeId());
    return kind == TQelFieldKind::fkInteger || kind == TQelFieldKind::fkLargeInt;
}

bool IsFloat(const QVariant &v)
{
    return QelMetaTypeKind(v.typeId()) == TQelFieldKind::fkFloat;
}

// 15 significant digits, no trailing zeros, decimal comma (value layer).
QString FloatText(double AValue)
{
    return FloatToStr(AValue);
}

// The text of a value by its own type, for columns whose kind says nothing.
QString ByValue(const QVariant &v)
{
    if (IsFloat(v))
        return FloatText(v.toDouble());
    switch (QelMetaTypeKind(v.typeId())) {
    case TQelFieldKind::fkBool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TQelFieldKind::fkDate:
        return v.toDate().toString(CDate);
    case TQelFieldKind::fkDateTime:
        return DateTimeText(v.toDateTime());
    case TQelFieldKind::fkTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case TQelFieldKind::fkBlob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QString BoolText(const QVariant &v)
{
    bool on;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        on = !(t.isEmpty() || t == u"0" || t == u"f" || t == u"false" || t == u"n");
    } else {
        on = v.toBool();
    }
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString DateKindText(const QVariant &v, bool ADateOnly)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(CDate);
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return ADateOnly ? dt.date().toString(CDate) : DateTimeText(dt);
    }
    if (v.typeId() == QMetaType::QString)
        return DateFromText(v.toString(), ADateOnly);
    return ByValue(v);
}

QString NumberText(const QVariant &v)
{
    if (IsFloat(v))
        return FloatText(v.toDouble());
    if (IsIntegral(v))
        return v.toString();
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return QelDecimalText(v.toString());
    return ByValue(v);
}

} // namespace

QString QelDecimalText(const QString &ADecimal)
{
    QString t = ADecimal.trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return ADecimal;
    if (d == 0)
        return QStringLiteral("0");
    if (t.contains(u'e') || t.contains(u'E'))
        return FloatText(d);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    int digits = 0;
    bool leading = true;
    for (QChar c : t) {
        if (!c.isDigit() || (leading && c == u'0'))
            continue;
        leading = false;
        ++digits;
    }
    if (digits > 15)
        return FloatText(d);
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    t.replace(u'.', u',');
    return t;
}

QString QelFieldText(TQelFieldKind AKind, const QVariant &AValue)
{
    if (AValue.isNull())
        return QString();
    switch (AKind) {
    case TQelFieldKind::fkInteger:
    case TQelFieldKind::fkLargeInt:
    case TQelFieldKind::fkFloat:
    case TQelFieldKind::fkNumeric:
    case TQelFieldKind::fkCurrency:
        return NumberText(AValue);
    case TQelFieldKind::fkDate:
        return DateKindText(AValue, true);
    case TQelFieldKind::fkDateTime:
        return DateKindText(AValue, false);
    case TQelFieldKind::fkBool:
        return BoolText(AValue);
    case TQelFieldKind::fkTime:
    case TQelFieldKind::fkBlob:
    case TQelFieldKind::fkText:
        break;
    }
    return ByValue(AValue);
}

QDateTime QelFieldDateTime(const QVariant &AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::QDate:
        return QDateTime(AValue.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return AValue.toDateTime();
    case QMetaType::QString:
        return IsoDateTime(AValue.toString());
    default:
        return QDateTime();
    }
}
