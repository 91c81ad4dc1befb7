// This file contains "#grd_calc", "#xgrd_calc" and "$XGRD_CALC" (see
// uQelFrmGridCalc.h).
#include "uQelFrmGridCalc.h"

#include "uQelDateRules.h"
#include "uQelError.h"
#include "uQelFrmGridLoops.h"
#include "uQelFrmGridRows.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Reduces the cells of a grid to one figure and hands it back as text, in a variable or as a
// function result. GrdCalc walks the data rows that pass its test once, gathers count, sum,
// minimum and maximum side by side as fixed-point amounts and picks one at the end. XGrdCalc and
// XGrdCalcFunction differ in how they read their parameters; both fill a TXCalc and leave the work
// to XCalc, which runs one TRunning per row or column and a last one over their results.
// RegisterWords ties these entry points to their words.
constexpr qint64 KMinStart = 2147483647;
constexpr qint64 KMaxStart = -2147483647;
const QString CXGrdCalcTooFewParams = QStringLiteral("$XGRD_CALC number of params less 4");
const QString CUnknownFunction = QStringLiteral(" - unknown function: ");

// --- "#grd_calc" -------------------------------------------------------------

// The rows and columns of a grid or of a map.
struct TCalcRows {
    TQelSimpleGrid *Grid = nullptr;   // not owned
    IQelSegmentMap *Map = nullptr;    // not owned
    TQelSgColumns *Columns = nullptr; // not owned

    // Sets Grid or Map, not both, together with its Columns; no segment or another type leaves the
    // three null.
    explicit TCalcRows(TQelPageSegment *ASegment)
    {
        if (!ASegment)
            return;
        const TQelFrmGridOf grid(ASegment);
        if (grid.IsGridType()) {
            Grid = grid.Grid;
            Columns = &Grid->Columns();
        } else if (ASegment->SegmentType() == stMap && ASegment->Map()) {
            Map = ASegment->Map();
            Columns = Map->Columns();
        }
    }
    // The methods below use Map and Columns without a null test, so they may be called only when
    // this holds.
    bool Valid() const { return Columns != nullptr; }
    int Count() const { return Grid ? Grid->RowCount(rtData) : Map->DataRowCount(); }
    const TQelSgRow *Row(int ARow) const
    {
        return Grid ? Grid->RowIfAny(rtData, ARow) : Map->DataRowIfAny(ARow);
    }
    int ColumnOfField(const QString &AField) const
    {
        // The first match wins and case is ignored, whereas XCalc takes every column whose field
        // name matches exactly.
        for (int c = 0; c < Columns->Count(); ++c)
            if (Columns->Items(c)->CellFieldName().compare(AField, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
};

QString CalcFormat(const QString &AFormat)
{
    if (AFormat == u"curr" || AFormat == u"curr2")
        return QStringLiteral("0.00");
    if (AFormat == u"curr4")
        return QStringLiteral("0.0000");
    // Also reached for an unknown word, so a misspelt "ry" gives a whole number and no error.
    return QStringLiteral("0");
}

// --- The cross-grid calculation ----------------------------------------------

enum TCalcFunction { cfSum, cfMin, cfMax, cfAvg, cfCount };

// Expects lower case, which the callers provide. The "cnt" of #grd_calc is not a function word
// here and gives nullopt.
std::optional<TCalcFunction> CalcFunctionOf(const QString &AWord)
{
    if (AWord == u"sum")
        return cfSum;
    if (AWord == u"min")
        return cfMin;
    if (AWord == u"max")
        return cfMax;
    if (AWord == u"avg")
        return cfAvg;
    if (AWord == u"count")
        return cfCount;
    return std::nullopt;
}

// A running aggregate in double precision.
struct TRunning {
    TCalcFunction Function;
    double Value;
    // Raised by the caller and not by Take, because XCalc takes some cells without counting them.
    int Count = 0;

    explicit TRunning(TCalcFunction AFunction)
        : Function(AFunction), Value(AFunction == cfMin   ? double(KMinStart)
                                     : AFunction == cfMax ? double(KMaxStart)
                                                          : 0)
    {
    }
    void Take(double AValue)
    {
        if (Function == cfMin)
            Value = std::min(Value, AValue);
        else if (Function == cfMax)
            Value = std::max(Value, AValue);
        else
            Value += AValue;
    }
    double Result() const
    {
        if (Function == cfCount)
            return Count;
        // The test on Count avoids a division by zero; an average that took no value falls through
        // to its start value 0.
        if (Function == cfAvg && Count > 0)
            return Value / Count;
        return Value;
    }
};

struct TXCalc {
    bool PerRow = true; // "xy"
    QString Field;
    TCalcFunction First = cfSum;
    TCalcFunction Second = cfSum;
    bool EmptyIsZero = false;
    TQelPageCellType Format = ctCurr;
};

// The value of a cell by its column's type: a number, 1 for a true tick or
// radio and for a false inverted tick, a date-time; 0 for every other type.
double CellValue(const QString &AText, TQelPageCellType AType)
{
    if (QelCellIsNumber(AType))
        return StrToFloatDef(AText, 0);
    if (QelCellIsTick(AType) || AType == ctRadio)
        return StrToBoolJN(AText) ? 1 : 0;
    if (AType == ctBoolInv)
        return StrToBoolJN(AText) ? 0 : 1;
    // Dates become plain numbers, so they can be compared and averaged like amounts, and XFormat
    // can turn the result back into a date.
    if (QelCellIsDate(AType))
        return StrToDateTimeDef(AText, 0);
    return 0;
}

// Only the requested type decides the format, not the column's: a result over dates with a type
// that is not a date comes out as a number.
QString XFormat(double AValue, TQelPageCellType AType)
{
    switch (AType) {
    case ctCurr4:
        return FormatFloat(QStringLiteral("0.0000"), AValue);
    case ctInt:
        return FormatFloat(QStringLiteral("0"), AValue);
    case ctDate:
        return FormatDateTime(QStringLiteral("dd.mm.yyyy"), AValue);
    case ctDateMin:
        return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:mm"), AValue);
    case ctDateSek:
        return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:mm:ss"), AValue);
    default:
        return FormatFloat(QStringLiteral("0.00"), AValue);
    }
}

// With two matching number columns and the rows 3, 7 and 1, 9, "max" then "sum" gives 7 + 9 = 16
// per row but 3 + 9 = 12 per column.
QString XCalc(TQelSimpleGrid &AGrid, const TXCalc &ACalc)
{
    std::vector<int> columns;
    const TQelSgColumns &all = AGrid.Columns();
    for (int c = 0; c < all.Count(); ++c)
        if (all.Items(c)->CellFieldName() == ACalc.Field)
            columns.push_back(c);
    const int rows = AGrid.RowCount(rtDisplayData);
    // Swapping the bounds lets one pair of loops serve both directions: 3 rows and 2 columns run
    // as 3 by 2 per row and as 2 by 3 per column.
    const int outer = ACalc.PerRow ? rows : int(columns.size());
    const int inner = ACalc.PerRow ? int(columns.size()) : rows;
    QStringList contributed;
    for (int o = 0; o < outer; ++o) {
        TRunning first(ACalc.First);
        for (int i = 0; i < inner; ++i) {
            const int row = ACalc.PerRow ? o : i;
            const int col = columns[size_t(ACalc.PerRow ? i : o)];
            const TQelSgCell *cell = AGrid.CellIfAny(rtDisplayData, col, row);
            const QString text = cell ? cell->Text() : QString();
            first.Take(CellValue(text, all.Items(col)->CellType()));
            // An empty cell was taken above but counts only with EmptyIsZero: the average of 4, an
            // empty cell and 8 is 12 / 2 = 6, or 12 / 3 = 4 with it.
            if (!text.isEmpty() || ACalc.EmptyIsZero)
                ++first.Count;
        }
        // A sum or count without counted cells is still contributed. The other functions drop out,
        // so that such a row or column does not weigh on an average of the second level.
        if (first.Count == 0 && ACalc.First != cfSum && ACalc.First != cfCount) {
            // With EmptyIsZero each visited cell was counted, so this is reached only when the
            // inner loop had no cell at all.
            if (ACalc.EmptyIsZero)
                contributed << QStringLiteral("0");
            continue;
        }
        contributed << FloatToStr(first.Result());
    }
    TRunning second(ACalc.Second);
    for (const QString &text : contributed) {
        // An amount has four decimals, so finer digits of a first-level result do not reach the
        // second level.
        second.Take(StrToCurrDef(text, TQelCurrency{}).ToDouble());
        ++second.Count;
    }
    // If nothing was contributed, the second function gives its start value: 0 for sum, avg and
    // count, 2147483647 for min and -2147483647 for max.
    return XFormat(second.Result(), ACalc.Format);
}

// Relies on LogError ending the running command, since the optional is dereferenced right after
// it.
TCalcFunction RequireFunction(TQelInterpreter &ARoot, const QString &ACaller, const QString &AWord)
{
    const std::optional<TCalcFunction> function = CalcFunctionOf(AWord);
    if (!function)
        ARoot.LogError(ACaller + CUnknownFunction + AWord);
    return *function;
}

} // namespace

void TQelFrmGridCalc::GrdCalc(TQelFrmModule &AModule)
{
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    TQelPageSegment *segment = AModule.FindSegment(QStringLiteral("#grd_calc"));
    const TCalcRows rows(segment);
    if (!rows.Valid()) {
        exec.SetVarOrValue(QStringLiteral("n"), QStringLiteral("-1"));
        return;
    }
    const TQelFrmRowTest test = TQelFrmRowTest::FromLine(AModule, rows.Grid != nullptr);
    const QString kind = AModule.FindParamStringReplacedLower(QStringLiteral("y"), "cnt");
    const QString format = AModule.FindParamStringReplacedLower(QStringLiteral("ry"), "int");
    int col = AModule.FindParamInteger(QStringLiteral("col"), -1);
    // An explicit "col" wins over "f". If no column is found either, col stays -1: rows are still
    // counted, the sum stays 0 and minimum and maximum keep their start values.
    if (col == -1)
        col = rows.ColumnOfField(AModule.FindParamStringReplaced(QStringLiteral("f"), QString()));
    qint64 counter = 0;
    TQelCurrency sum, minimum = TQelCurrency::FromUnits(KMinStart),
                      maximum = TQelCurrency::FromUnits(KMaxStart);
    // A run started while CountRow already names a row skips the walk and answers as over no rows,
    // which leaves the outer run's row untouched.
    if (segment->CountRow == -1) {
        TQelFrmRowGuard guard(segment->CountRow);
        for (int r = 0; r < rows.Count(); ++r) {
            // Must come before the test, because the condition may read the row through CountRow.
            guard.Set(r);
            const TQelSgRow *row = rows.Row(r);
            if (!row || !test.Passes(exec, *row))
                continue;
            // Counted before the cell is read, so a row with an empty or unreadable amount weighs
            // in the average as 0: 3, an empty cell and 6 give 9 / 3 = 3.
            ++counter;
            if (col < 0)
                continue;
            const TQelSgCell *cell = row->CellIfAny(col);
            const TQelCurrency amount =
                cell ? StrToCurrDef(cell->Text(), TQelCurrency{}) : TQelCurrency{};
            // Raw holds ten-thousandths, so the sum is exact: 1,50 and 2,25 add up as 15000 +
            // 22500 = 37500.
            sum.Raw += amount.Raw;
            minimum = std::min(minimum, amount);
            maximum = std::max(maximum, amount);
        }
    }
    TQelCurrency result = TQelCurrency::FromUnits(counter);
    // An unknown word keeps the count. The average divides the raw sum and rounds halves away from
    // zero: 1,00 over three rows is 10000 / 3, rounded to 3333, or 0,3333.
    if (kind == u"sum")
        result = sum;
    else if (kind == u"min")
        result = minimum;
    else if (kind == u"max")
        result = maximum;
    else if (kind == u"avg")
        result.Raw = counter > 0 ? qint64(std::llround(double(sum.Raw) / double(counter))) : 0;
    exec.SetVarOrValue(QStringLiteral("n"), FormatCurr(CalcFormat(format), result));
}

void TQelFrmGridCalc::XGrdCalc(TQelFrmModule &AModule)
{
    // A false condition leaves "z" as it was, while an unusable segment empties it. Both return
    // before the function words are read, so a misspelt word goes unreported there.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    TQelInterpreter &root = *AModule.Inter();
    const TQelFrmGridOf target(AModule.FindSegment(QStringLiteral("xgrid_calc")));
    if (!target) {
        exec.SetVarOrValue(QStringLiteral("z"), QString());
        return;
    }
    TXCalc calc;
    calc.PerRow = AModule.FindParamStringReplacedLower(QStringLiteral("y"), "xy") == u"xy";
    calc.Field = AModule.FindParamStringReplaced(QStringLiteral("f"), QString());
    const QString caller = QStringLiteral("#xgrd_calc");
    calc.First = RequireFunction(
        root, caller, AModule.FindParamStringReplacedLower(QStringLiteral("fnc1"), "sum"));
    calc.Second = RequireFunction(
        root, caller, AModule.FindParamStringReplacedLower(QStringLiteral("fnc2"), "sum"));
    calc.EmptyIsZero = AModule.FindParamBooleanReplaced(QStringLiteral("nv0"), false);
    calc.Format = AModule.FindParamCelltype(QStringLiteral("ry"));
    exec.SetVarOrValue(QStringLiteral("z"), XCalc(*target.Grid, calc));
}

QString TQelFrmGridCalc::XGrdCalcFunction(TQelFrmModule &AModule, const QStringList &AParams)
{
    TQelInterpreter &root = *AModule.Inter();
    if (AParams.size() < 4)
        root.LogError(CXGrdCalcTooFewParams);
    if (AParams.size() < 7)
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AParams.size()));
    TQelPage &page = TQelFrmPageCommands::RequirePage(AModule);
    const TQelFrmGridOf target(page.PrimaryDivs()->FindSegmentByName(AParams[0]));
    // The function insists on the segment type stXGrid, a test that XGrdCalc does not make.
    if (!target || target.Segment->SegmentType() != stXGrid)
        return QString();
    TXCalc calc;
    calc.PerRow = AParams[1].toLower() == u"xy";
    calc.Field = AParams[2].toLower();
    const QString caller = QStringLiteral("$XGRD_CALC");
    calc.First = RequireFunction(root, caller, AParams[3].toLower());
    calc.Second = RequireFunction(root, caller, AParams[4].toLower());
    calc.EmptyIsZero = StrToBoolJN(AParams[5]);
    calc.Format = StrToCellType(AParams[6]);
    return XCalc(*target.Grid, calc);
}

// ---- The words this unit answers ---------------------------------------------

#define QEL_GRD_CALC_SYNOPSIS                                                                      \
    "i=SEGMENT [y=sum|min|max|avg|cnt] [f=FIELD|col=COL] [ry=int|curr|curr2|curr4] [ocr=Y|N] "     \
    "[sc=COL] [ccnd=CONDITION] [n=TARGET]"
#define QEL_XGRD_CALC_SYNOPSIS                                                                     \
    "i=SEGMENT f=FIELD [y=xy|x] [fnc1=sum|min|max|avg|count] [fnc2=...] [nv0=Y|N] [ry=TYPE] "      \
    "[z=TARGET] [cnd=CONDITION]"

// "#xgrdxcalc" shares the handler of "#xgrd_calc", so a change to XGrdCalc affects both words.
void TQelFrmGridCalc::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#grd_calc", wkExact, "#grd_calc " QEL_GRD_CALC_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmGridCalc::GrdCalc(M); }},
        {"#xgrd_calc", wkExact, "#xgrd_calc " QEL_XGRD_CALC_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmGridCalc::XGrdCalc(M); }},
        {"#xgrdxcalc", wkExact, "#xgrdxcalc (as #xgrd_calc)",
         [](TQelFrmModule &M, int) { TQelFrmGridCalc::XGrdCalc(M); }},
    };
    AModule.RegisterWords(KRows);
    static const TQelFunctionRow<TQelFrmModule> KFunctionRows[] = {
        {"$XGRD_CALC", qffNone, "$XGRD_CALC(SEGMENT, xy|x, FIELD, FNC1, FNC2, NV0, RY)",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmGridCalc::XGrdCalcFunction(M, AParams);
         }},
    };
    AModule.RegisterFunctions(KFunctionRows);
}

#undef QEL_GRD_CALC_SYNOPSIS
#undef QEL_XGRD_CALC_SYNOPSIS
