// This file contains the grid filter (see uQelGridFilter.h).
#include "uQelGridFilter.h"

#include "uQelDateRules.h"
#include "uQelNumberRules.h"
#include "uQelSimpleGrid.h"
#include "uQelTextRules.h"
#include "uStringIniFile.h"

namespace {

// The character as QelLower maps it.
char16_t LowerUnit(char16_t AUnit)
{
    // ASCII letters are mapped directly, 'A' (65) to 'a' (97), and other units go through QChar.
    // One unit always gives one unit, so lower-casing never shifts the positions Occurs compares.
    if (AUnit < 0x80)
        return AUnit >= u'A' && AUnit <= u'Z' ? char16_t(AUnit + 32) : AUnit;
    return QChar(AUnit).toLower().unicode();
}

// Whether ANeedle occurs in AHay (at its start only with AAtStart), each
// side lower-cased on the way when its flag says so.  An empty needle
// never occurs.
bool Occurs(QStringView AHay, bool ALowerHay, QStringView ANeedle, bool ALowerNeedle, bool AAtStart)
{
    // Apart from ruling out the empty needle, this keeps the last start position below from going
    // negative.
    const qsizetype size = ANeedle.size();
    if (size == 0 || AHay.size() < size)
        return false;
    // With nothing to lower-case, Qt's own exact search does the work.
    if (!ALowerHay && !ALowerNeedle)
        return AAtStart ? AHay.startsWith(ANeedle) : AHay.contains(ANeedle);
    // The last position where the needle still fits: 5 characters searched for 2 give positions 0
    // to 3. With AAtStart only position 0 is tried.
    const qsizetype last = AAtStart ? 0 : AHay.size() - size;
    for (qsizetype at = 0; at <= last; ++at) {
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char16_t h = AHay[at + i].unicode();
            const char16_t n = ANeedle[i].unicode();
            if ((ALowerHay ? LowerUnit(h) : h) != (ALowerNeedle ? LowerUnit(n) : n))
                break;
        }
        // The inner loop ran to its end without a mismatch, so the whole needle matched at this
        // position.
        if (i == size)
            return true;
    }
    return false;
}

} // namespace

// The list is built once and shared by reference. Each key has to be spelled as in OperatorOf's
// table too: a key missing there reads as opOther, which fails every row.
const std::vector<TQelFilterOperator> &QelFilterOperators()
{
    static const std::vector<TQelFilterOperator> operators = {
        {QStringLiteral("Equal"), QStringLiteral("=")},
        {QStringLiteral("EqualCi"), QStringLiteral("= CI (CaseInsensitive)")},
        {QStringLiteral("List"), QStringLiteral("in Liste")},
        {QStringLiteral("ListCi"), QStringLiteral("in Liste CI")},
        {QStringLiteral("Start"), QStringLiteral("Start")},
        {QStringLiteral("StartCi"), QStringLiteral("Start CI")},
        {QStringLiteral("Part"), QStringLiteral("Teilstring")},
        {QStringLiteral("PartCi"), QStringLiteral("Teilstring CI")},
        {QStringLiteral("empty"), QStringLiteral("leer")},
        {QStringLiteral("notempty"), QStringLiteral("nicht leer")},
        {QStringLiteral(">"), QStringLiteral(">")},
        {QStringLiteral(">="), QStringLiteral(">=")},
        {QStringLiteral("<"), QStringLiteral("<")},
        {QStringLiteral("<="), QStringLiteral("<=")},
        {QStringLiteral("Between"), QStringLiteral("zwischen")},
        {QStringLiteral("v1orv2"), QStringLiteral("Wert 1 oder Wert 2")},
    };
    return operators;
}

QString QelFilterName(const QString &AText)
{
    QString name = AText;
    // The pair goes first so that it becomes one blank; replacing the single characters first
    // would turn "a\r\nb" into "a", two blanks, "b".
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    name.replace(u'\r', u' ');
    name.replace(u'\n', u' ');
    return QelTrim(name);
}

// Can return an empty name, when there is no caption and the header cell is missing or blank; the
// filter's constructor then skips the column.
QString QelFilterSectionName(const TQelSimpleGrid &AGrid, int ACol)
{
    const QString caption = QelFilterName(AGrid.Columns().Items(ACol)->Caption);
    if (!caption.isEmpty())
        return caption;
    const TQelSgCell *header = AGrid.CellIfAny(rtHeader, ACol, 0);
    return header ? QelFilterName(header->Text()) : QString();
}

// Goes through the grid's columns, not the statement's sections, so a section that names no column
// has no effect, and columns that share a name each get a test from the same section. All parsing
// of the values happens here, once, instead of for each row.
TQelGridFilter::TQelGridFilter(const TQelSimpleGrid &AGrid, const QString &AStatement)
{
    TStringIniFile ini;
    ini.SetAsString(AStatement);
    // Without sections FTests stays empty and each row passes.
    if (ini.SectionCount() == 0)
        return;
    const TQelSgColumns &columns = AGrid.Columns();
    for (int col = 0; col < columns.Count(); ++col) {
        const TQelPageCellType type = columns.Items(col)->CellType();
        const std::optional<TGroup> group = GroupOf(type);
        if (!group)
            continue;
        const QString name = QelFilterSectionName(AGrid, col);
        if (name.isEmpty())
            continue;
        const QString key = ini.ReadString(name, QStringLiteral("filter"), QString());
        // Only an empty key means no filter. An unknown key still adds a test, with opOther, and
        // that test rejects each row.
        if (key.isEmpty())
            continue;
        TColumnTest test;
        test.Col = col;
        test.Group = *group;
        test.Operator = OperatorOf(key);
        test.Caption = QelCellShowsCombo(type);
        test.Value1 = ini.ReadString(name, QStringLiteral("wert_1"), QString());
        test.Value2 = ini.ReadString(name, QStringLiteral("wert_2"), QString());
        test.Lower1 = QelLower(test.Value1);
        // Read gives a result only in the number and date groups; for text and bool columns both
        // readings stay empty and are not consulted.
        test.Reading1 = Read(test.Group, test.Value1);
        test.Reading2 = Read(test.Group, test.Value2);
        test.Bool1 = StrToBoolJN(test.Value1);
        FTests.push_back(std::move(test));
    }
}

// The checks run in order, so a lookup kind is settled as text before its type is looked at as
// number, date or tick. An empty result means the column gets no test.
std::optional<TQelGridFilter::TGroup> TQelGridFilter::GroupOf(TQelPageCellType AType)
{
    // Every lookup kind compares the caption it shows, as text.
    if (QelCellShowsCombo(AType) || AType == ctText || AType == ctGuid || AType == ctIBAN)
        return fgText;
    if (QelCellIsNumber(AType))
        return fgNumber;
    if (QelCellIsDate(AType))
        return fgDate;
    if (QelCellIsTick(AType))
        return fgBool;
    return std::nullopt;
}

// The comparison is exact, so "equal" in lower case is not opEqual but falls through to opOther.
TQelGridFilter::TOperator TQelGridFilter::OperatorOf(const QString &AKey)
{
    static const std::pair<const char16_t *, TOperator> keys[] = {
        {u"Equal", opEqual},     {u"EqualCi", opEqualCi},
        {u"List", opList},       {u"ListCi", opListCi},
        {u"Start", opStart},     {u"StartCi", opStartCi},
        {u"Part", opPart},       {u"PartCi", opPartCi},
        {u"empty", opEmpty},     {u"notempty", opNotEmpty},
        {u">", opGreater},       {u">=", opGreaterEqual},
        {u"<", opLess},          {u"<=", opLessEqual},
        {u"Between", opBetween}, {u"v1orv2", opV1OrV2},
    };
    for (const auto &[key, op] : keys)
        if (AKey == QStringView(key))
            return op;
    return opOther;
}

// Fills only the member that belongs to the group, the one Compare looks at. Amounts are kept as
// whole ten-thousandths, so 12.5 is 125000 and numbers compare without floating-point rounding.
TQelGridFilter::TReading TQelGridFilter::Read(TGroup AGroup, const QString &AText)
{
    if (AGroup == fgNumber) {
        if (const std::optional<TQelCurrency> amount = TryStrToCurr(AText))
            return TValue{amount->Raw, 0};
    } else if (AGroup == fgDate) {
        if (const std::optional<TDateTime> when = TryStrToDateTime(AText))
            return TValue{0, *when};
    }
    return std::nullopt;
}

int TQelGridFilter::Compare(TGroup AGroup, const TValue &A, const TValue &B)
{
    if (AGroup == fgNumber)
        return A.Amount < B.Amount ? -1 : A.Amount > B.Amount ? 1 : 0;
    return A.DateTime < B.DateTime ? -1 : A.DateTime > B.DateTime ? 1 : 0;
}

// The text rules, which the other groups also borrow for their text-like operators. Operators
// without a case here, such as the order comparisons, fail.
bool TQelGridFilter::TextPasses(const TColumnTest &ATest, const QString &ACell)
{
    switch (ATest.Operator) {
    case opEqual:
        return ACell == ATest.Value1;
    case opEqualCi:
        return QelSameText(ACell, ATest.Value1);
    case opList:
        // The roles are swapped against Part: the cell is looked for inside value 1. This is a
        // plain substring search with no splitting into items, so with value 1 "10,20" the cells
        // "10" and "0,2" both pass, while an empty cell fails.
        return Occurs(ATest.Value1, false, ACell, false, false);
    case opListCi:
        // Value 1 was lower-cased in the constructor, so only the cell's side is lowered while
        // comparing; StartCi and PartCi use Lower1 the same way.
        return Occurs(ATest.Lower1, false, ACell, true, false);
    case opStart:
        return Occurs(ACell, false, ATest.Value1, false, true);
    case opStartCi:
        return Occurs(ACell, true, ATest.Lower1, false, true);
    case opPart:
        return Occurs(ACell, false, ATest.Value1, false, false);
    case opPartCi:
        return Occurs(ACell, true, ATest.Lower1, false, false);
    case opEmpty:
        return ACell.isEmpty();
    case opNotEmpty:
        return !ACell.isEmpty();
    case opV1OrV2:
        return ACell == ATest.Value1 || ACell == ATest.Value2;
    default:
        return false;
    }
}

// Handles numbers and dates. Both value 1 and the cell must read before the operator is looked at,
// so even the text-like operators on a number column fail when value 1 is no number.
bool TQelGridFilter::ReadingPasses(const TColumnTest &ATest, const QString &ACell)
{
    if (!ATest.Reading1)
        return false;
    const TReading cell = Read(ATest.Group, ACell);
    if (!cell)
        return false;
    // The cell is the left side: a positive result means the cell lies after the value.
    const auto compare = [&ATest, &cell](const TValue &AValue) {
        return Compare(ATest.Group, *cell, AValue);
    };
    switch (ATest.Operator) {
    case opEqual:
    case opEqualCi:
        return compare(*ATest.Reading1) == 0;
    case opList:
    case opListCi:
    case opStart:
    case opStartCi:
    case opPart:
    case opPartCi:
        // Numbers fall back to the texts as written, not the amounts: Part with value 1 "12"
        // passes a cell "3125". Dates always fail here.
        return ATest.Group == fgNumber && TextPasses(ATest, ACell);
    case opGreater:
        return compare(*ATest.Reading1) > 0;
    case opGreaterEqual:
        return compare(*ATest.Reading1) >= 0;
    case opLess:
        return compare(*ATest.Reading1) < 0;
    case opLessEqual:
        return compare(*ATest.Reading1) <= 0;
    case opBetween:
        // Both bounds are included: with 10 and 20 the cells 10 and 20 pass. The values are not
        // reordered, so 20 and 10 let nothing through.
        return ATest.Reading2 && compare(*ATest.Reading1) >= 0 && compare(*ATest.Reading2) <= 0;
    case opV1OrV2:
        // Unlike Between, value 2 is optional: when it does not read, only value 1 counts.
        return compare(*ATest.Reading1) == 0 || (ATest.Reading2 && compare(*ATest.Reading2) == 0);
    default:
        return false;
    }
}

// Equal compares what StrToBoolJN makes of both sides, so different spellings that read alike
// match. The remaining supported operators work on the stored text, and the order comparisons
// fail.
bool TQelGridFilter::BoolPasses(const TColumnTest &ATest, const QString &ACell)
{
    switch (ATest.Operator) {
    case opEqual:
    case opEqualCi:
        return StrToBoolJN(ACell) == ATest.Bool1;
    case opList:
    case opListCi:
    case opStart:
    case opStartCi:
    case opPart:
    case opPartCi:
    case opV1OrV2:
        return TextPasses(ATest, ACell);
    default:
        return false;
    }
}

// The two emptiness operators are decided before the group is looked at, because ReadingPasses
// would reject a cell that does not read and BoolPasses has no case for them.
bool TQelGridFilter::Passes(const TColumnTest &ATest, const QString &ACell)
{
    if (ATest.Operator == opEmpty)
        return ACell.isEmpty();
    if (ATest.Operator == opNotEmpty)
        return !ACell.isEmpty();
    switch (ATest.Group) {
    case fgText:
        return TextPasses(ATest, ACell);
    case fgBool:
        return BoolPasses(ATest, ACell);
    default:
        return ReadingPasses(ATest, ACell);
    }
}

// All tests must pass, and the first failure ends the row. With no tests the loop does not run and
// the row matches.
bool TQelGridFilter::RowMatchesFilter(const TQelSgRow &ARow) const
{
    static const QString empty;
    for (const TColumnTest &test : FTests) {
        const TQelSgCell *cell = ARow.CellIfAny(test.Col);
        // A cell that was never created counts as empty text, so "empty" accepts it and "notempty"
        // rejects it.
        if (!cell) {
            if (!Passes(test, empty))
                return false;
        } else if (test.Caption) {
            if (!Passes(test, cell->GetDisplayText(false)))
                return false;
        } else if (!Passes(test, cell->Text())) {
            return false;
        }
    }
    return true;
}
