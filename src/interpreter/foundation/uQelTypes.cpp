// This file contains the keyword converters and shared helpers of the shared
// types unit (see uQelTypes.h).
#include "uQelTypes.h"

#include "uQelScaledNumbers.h"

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
// Keyword tables
// ===========================================================================

// How a keyword row is used.  A value's first row is its written form; a
// later row of the same value is an alias that is only read.
enum TKeywordUse {
    kuBoth,  // read and written
    kuRead,  // only read (an alias)
    kuWrite, // only written (no reader takes it)
};

// A row written with two values gets kuBoth. Row order matters, because both lookups below stop at
// the first row that fits.
template <class TValue>
struct TKeyword {
    const char16_t *word;
    TValue value;
    TKeywordUse use = kuBoth;
};

// The value of the first readable row whose word is AWord (compared
// exactly); ADefault when there is none.
template <class TValue, std::size_t N>
TValue readKeyword(const TKeyword<TValue> (&ATable)[N], QStringView AWord, TValue ADefault)
{
    // For "l" in the alignment table the first row is passed over as kuWrite, and the last one
    // answers taExplicitLeft.
    for (const TKeyword<TValue> &row : ATable)
        if (row.use != kuWrite && AWord == QStringView(row.word))
            return row.value;
    return ADefault;
}

// The word of the first written row of AValue; ADefault when there is none.
template <class TValue, std::size_t N>
QString writeKeyword(const TKeyword<TValue> (&ATable)[N], TValue AValue,
                     const QString &ADefault = QString())
{
    // ctCurr is written "curr"; its alias "curr2" is kuRead and so is not considered.
    for (const TKeyword<TValue> &row : ATable)
        if (row.use != kuRead && row.value == AValue)
            return QString::fromUtf16(row.word);
    return ADefault;
}

// ctText has no row: it is read from every other text and written empty.
const TKeyword<TQelPageCellType> cCellWords[] = {
    {u"header", ctHeader},
    {u"lookup", ctLookup},
    {u"curr", ctCurr},
    {u"curr2", ctCurr, kuRead},
    {u"curr4", ctCurr4},
    {u"int", ctInt},
    {u"bool", ctBool},
    {u"bool2", ctBool2},
    {u"guid", ctGuid},
    {u"link", ctLink},
    {u"lookuplive", ctLookupLive},
    {u"lookupstatus", ctLookupStatus},
    {u"button", ctButton},
    {u"iban", ctIBAN},
    {u"date", ctDate},
    {u"datemin", ctDateMin},
    {u"datesec", ctDateSek},
    {u"datesek", ctDateSek, kuRead},
    {u"multiline", ctMultiLine, kuWrite},
    {u"color", ctColor},
    {u"colorhex", ctColorHex},
    {u"todo", ctTodo},
    {u"memo", ctMemo},
    {u"radio", ctRadio},
    {u"triplus", ctTriPlus},
    {u"triex", ctTriEx},
    {u"boolinv", ctBoolInv},
    {u"lookuptext", ctLookupText},
    {u"currint", ctCurrInt},
};

// Read lower-cased.  "l" reads as taExplicitLeft, and taLeftJustify is
// written "l": no keyword reads as taLeftJustify.
const TKeyword<TQelAlignment> cAlignmentWords[] = {
    {u"l", taLeftJustify, kuWrite},
    {u"r", taRightJustify},
    {u"c", taCenter},
    {u"d2", taDecimal2},
    {u"d4", taDecimal4},
    {u"el", taExplicitLeft},
    {u"l", taExplicitLeft, kuRead},
};

// nvNone has no row: it is written empty.
const TKeyword<TQelNullValueAction> cNullValueActionWords[] = {
    {u"nv", nvValue},
    {u"nvi", nvInsert},
    {u"nvic", nvInsertChange},
    {u"nvc", nvChange},
};

// Read lower-cased; every other text is ltSingle.
const TKeyword<TQelGridLineType> cGridLineWords[] = {
    {u"sf", ltSingle},
    {u"ss", ltSingleStretch},
    {u"mf", ltMulti},
    {u"ms", ltMultiStretch},
};

// Read exactly; every other text is ocOnlyOpen.
const TKeyword<TQelOpenCloseType> cOpenCloseWords[] = {
    {u"c", ocOnlyClose},
    {u"oc", ocOpenAndClose},
};

// Read lower-cased; every other text, the empty one included, is qg301.
const TKeyword<TQelGeneration> cGenerationWords[] = {
    {u"301", qg301},
    {u"302", qg302},
    {u"303", qg303},
    {u"303qm", qg303QM},
};

// Read lower-cased; every other text is the ANSI code page.
const TKeyword<TQelEncodingKind> cEncodingWords[] = {
    {u"ansi", ekAnsi}, {u"ascii", ekAscii},     {u"utf8", ekUtf8},
    {u"utf7", ekUtf7}, {u"unicode", ekUtf16LE}, {u"bigendianunicode", ekUtf16BE},
};

// The cell types are read often (every cell definition): hashed.
const QHash<QString, TQelPageCellType> &cellTypeByWord()
{
    // Built once, on first use. The contains test lets the first readable row of a word win, as
    // readKeyword does, so both ways of reading a table agree.
    static const QHash<QString, TQelPageCellType> table = [] {
        QHash<QString, TQelPageCellType> t;
        for (const TKeyword<TQelPageCellType> &w : cCellWords)
            if (w.use != kuWrite && !t.contains(QString::fromUtf16(w.word)))
                t.insert(QString::fromUtf16(w.word), w.value);
        return t;
    }();
    return table;
}

// The position in this table is the numeric value of the field type, so the names must stand in
// the order of the enum. The assertion below catches a missing or extra name, but not two that are
// swapped.
const char *const cFieldTypeNames[] = {
    "Unknown",    "String",          "Smallint",      "Integer",     "Word",         "Boolean",
    "Float",      "Currency",        "BCD",           "Date",        "Time",         "DateTime",
    "Bytes",      "VarBytes",        "AutoInc",       "Blob",        "Memo",         "Graphic",
    "FmtMemo",    "ParadoxOle",      "DBaseOle",      "TypedBinary", "Cursor",       "FixedChar",
    "WideString", "Largeint",        "ADT",           "Array",       "Reference",    "DataSet",
    "OraBlob",    "OraClob",         "Variant",       "Interface",   "IDispatch",    "Guid",
    "TimeStamp",  "FMTBcd",          "FixedWideChar", "WideMemo",    "OraTimeStamp", "OraInterval",
    "LongWord",   "Shortint",        "Byte",          "Extended",    "Connection",   "Params",
    "Stream",     "TimeStampOffset", "Object",        "Single",
};
static_assert(std::size(cFieldTypeNames) == ftSingle + 1, "one name per field type");

// Rounds Raw / 100 to the nearest integer, halves to the even neighbour.
qint64 hundredthsHalfEven(qint64 ARaw)
{
    // Division truncates toward zero and the remainder keeps the sign. 250 gives 2 and 50, and the
    // even 2 stays; 350 gives 3 and 50 and goes up to 4; -350 gives -3 and -50 and goes down to
    // -4.
    qint64 q = ARaw / 100;
    const qint64 r = ARaw % 100; // sign of ARaw
    // Oddness is tested as "not 0" because the remainder of a negative odd number is -1.
    if (r > 50 || (r == 50 && (q % 2) != 0))
        ++q;
    else if (r < -50 || (r == -50 && (q % 2) != 0))
        --q;
    return q;
}

QString lineAt(const QStringList &AList, int AIndex)
{
    // An index outside the list gives an empty text, which the two item comparisons below then
    // turn into their default value.
    return (AIndex >= 0 && AIndex < AList.size()) ? AList[AIndex] : QString();
}

// Characters AFrom..ATo (counted from 1) of the text, as far as it has them.
QString chars(const QString &AText, int AFrom, int ATo)
{
    // Turns positions counted from 1 into a start and a length: 9 to 10 becomes mid(8, 2). A text
    // that is too short gives fewer characters or none.
    return AText.mid(AFrom - 1, ATo - AFrom + 1);
}

QString isoDate(const QString &ATrimmed)
{
    // Picks by position alone, without looking at the separators: "2024-03-15" becomes
    // "15.03.2024". Anything after position 10 is left to the caller.
    return chars(ATrimmed, 9, 10) + u'.' + chars(ATrimmed, 6, 7) + u'.' + chars(ATrimmed, 1, 4);
}

} // namespace

// ===========================================================================
// Keyword converters
// ===========================================================================

TQelPageCellType StrToCellType(const QString &AText)
{
    // The word must match in case as well, so "Bool" reads as ctText; so does "multiline", which
    // is a written form only.
    return cellTypeByWord().value(AText, ctText);
}

QString CellTypeToStr(TQelPageCellType AType)
{
    return writeKeyword(cCellWords, AType);
}

TQelAlignment StrToAlignment(const QString &AText, TQelAlignment ADefault)
{
    // No keyword is empty.  A short ASCII text is lower-cased in place (as
    // toLower would do it); any other goes through the library's lower case.
    if (AText.isEmpty())
        return ADefault;
    // The keywords have at most two characters, so eight are ample; a longer text takes the path
    // at the end.
    char16_t lower[8];
    if (AText.size() <= qsizetype(std::size(lower))) {
        qsizetype n = 0;
        for (const QChar c : AText) {
            const char16_t u = c.unicode();
            // Leaving early keeps n below the text's size, which sends the whole text to toLower
            // below.
            if (u >= 0x80)
                break;
            lower[n++] = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
        }
        if (n == AText.size())
            return readKeyword(cAlignmentWords, QStringView(lower, n), ADefault);
    }
    return readKeyword(cAlignmentWords, AText.toLower(), ADefault);
}

QString AlignmentToStr(TQelAlignment AAlignment)
{
    // taExplicitLeft is written "el", because its row "l" is only read. The default covers a value
    // without a row.
    return writeKeyword(cAlignmentWords, AAlignment, QStringLiteral("l"));
}

QString NullValueActionToStr(TQelNullValueAction AAction)
{
    return writeKeyword(cNullValueActionWords, AAction);
}

TQelGridLineType StrToGridLineType(const QString &AText)
{
    return readKeyword(cGridLineWords, AText.toLower(), ltSingle);
}

TQelOpenCloseType StrToOpenCloseType(const QString &AText)
{
    return readKeyword(cOpenCloseWords, AText, ocOnlyOpen);
}

TQelGeneration StrToGeneration(const QString &AText)
{
    return readKeyword(cGenerationWords, AText.toLower(), qg301);
}

TQelEncoding StrToEncoding(const QString &AText)
{
    return TQelEncoding(readKeyword(cEncodingWords, AText.toLower(), ekAnsi));
}

QString FieldTypeToStr(TFieldType AType)
{
    // An enum variable can hold a number outside its names, so the range is checked before it is
    // used as a table index.
    const int i = int(AType);
    if (i < 0 || i > int(ftSingle))
        return QStringLiteral("Unknown");
    return QString::fromLatin1(cFieldTypeNames[i]);
}

// ===========================================================================
// Cell kinds
// ===========================================================================

bool QelCellStoresKey(TQelPageCellType AType)
{
    // The combo and fixed-list tests below build on this set, so a type added here changes their
    // answers too.
    return AType == ctLookup || AType == ctLookupStatus || AType == ctLookupLive;
}

bool QelCellShowsCombo(TQelPageCellType AType)
{
    // ctLookupText has the combo but is not among the cells that store a key.
    return QelCellStoresKey(AType) || AType == ctLookupText;
}

bool QelCellHasLiveList(TQelPageCellType AType)
{
    return AType == ctLookupLive;
}

bool QelCellHasFixedList(TQelPageCellType AType)
{
    // What remains is ctLookup, ctLookupStatus and ctLookupText.
    return QelCellShowsCombo(AType) && !QelCellHasLiveList(AType);
}

bool QelCellIsNumber(TQelPageCellType AType)
{
    return AType == ctCurr || AType == ctCurr4 || AType == ctInt || AType == ctCurrInt;
}

bool QelCellIsDate(TQelPageCellType AType)
{
    // A type added to QelCellHasTime becomes a date here as well.
    return AType == ctDate || QelCellHasTime(AType);
}

bool QelCellHasTime(TQelPageCellType AType)
{
    return AType == ctDateMin || AType == ctDateSek;
}

bool QelCellIsTick(TQelPageCellType AType)
{
    return AType == ctBool || AType == ctBool2;
}

bool QelCellIsToggled(TQelPageCellType AType)
{
    return QelCellIsTick(AType) || AType == ctTodo || AType == ctRadio || AType == ctTriPlus ||
           AType == ctTriEx;
}

bool QelColumnOpensNoEditor(TQelPageCellType AType)
{
    // Narrower than QelCellIsToggled: ctTodo and ctRadio are toggled but are not listed here.
    return QelCellIsTick(AType) || AType == ctTriPlus || AType == ctTriEx;
}

bool QelCellIsAction(TQelPageCellType AType)
{
    return AType == ctLink || AType == ctButton;
}

// ===========================================================================
// Text helpers
// ===========================================================================

QString NewGuidString()
{
    // Gives 36 characters, hyphens included, with the hex digits in upper case.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString UnicodeToUtf8Latin1(const QString &AText)
{
    // Only these characters are converted; others pass unchanged, even if they lie outside ASCII
    // too.
    static const QString cTouched = QStringLiteral("ÄÖÜßàáäèéòóôöùúü€");
    const TQelEncoding ansi(ekAnsi);
    QString out;
    out.reserve(AText.size());
    for (const QChar c : AText) {
        // The character's UTF-8 bytes are read back as ANSI text. "ä" is C3 A4 in UTF-8, which
        // code page 1252 shows as "Ã¤", so the result can be longer than the reserved size.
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
        // Trimmed first, because isoDate counts positions from the first digit of the year.
        const QString t = AText.trimmed();
        return t.isEmpty() ? QString() : isoDate(t);
    }
    case ckIsoDateTime: {
        const QString t = AText.trimmed();
        // Position 11 holds the separator and is dropped: "2024-03-15T10:20:30" becomes
        // "15.03.2024 10:20:30". Fractions and a zone after position 19 are cut off.
        return t.isEmpty() ? QString() : isoDate(t) + u' ' + chars(t, 12, 19);
    }
    case ckTrueFalse:
        // Case and outer blanks do not matter; any other text, including "1" and the empty one,
        // gives "N".
        return AText.trimmed().toLower() == u"true" ? QStringLiteral("Y") : QStringLiteral("N");
    case ckPointFloat: {
        QString out;
        for (const QChar c : AText) {
            // Characters other than digits, minus and point are dropped, so grouping commas vanish
            // before the point becomes the decimal comma: "1,234.50" gives "1234,50".
            if ((c >= u'0' && c <= u'9') || c == u'-')
                out += c;
            else if (c == u'.')
                out += u',';
        }
        return out;
    }
    case ckUrlCode: {
        QString out;
        // Replaces just the blank, the umlauts and "ß" by their percent-encoded UTF-8 bytes. "%"
        // passes unchanged, so a "%20" already in the text is not encoded twice.
        for (const QChar c : AText) {
            switch (c.unicode()) {
            case u' ':
                out += u"%20";
                break;
            case u'Ä':
                out += u"%C3%84";
                break;
            case u'Ö':
                out += u"%C3%96";
                break;
            case u'Ü':
                out += u"%C3%9C";
                break;
            case u'ß':
                out += u"%C3%9F";
                break;
            case u'ä':
                out += u"%C3%A4";
                break;
            case u'ö':
                out += u"%C3%B6";
                break;
            case u'ü':
                out += u"%C3%BC";
                break;
            default:
                out += c;
                break;
            }
        }
        return out;
    }
    default:
        // An unknown kind hands the text back as it is.
        return AText;
    }
}

QString ConvertColumnValue(const QString &AValue, const QString &AKind)
{
    if (AKind == u"conv_yyyy") {
        const QString v = AValue;
        // Built before the length is known, which is harmless because mid gives an empty text past
        // the end. "20240315" becomes "15.03.2024", and "20240315102030" adds " 10:20:30"; any
        // other length returns the value itself.
        const QString date = v.mid(6, 2) + u'.' + v.mid(4, 2) + u'.' + v.left(4);
        if (v.size() == 8)
            return date;
        if (v.size() == 14)
            return date + u' ' + v.mid(8, 2) + u':' + v.mid(10, 2) + u':' + v.mid(12, 2);
        return v;
    }
    if (AKind == u"no_crlf") {
        QString v = AValue;
        // Each character is replaced on its own, so a CR LF leaves two blanks and the length stays
        // the same.
        v.replace(u'\r', u' ');
        v.replace(u'\n', u' ');
        return v;
    }
    if (AKind == u"int" || AKind == u"curr") {
        // Just "curr" keeps commas: "12,50 EUR" stays "12,50" there and becomes "1250" under
        // "int".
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
    // replace works in place, so it needs a copy of the constant argument.
    QString t = AText;
    return t.replace(QStringLiteral("|^|"), QStringLiteral("\r\n"));
}

void SortText(QStringList &ALines)
{
    // Uses the same German, case-blind settings as QelCompareText but asks the collator directly.
    // Lines that collate as equal keep their order, because the sort is stable.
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
    // The empty text stays empty and does not become "0", so a missing amount remains
    // distinguishable from zero.
    if (AText.isEmpty())
        return QString();
    // Raw counts ten-thousandths, so dividing by 100 leaves hundredths. An amount of 12.345 has
    // Raw 123450 and gives "1234"; 12.355 has Raw 123550 and gives "1236".
    if (const std::optional<TQelCurrency> value = TryStrToCurr(AText))
        return QString::number(hundredthsHalfEven(value->Raw));
    // Beyond the amounts' range the text is read digit by digit, up to the
    // 64-bit range of the hundredths.
    const std::optional<qint64> cents = QelScaledInteger(AText, 2, TQelScaledRounding::srHalfEven);
    // A text that neither way can read gives "0".
    return QString::number(cents.value_or(0));
}

QString CentsToCurr(const QString &AText)
{
    if (AText.isEmpty())
        return QString();
    // An unreadable number counts as 0, while the empty text was already answered with an empty
    // one.
    return QelScaledText(StrToInt64Def(AText, 0), 2);
}

int WeekOfMonth(TDateTime ADate)
{
    const std::optional<TQelDateParts> p = DecodeDateTime(ADate);
    // 0 marks a date that cannot be decoded; the formula below gives at least 1.
    if (!p)
        return 0;
    const int firstWeekday = QDate(p->Year, p->Month, 1).dayOfWeek() - 1; // Monday 0
    // Weeks start on Monday, and the days before the 1st fill up the first row. If the 1st is a
    // Thursday, firstWeekday is 3: Sunday the 4th gives 6 / 7 + 1 = 1, and Monday the 5th gives 7
    // / 7 + 1 = 2.
    return (p->Day + firstWeekday - 1) / 7 + 1;
}

int CompareCurrencyItems(const QStringList &AList, int AIndex1, int AIndex2)
{
    // A missing or unreadable item counts as zero, so it sorts among the zero amounts, above the
    // negative ones.
    const TQelCurrency a = StrToCurrDef(lineAt(AList, AIndex1), TQelCurrency{});
    const TQelCurrency b = StrToCurrDef(lineAt(AList, AIndex2), TQelCurrency{});
    return a < b ? -1 : (a == b ? 0 : 1);
}

int CompareDateTimeItems(const QStringList &AList, int AIndex1, int AIndex2)
{
    const TDateTime a = StrToDateTimeDef(lineAt(AList, AIndex1), 0);
    const TDateTime b = StrToDateTimeDef(lineAt(AList, AIndex2), 0);
    // The values count days, so the factor 86400 turns the difference into seconds. Rounding keeps
    // floating-point noise below half a second from deciding the order.
    const double seconds = std::round((a - b) * 86400.0);
    return seconds < 0 ? -1 : (seconds > 0 ? 1 : 0);
}

bool IbanValid(const QString &AText)
{
    const qsizetype n = AText.size();
    // Four leading characters and at least one more are needed; 34 is the longest length an IBAN
    // may have.
    if (n < 5 || n > 34)
        return false;
    // The length is checked by country for German numbers alone; others just have to meet the
    // general limits above.
    if (AText.left(2).compare(u"DE", Qt::CaseInsensitive) == 0 && n != 22)
        return false;
    // The check is defined on the number with its country code and check digits moved to the end.
    const QString ordered = AText.mid(4) + AText.left(4);
    int remainder = 0;
    for (const QChar c : ordered) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            // Taking the remainder at each step avoids a number far too long for 64 bits. A digit
            // shifts by one decimal place.
            remainder = (remainder * 10 + (u - u'0')) % 97;
        } else if (u >= u'A' && u <= u'Z') {
            // A letter stands for two digits, A for 10 up to Z for 35, and so shifts by two
            // places: remainder 5 followed by "D" gives 513 % 97 = 28.
            remainder = (remainder * 100 + (u - u'A' + 10)) % 97;
        } else {
            // Blanks and lower-case letters end here, so the caller must remove the grouping and
            // convert to upper case first, although the "DE" test above accepts either case.
            return false;
        }
    }
    return remainder == 1;
}
