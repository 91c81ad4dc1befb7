// This file contains the text forms of field values (see uQelFieldText.h).
#include "uQelFieldText.h"

#include "uQelValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

namespace {

const QString CDate = QStringLiteral("dd.MM.yyyy");
const QString CDateTime = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QString CDateMinutes = QStringLiteral("dd.MM.yyyy hh:mm");

// The decimal digits of AValue written backwards from AEnd, at least
// AWidth of them (zeros in front); the first one written.  The date,
// clock and integer texts below are made this way: a grid reads thousands
// of them, and the general formatting costs more than the value.
char16_t *PutDigits(char16_t *AEnd, quint64 AValue, int AWidth = 1)
{
    char16_t *p = AEnd;
    do {
        *--p = char16_t(u'0' + AValue % 10);
        AValue /= 10;
    } while (AValue != 0 || AEnd - p < AWidth);
    return p;
}

// "dd.mm.yyyy" of a date.
QString DateText(const QDate &ADate)
{
    int y = 0, m = 0, d = 0;
    ADate.getDate(&y, &m, &d);
    if (!ADate.isValid() || y < 1 || y > 9999)
        return ADate.toString(CDate);
    char16_t text[10];
    PutDigits(text + 2, quint64(d), 2);
    text[2] = u'.';
    PutDigits(text + 5, quint64(m), 2);
    text[5] = u'.';
    PutDigits(text + 10, quint64(y), 4);
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

// "dd.mm.yyyy hh:mm:ss", or the date alone at midnight.
QString DateTimeText(const QDateTime &ADt)
{
    if (ADt.isValid() && ADt.time() == QTime(0, 0))
        return DateText(ADt.date());
    return QelDateTimeText(ADt, true);
}

// The date of an ISO text "yyyy-MM-dd"; invalid for anything else.
QDate IsoDate(QStringView AText)
{
    if (AText.size() != 10 || AText.at(4) != u'-' || AText.at(7) != u'-')
        return QDate();
    auto number = [&](int AFrom, int ACount, int &AValue) {
        AValue = 0;
        for (int i = AFrom; i < AFrom + ACount; ++i) {
            const char16_t c = AText.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            AValue = AValue * 10 + (c - u'0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d))
        return QDate();
    return QDate(y, m, d);
}

// The first 19 characters "yyyy-MM-dd?hh:mm:ss" of an ordinary day and
// time, read without the general parser; invalid for anything else (which
// the parser then decides on).
QDateTime PlainIsoDateTime(const QString &AText)
{
    const QDate date = IsoDate(QStringView(AText).left(10));
    if (!date.isValid() || date.year() < 1 || AText.at(13) != u':' || AText.at(16) != u':')
        return QDateTime();
    int part[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        for (int i = 11 + 3 * k; i < 13 + 3 * k; ++i) {
            const char16_t c = AText.at(i).unicode();
            if (c < u'0' || c > u'9')
                return QDateTime();
            part[k] = part[k] * 10 + (c - u'0');
        }
    }
    if (part[0] > 23 || part[1] > 59 || part[2] > 59)
        return QDateTime();
    return QDateTime(date, QTime(part[0], part[1], part[2]));
}

// ISO texts as SQLite keeps them: "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss[.zzz]",
// also with "T"; anything else stays as it is.
QDateTime IsoDateTime(const QString &AText)
{
    QString t = AText.trimmed();
    if (t.size() == 10)
        return QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
    if (t.size() >= 19 && (t.at(10) == u' ' || t.at(10) == u'T')) {
        const QDateTime plain = PlainIsoDateTime(t);
        if (plain.isValid())
            return plain;
        t[10] = u'T';
        return QDateTime::fromString(t.left(19), Qt::ISODate);
    }
    return QDateTime();
}

QString DateFromText(const QString &AText, bool ADateOnly)
{
    const QString trimmed = AText.trimmed();
    if (trimmed.size() == 10) {
        const QDate date = IsoDate(trimmed);
        return date.isValid() ? DateText(date) : AText;
    }
    const QDateTime dt = IsoDateTime(AText);
    if (!dt.isValid())
        return AText;
    return ADateOnly ? DateText(dt.date()) : DateTimeText(dt);
}

bool IsAsciiDigit(QChar AChar)
{
    return AChar >= u'0' && AChar <= u'9';
}

// The text QString::number gives an integer: a grid of an integer column
// makes one for every row.
QString IntegerText(qint64 AValue)
{
    char16_t text[20]; // 19 digits and the sign
    char16_t *const end = text + 20;
    char16_t *p = PutDigits(end, AValue < 0 ? 0 - quint64(AValue) : quint64(AValue));
    if (AValue < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

// The program's form of a plain decimal text "[-]d+[.d*]" of at most 15
// significant digits, made from its characters alone: a grid of a numeric
// column reads a text for every row, and reading each as a number costs
// many times the rest.  Nothing for any other text (a sign "+", blanks, an
// exponent, more digits), which the general rule then decides on.  Short
// enough that it always reads as a number, without overflow or underflow.
std::optional<QString> PlainDecimalText(QStringView AText)
{
    constexpr qsizetype CMaxPlain = 64;
    const qsizetype n = AText.size();
    if (n == 0 || n > CMaxPlain)
        return std::nullopt;
    const qsizetype first = AText.front() == u'-' ? 1 : 0;
    qsizetype dot = first;
    while (dot < n && IsAsciiDigit(AText[dot]))
        ++dot;
    if (dot == first)
        return std::nullopt;
    qsizetype end = n;
    if (dot < n) {
        if (AText[dot] != u'.')
            return std::nullopt;
        for (qsizetype i = dot + 1; i < n; ++i) {
            if (!IsAsciiDigit(AText[i]))
                return std::nullopt;
        }
        while (AText[end - 1] == u'0') // stops at the point at the latest
            --end;
        if (end - 1 == dot)
            --end;
    }
    int digits = 0;
    for (qsizetype i = first; i < end; ++i) {
        if (i != dot && (digits > 0 || AText[i] != u'0'))
            ++digits;
    }
    if (digits == 0)
        return QStringLiteral("0");
    if (digits > 15)
        return std::nullopt;
    QString text = AText.left(end).toString();
    if (dot < end)
        text[dot] = u',';
    return text;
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
        return DateText(v.toDate());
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
        return DateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return ADateOnly ? DateText(dt.date()) : DateTimeText(dt);
    }
    if (v.typeId() == QMetaType::QString)
        return DateFromText(v.toString(), ADateOnly);
    return ByValue(v);
}

QString NumberText(const QVariant &v)
{
    if (IsFloat(v))
        return FloatText(v.toDouble());
    switch (v.typeId()) {
    // What the variant's own text would be, without its conversion table.
    case QMetaType::Int:
        return IntegerText(v.value<int>());
    case QMetaType::LongLong:
        return IntegerText(v.value<qlonglong>());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toULongLong());
    default:
        break;
    }
    if (IsIntegral(v))
        return v.toString();
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return QelDecimalText(v.toString());
    return ByValue(v);
}

} // namespace

QString QelDateTimeText(const QDateTime &ADt, bool ASeconds)
{
    if (!ADt.isValid())
        return QString();
    const QDate date = ADt.date();
    if (date.year() < 1 || date.year() > 9999)
        return ADt.toString(ASeconds ? CDateTime : CDateMinutes);
    QString text = DateText(date);
    const QTime time = ADt.time();
    char16_t clock[9];
    clock[0] = u' ';
    PutDigits(clock + 3, quint64(time.hour()), 2);
    clock[3] = u':';
    PutDigits(clock + 6, quint64(time.minute()), 2);
    clock[6] = u':';
    PutDigits(clock + 9, quint64(time.second()), 2);
    text.append(reinterpret_cast<const QChar *>(clock), ASeconds ? 9 : 6);
    return text;
}

QString QelDateCellText(const QDateTime &ADt, bool ASeconds)
{
    if (!ADt.isValid() || ADt.date() < QDate(1899, 12, 31))
        return QString();
    return QelDateTimeText(ADt, ASeconds);
}

QString QelDecimalText(const QString &ADecimal)
{
    if (std::optional<QString> plain = PlainDecimalText(ADecimal))
        return *std::move(plain);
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
