// This file contains the keyword converters and shared helpers of the shared
// types unit (see uQelTypes.h).
#include "uQelTypes.h"

#include <QCollator>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// ===========================================================================
// Cell type keywords
// ===========================================================================

struct TCellWord {
    const char16_t *word;
    TQelPageCellType type;
};

// Read forms; the first row of a type is also its written form.
const TCellWord cCellWords[] = {
    {u"header", ctHeader},         {u"lookup", ctLookup},         {u"curr", ctCurr},
    {u"curr2", ctCurr},            {u"curr4", ctCurr4},           {u"int", ctInt},
    {u"bool", ctBool},             {u"bool2", ctBool2},           {u"guid", ctGuid},
    {u"link", ctLink},             {u"lookuplive", ctLookupLive}, {u"lookupstatus", ctLookupStatus},
    {u"button", ctButton},         {u"iban", ctIBAN},             {u"date", ctDate},
    {u"datemin", ctDateMin},       {u"datesec", ctDateSek},       {u"datesek", ctDateSek},
    {u"color", ctColor},           {u"colorhex", ctColorHex},     {u"todo", ctTodo},
    {u"memo", ctMemo},             {u"radio", ctRadio},           {u"triplus", ctTriPlus},
    {u"triex", ctTriEx},           {u"boolinv", ctBoolInv},       {u"lookuptext", ctLookupText},
    {u"currint", ctCurrInt},
};

const QHash<QString, TQelPageCellType> &cellTypeByWord()
{
    static const QHash<QString, TQelPageCellType> table = [] {
        QHash<QString, TQelPageCellType> t;
        for (const TCellWord &w : cCellWords)
            t.insert(QString::fromUtf16(w.word), w.type);
        return t;
    }();
    return table;
}

const char *const cFieldTypeNames[] = {
    "Unknown",     "String",       "Smallint",     "Integer",    "Word",         "Boolean",
    "Float",       "Currency",     "BCD",          "Date",       "Time",         "DateTime",
    "Bytes",       "VarBytes",     "AutoInc",      "Blob",       "Memo",         "Graphic",
    "FmtMemo",     "ParadoxOle",   "DBaseOle",     "TypedBinary", "Cursor",      "FixedChar",
    "WideString",  "Largeint",     "ADT",          "Array",      "Reference",    "DataSet",
    "OraBlob",     "OraClob",      "Variant",      "Interface",  "IDispatch",    "Guid",
    "TimeStamp",   "FMTBcd",       "FixedWideChar", "WideMemo",  "OraTimeStamp", "OraInterval",
    "LongWord",    "Shortint",     "Byte",         "Extended",   "Connection",   "Params",
    "Stream",      "TimeStampOffset", "Object",    "Single",
};
static_assert(std::size(cFieldTypeNames) == ftSingle + 1, "one name per field type");

// Rounds Raw / 100 to the nearest integer, halves to the even neighbour.
qint64 hundredthsHalfEven(qint64 ARaw)
{
    qint64 q = ARaw / 100;
    const qint64 r = ARaw % 100; // sign of ARaw
    if (r > 50 || (r == 50 && (q % 2) != 0))
        ++q;
    else if (r < -50 || (r == -50 && (q % 2) != 0))
        --q;
    return q;
}

QString lineAt(const QStringList &AList, int AIndex)
{
    return (AIndex >= 0 && AIndex < AList.size()) ? AList[AIndex] : QString();
}

// Characters AFrom..ATo (counted from 1) of the text, as far as it has them.
QString chars(const QString &AText, int AFrom, int ATo)
{
    return AText.mid(AFrom - 1, ATo - AFrom + 1);
}

QString isoDate(const QString &ATrimmed)
{
    return chars(ATrimmed, 9, 10) + u'.' + chars(ATrimmed, 6, 7) + u'.' + chars(ATrimmed, 1, 4);
}

} // namespace

// ===========================================================================
// Keyword converters
// ===========================================================================

TQelPageCellType StrToCellType(const QString &AText)
{
    return cellTypeByWord().value(AText, ctText);
}

QString CellTypeToStr(TQelPageCellType AType)
{
    if (AType == ctMultiLine)
        return QStringLiteral("multiline");
    for (const TCellWord &w : cCellWords)
        if (w.type == AType)
            return QString::fromUtf16(w.word);
    return QString();
}

TQelAlignment StrToAlignment(const QString &AText, TQelAlignment ADefault)
{
    const QString t = AText.toLower();
    if (t == u"l" || t == u"el")
        return taExplicitLeft;
    if (t == u"r")
        return taRightJustify;
    if (t == u"c")
        return taCenter;
    if (t == u"d2")
        return taDecimal2;
    if (t == u"d4")
        return taDecimal4;
    return ADefault;
}

QString AlignmentToStr(TQelAlignment AAlignment)
{
    switch (AAlignment) {
    case taLeftJustify:
        return QStringLiteral("l");
    case taRightJustify:
        return QStringLiteral("r");
    case taCenter:
        return QStringLiteral("c");
    case taDecimal2:
        return QStringLiteral("d2");
    case taDecimal4:
        return QStringLiteral("d4");
    case taExplicitLeft:
        return QStringLiteral("el");
    }
    return QStringLiteral("l");
}

QString NullValueActionToStr(TQelNullValueAction AAction)
{
    switch (AAction) {
    case nvNone:
        return QString();
    case nvValue:
        return QStringLiteral("nv");
    case nvInsert:
        return QStringLiteral("nvi");
    case nvInsertChange:
        return QStringLiteral("nvic");
    case nvChange:
        return QStringLiteral("nvc");
    }
    return QString();
}

TQelGridLineType StrToGridLineType(const QString &AText)
{
    const QString t = AText.toLower();
    if (t == u"ss")
        return ltSingleStretch;
    if (t == u"mf")
        return ltMulti;
    if (t == u"ms")
        return ltMultiStretch;
    return ltSingle; // "sf" and every other text
}

TQelOpenCloseType StrToOpenCloseType(const QString &AText)
{
    if (AText == u"c")
        return ocOnlyClose;
    if (AText == u"oc")
        return ocOpenAndClose;
    return ocOnlyOpen;
}

TQelGeneration StrToGeneration(const QString &AText)
{
    const QString t = AText.toLower();
    if (t == u"302")
        return qg302;
    if (t == u"303")
        return qg303;
    if (t == u"303qm")
        return qg303QM;
    return qg301;
}

TQelEncoding StrToEncoding(const QString &AText)
{
    const QString t = AText.toLower();
    if (t == u"ascii")
        return TQelEncoding(ekAscii);
    if (t == u"utf8")
        return TQelEncoding(ekUtf8);
    if (t == u"utf7")
        return TQelEncoding(ekUtf7);
    if (t == u"unicode")
        return TQelEncoding(ekUtf16LE);
    if (t == u"bigendianunicode")
        return TQelEncoding(ekUtf16BE);
    return TQelEncoding(ekAnsi); // "ansi" and every other text
}

QString FieldTypeToStr(TFieldType AType)
{
    const int i = int(AType);
    if (i < 0 || i > int(ftSingle))
        return QStringLiteral("Unknown");
    return QString::fromLatin1(cFieldTypeNames[i]);
}

// ===========================================================================
// Text helpers
// ===========================================================================

QString NewGuidString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString UnicodeToUtf8Latin1(const QString &AText)
{
    static const QString cTouched = QStringLiteral("ÄÖÜßàáäèéòóôöùúü€");
    const TQelEncoding ansi(ekAnsi);
    QString out;
    out.reserve(AText.size());
    for (const QChar c : AText) {
        if (cTouched.contains(c))
            out += ansi.Decode(QString(c).toUtf8());
        else
            out += c;
    }
    return out;
}

QString ConvertByKind(int AKind, const QString &AText)
{
    switch (AKind) {
    case ckIsoDate: {
        const QString t = AText.trimmed();
        return t.isEmpty() ? QString() : isoDate(t);
    }
    case ckIsoDateTime: {
        const QString t = AText.trimmed();
        return t.isEmpty() ? QString() : isoDate(t) + u' ' + chars(t, 12, 19);
    }
    case ckTrueFalse:
        return AText.trimmed().toLower() == u"true" ? QStringLiteral("Y") : QStringLiteral("N");
    case ckPointFloat: {
        QString out;
        for (const QChar c : AText) {
            if ((c >= u'0' && c <= u'9') || c == u'-')
                out += c;
            else if (c == u'.')
                out += u',';
        }
        return out;
    }
    case ckUrlCode: {
        QString out;
        for (const QChar c : AText) {
            switch (c.unicode()) {
            case u' ': out += u"%20"; break;
            case u'Ä': out += u"%C3%84"; break;
            case u'Ö': out += u"%C3%96"; break;
            case u'Ü': out += u"%C3%9C"; break;
            case u'ß': out += u"%C3%9F"; break;
            case u'ä': out += u"%C3%A4"; break;
            case u'ö': out += u"%C3%B6"; break;
            case u'ü': out += u"%C3%BC"; break;
            default: out += c; break;
            }
        }
        return out;
    }
    default:
        return AText;
    }
}

QString ConvertColumnValue(const QString &AValue, const QString &AKind)
{
    if (AKind == u"conv_yyyy") {
        const QString v = AValue;
        const QString date = v.mid(6, 2) + u'.' + v.mid(4, 2) + u'.' + v.left(4);
        if (v.size() == 8)
            return date;
        if (v.size() == 14)
            return date + u' ' + v.mid(8, 2) + u':' + v.mid(10, 2) + u':' + v.mid(12, 2);
        return v;
    }
    if (AKind == u"no_crlf") {
        QString v = AValue;
        v.replace(u'\r', u' ');
        v.replace(u'\n', u' ');
        return v;
    }
    if (AKind == u"int" || AKind == u"curr") {
        const bool comma = AKind == u"curr";
        QString out;
        for (const QChar c : AValue) {
            if ((c >= u'0' && c <= u'9') || (comma && c == u','))
                out += c;
            else if (c == u'-' && out.isEmpty())
                out += c;
        }
        return out;
    }
    return AValue;
}

QString PipeCaretToCrLf(const QString &AText)
{
    QString t = AText;
    return t.replace(QStringLiteral("|^|"), QStringLiteral("\r\n"));
}

void SortText(QStringList &ALines)
{
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(ALines.begin(), ALines.end(), [&](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
}

// ===========================================================================
// Numbers and dates
// ===========================================================================

QString CurrToCents(const QString &AText)
{
    if (AText.isEmpty())
        return QString();
    const TQelCurrency value = StrToCurrDef(AText, TQelCurrency{});
    return QString::number(hundredthsHalfEven(value.Raw));
}

QString CentsToCurr(const QString &AText)
{
    if (AText.isEmpty())
        return QString();
    qint64 cents = StrToInt64Def(AText, 0);
    if (cents > std::numeric_limits<qint64>::max() / 100 || cents < std::numeric_limits<qint64>::min() / 100)
        cents = 0;
    return FormatCurr(QStringLiteral("0.00"), TQelCurrency::FromRaw(cents * 100));
}

int WeekOfMonth(TDateTime ADate)
{
    const std::optional<TQelDateParts> p = DecodeDateTime(ADate);
    if (!p)
        return 0;
    const int firstWeekday = QDate(p->Year, p->Month, 1).dayOfWeek() - 1; // Monday 0
    return (p->Day + firstWeekday - 1) / 7 + 1;
}

int CompareCurrencyItems(const QStringList &AList, int AIndex1, int AIndex2)
{
    const TQelCurrency a = StrToCurrDef(lineAt(AList, AIndex1), TQelCurrency{});
    const TQelCurrency b = StrToCurrDef(lineAt(AList, AIndex2), TQelCurrency{});
    return a < b ? -1 : (a == b ? 0 : 1);
}

int CompareDateTimeItems(const QStringList &AList, int AIndex1, int AIndex2)
{
    const TDateTime a = StrToDateTimeDef(lineAt(AList, AIndex1), 0);
    const TDateTime b = StrToDateTimeDef(lineAt(AList, AIndex2), 0);
    const double seconds = std::round((a - b) * 86400.0);
    return seconds < 0 ? -1 : (seconds > 0 ? 1 : 0);
}

bool IbanValid(const QString &AText)
{
    const qsizetype n = AText.size();
    if (n < 5 || n > 34)
        return false;
    if (AText.left(2).compare(u"DE", Qt::CaseInsensitive) == 0 && n != 22)
        return false;
    const QString ordered = AText.mid(4) + AText.left(4);
    int remainder = 0;
    for (const QChar c : ordered) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            remainder = (remainder * 10 + (u - u'0')) % 97;
        } else if (u >= u'A' && u <= u'Z') {
            remainder = (remainder * 100 + (u - u'A' + 10)) % 97;
        } else {
            return false;
        }
    }
    return remainder == 1;
}
