// This file contains the diagram lines of the "frm" module (see
// uQelFrmDiagramCommands.h).
#include "uQelFrmDiagramCommands.h"

#include "dmMain.h"
#include "uQelDataset.h"
#include "uQelDateConvert.h"
#include "uQelDiagram.h"
#include "uQelFieldText.h"
#include "uQelFrmModule.h"
#include "uQelFrmSynopses.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSegmentCommands.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <algorithm>
#include <cmath>
#include <optional>

using P = TQelFrmPageCommands;

namespace {

// Gives null when the segment has no diagram body. Callers must test for it: the definition words
// then skip the diagram's settings, and the data word loads nothing.
TQelDiagram *DiagramOf(TQelPageSegment &ASegment)
{
    return ASegment.Dia() ? ASegment.Dia()->Diagram() : nullptr;
}

// The day of a cell text by the German rules: a date, or a date with a
// time of day; a time alone has no day.
std::optional<TDateTime> DayOfText(const QString &AText)
{
    if (const std::optional<TDateTime> date = TryStrToDate(AText))
        return date;
    // The time test must come before the date-and-time attempt, so that a text such as 12:30 is
    // turned away here and cannot be given a day by the wider conversion.
    if (TryStrToTime(AText))
        return std::nullopt;
    const std::optional<TDateTime> stamp = TryStrToDateTime(AText);
    return stamp ? std::optional<TDateTime>(TQelDiagram::WholeDay(*stamp)) : std::nullopt;
}

// A field value as a number: numbers as they are, every other kind by its
// text under the German rules; NULL and a text that is no number are 0.
double FieldNumber(TQelFieldKind AKind, const QVariant &AValue)
{
    if (AValue.isNull())
        return 0;
    switch (AKind) {
    case TQelFieldKind::fkInteger:
    case TQelFieldKind::fkLargeInt:
    case TQelFieldKind::fkFloat:
    case TQelFieldKind::fkNumeric:
    case TQelFieldKind::fkCurrency: {
        bool ok = false;
        const double value = AValue.toDouble(&ok);
        if (ok)
            return value;
        // A numeric value that does not convert leaves the switch and gets a second try through
        // its text below.
        break;
    }
    default:
        break;
    }
    // The fallback of 0 means that a load never stops on a bad number; such a value is drawn like
    // a true zero.
    return StrToFloatDef(QelFieldText(AKind, AValue), 0);
}

} // namespace

// The state of one DiaData call. It lives on that method's stack and is passed by reference, so
// the loaders can count the rows they leave out.
struct TQelFrmDiagramCommands::TLoad {
    TQelPageSegment *Segment = nullptr; // the target (not owned)
    TQelDiagram *Diagram = nullptr;     // its data (not owned)
    bool DateAxis = false;              // column 0 is a date column
    int WithoutDate = 0;                // rows left out: their x is no date
};

// ---- "#dia_seg", "#dia_col" ----------------------------------------------------------

void TQelFrmDiagramCommands::DiaSeg(TQelFrmModule &AModule)
{
    // The segment is created first, so that the type and scroll settings can go straight to its
    // diagram. The heights belong to the segment and are set even when it has no diagram.
    TQelPageSegment &segment = TQelFrmSegmentCommands::AddSegment(AModule, stDia);
    const QString pos =
        AModule.FindParamStringReplacedLower(QStringLiteral("pos"), QStringLiteral("none"));
    const QString kind =
        AModule.FindParamStringReplacedLower(QStringLiteral("y"), QStringLiteral("line"));
    const bool vertical = AModule.FindParamBooleanReplaced(QStringLiteral("sv"), true);
    const bool horizontal = AModule.FindParamBooleanReplaced(QStringLiteral("sh"), true);
    if (TQelDiagram *diagram = DiagramOf(segment)) {
        diagram->SetLegendPosName(pos);
        diagram->SetDiaTypeName(kind);
        diagram->ScrollVertVisible = vertical;
        diagram->ScrollHorzVisible = horizontal;
    }
    segment.HeightOpened = AModule.FindParamSingleReplaced(QStringLiteral("ho"), 200);
    segment.HeightClosed = AModule.FindParamSingleReplaced(QStringLiteral("hc"), 0);
    // The body existed before the heights: the panel takes them now.
    segment.GridCalcHeight();
}

void TQelFrmDiagramCommands::DiaCol(TQelFrmModule &AModule)
{
    P::RequirePage(AModule);
    TQelPageSegment *segment = AModule.FLastSeg;
    if (!segment || segment->SegmentType() != stDia)
        P::DefinitionError(AModule, QStringLiteral("no diagram segment"));
    TQelDiagram *diagram = DiagramOf(*segment);
    if (!diagram)
        return;
    // The order of these words fixes the column indexes. The first column defined is column 0,
    // which supplies the x value of every row; the later ones supply the numbers drawn against it.
    TQelDiaColumn &column = *diagram->Columns().Add();
    column.ParamLine = P::Exec(AModule).LineP();
    column.FieldName = AModule.FindParamStringReplaced(QStringLiteral("f"), QString());
    column.Caption = AModule.FindParamStringReplaced(QStringLiteral("c"), QString());
    column.Color = BgrToAlphaColor(AModule.FindParamColor(QStringLiteral("cl"), 0));
    const QString type = AModule.FindParamStringReplacedLower(QStringLiteral("y"), QString());
    // Any other type, including none, gives a string column. The loaders use the date type only
    // through the test for a date axis, which concerns column 0.
    column.ColumnType = type == u"date" ? dtDate : dtString;
    const float alpha = AModule.FindParamSingleReplaced(QStringLiteral("al"), 1);
    // The test for NaN is needed because clamp would pass NaN through, as its comparisons are all
    // false. Other values are limited to the range: al=1.5 gives 1 and al=-0.2 gives 0.
    column.Alpha = std::isnan(alpha) ? 1.0f : std::clamp(alpha, 0.0f, 1.0f);
}

// ---- "#dia_data" ---------------------------------------------------------------------

TQelPageSegment &TQelFrmDiagramCommands::TargetSegment(TQelFrmModule &AModule)
{
    TQelPage &page = P::RequirePage(AModule);
    const QString name = AModule.FindParamStringReplacedLower(QStringLiteral("i"), QString());
    // Without a name the segment defined last is the target, so the data word can follow its
    // columns directly. A name allows a diagram defined earlier on the page to be filled.
    if (name.isEmpty()) {
        TQelPageSegment *segment = AModule.FLastSeg;
        if (!segment || segment->SegmentType() != stDia)
            P::DefinitionError(AModule, QStringLiteral("no diagram segment"));
        return *segment;
    }
    TQelPageSegment *segment = page.PrimaryDivs()->FindSegmentByName(name);
    if (!segment || segment->SegmentType() != stDia)
        P::DefinitionError(AModule, QStringLiteral("segment %1 is no diagram").arg(name));
    return *segment;
}

void TQelFrmDiagramCommands::DiaData(TQelFrmModule &AModule)
{
    TLoad load;
    // The target is settled before the source is read, so a wrong segment name ends the command
    // while the SQL buffer is still untouched.
    load.Segment = &TargetSegment(AModule);
    load.Diagram = DiagramOf(*load.Segment);
    const QString source = AModule.FindParamStringReplacedLower(QStringLiteral("q"), QString());
    if (!load.Diagram) {
        // Nothing takes the rows; the statement meant for them goes.
        if (source == u"sql")
            AModule.Inter()->GetSqlAndClear(1);
        return;
    }
    // The kind of axis is read once, before the loaders run, because it decides for each row
    // whether its key is a day or a text.
    load.DateAxis = load.Diagram->HasDateAxis();
    if (source == u"grid")
        LoadFromGrid(AModule, load);
    else if (source == u"sql")
        LoadFromSql(AModule, load);
    // Rows without a date do not stop the load; they are counted and reported once here. A source
    // other than grid or sql loads no rows, yet the join, the preparation and the height still
    // follow.
    P::WarnWithoutDate(AModule, QStringLiteral("rows"), load.WithoutDate);
    Join(AModule, load);
    load.Diagram->Prepare();
    load.Segment->GridCalcHeight();
}

void TQelFrmDiagramCommands::RequireColumns(TQelFrmModule &AModule, const TLoad &ALoad)
{
    // Both loaders read the source of column 0 for every row, so an empty column list would index
    // an empty vector. They call this before they build that vector.
    if (ALoad.Diagram->Columns().Count() == 0)
        P::DefinitionError(AModule, QStringLiteral("the diagram has no columns"));
}

double *TQelFrmDiagramCommands::NewRow(TQelFrmModule &AModule, TLoad &ALoad, const QString &AKey)
{
    TQelDiaRow *row = ALoad.Diagram->AddRowIfNew(AKey);
    // A key may occur only once per diagram. The pointer returned below leads into the new row's
    // own cells, one per diagram column, and the caller fills it before asking for the next row.
    if (!row)
        P::DefinitionError(AModule, QStringLiteral("duplicate x value %1").arg(AKey));
    return row->Cells.data();
}

double *TQelFrmDiagramCommands::NewDayRow(TQelFrmModule &AModule, TLoad &ALoad, TDateTime ADay)
{
    TQelDiaRow *row = ALoad.Diagram->AddDayRowIfNew(ADay);
    if (!row)
        P::DefinitionError(AModule,
                           QStringLiteral("duplicate x value %1").arg(TQelDiagram::DayKey(ADay)));
    // The x cell takes the day's number here, so callers fill only the cells from column 1 on. In
    // the text case, NewRow leaves cell 0 to its caller.
    row->Cells[0] = ADay;
    return row->Cells.data();
}

void TQelFrmDiagramCommands::LoadFromGrid(TQelFrmModule &AModule, TLoad &ALoad)
{
    const QString name = AModule.FindParamStringReplacedLower(QStringLiteral("j"), QString());
    // An empty name counts as a missing grid and ends in the error below; there is no fallback to
    // the last segment as there is for the target.
    TQelPageSegment *source =
        name.isEmpty() ? nullptr : AModule.FPage->PrimaryDivs()->FindSegmentByName(name);
    TQelSimpleGrid *grid = source ? source->SimpleGrid() : nullptr;
    if (!grid)
        P::DefinitionError(AModule, QStringLiteral("no grid segment %1").arg(name));
    RequireColumns(AModule, ALoad);
    // The source column of each diagram column: a whole number of 0 or
    // more is the column's index, anything else a field name.
    TQelDiaColumns &columns = ALoad.Diagram->Columns();
    const int count = columns.Count();
    std::vector<int> sources(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        TQelDiaColumn &column = *columns.Items(c);
        const std::optional<qint32> number = TryStrToInt(column.FieldName);
        // The index form wins, so a field that is itself named 2 cannot be reached by name. A
        // negative number such as -1 is looked up as a name.
        column.ColIx =
            number && *number >= 0 ? *number : grid->Columns().FieldName2Ix(column.FieldName);
        // The upper bound matters for indexes written in the definition: f=7 on a grid of four
        // columns passes the conversion above and is caught here. This happens before any row is
        // added.
        if (column.ColIx < 0 || column.ColIx >= grid->Columns().Count())
            P::DefinitionError(
                AModule, QStringLiteral("column %1 not in grid %2").arg(column.FieldName, name));
        sources[size_t(c)] = column.ColIx;
    }
    const auto textOf = [](const TQelSgRow *ARow, int ACol) -> const QString & {
        // The lambda returns a reference, so the empty text must outlive the call; a local one
        // would dangle. Missing rows and missing cells both read as this empty text.
        static const QString empty;
        const TQelSgCell *cell = ARow ? ARow->CellIfAny(ACol) : nullptr;
        return cell ? cell->Text() : empty;
    };
    const int rows = grid->RowCount(rtData);
    for (int r = 0; r < rows; ++r) {
        const TQelSgRow *row = grid->RowIfAny(rtData, r);
        const QString &x = textOf(row, sources[0]);
        double *cells = nullptr;
        if (ALoad.DateAxis) {
            const std::optional<TDateTime> day = DayOfText(x);
            // On a date axis an x cell that is empty, holds no date or holds only a time leaves
            // the whole row out, including its other values.
            if (!day) {
                ++ALoad.WithoutDate;
                continue;
            }
            cells = NewDayRow(AModule, ALoad, *day);
        } else {
            // The key is the text itself and the number only accompanies it. An x of Bonn makes a
            // row with key Bonn and 0 in cell 0, and two source rows with an empty x share the
            // empty key, so the second raises the duplicate error.
            cells = NewRow(AModule, ALoad, x);
            cells[0] = StrToFloatDef(x, 0);
        }
        for (int c = 1; c < count; ++c)
            cells[c] = StrToFloatDef(textOf(row, sources[size_t(c)]), 0);
    }
}

void TQelFrmDiagramCommands::LoadFromSql(TQelFrmModule &AModule, TLoad &ALoad)
{
    QString con = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QString());
    if (con.isEmpty())
        con = QStringLiteral("default");
    else
        QelRequireQelDbCon(con);
    ALoad.Segment->SetQelConName(0, con);
    // The buffer is emptied as it is read, so a failure in a later step does not leave this
    // statement behind for the next word that uses buffer 1.
    const QString sql = QelTrim(AModule.Inter()->GetSqlAndClear(1));
    if (sql.isEmpty())
        AModule.Inter()->LogError(QStringLiteral("empty SQL statement"));
    RequireColumns(AModule, ALoad);
    // The name joins the interpreter's name and the connection, so the same interpreter uses a
    // separate query name on each connection. The open below must use the same pair that was given
    // to SqlAndParams.
    const QString queryName = AModule.Inter()->Name() + u'~' + con;
    AModule.SqlAndParams(con, queryName, sql);
    const std::shared_ptr<TQelDataset> dataset = QelRequireDataMain().QueryOpen(con, queryName);
    if (!dataset || !dataset->Active())
        return; // the user skipped the statement
    // Every field before the first row.
    TQelDiaColumns &columns = ALoad.Diagram->Columns();
    const int count = columns.Count();
    std::vector<int> fields(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        const QString &field = columns.Items(c)->FieldName;
        // The fields are resolved once and checked even when the result has no records, so a wrong
        // field name shows up without data too.
        fields[size_t(c)] = dataset->FieldIndex(field);
        if (fields[size_t(c)] < 0)
            P::DefinitionError(AModule, QStringLiteral("field \"%1\" not found").arg(field));
    }
    std::vector<TQelFieldKind> kinds(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c)
        kinds[size_t(c)] = dataset->Field(fields[size_t(c)]).Kind;
    const int records = dataset->RecordCount();
    for (int r = 0; r < records; ++r) {
        const QVariant &x = dataset->ValueAt(r, fields[0]);
        double *cells = nullptr;
        if (ALoad.DateAxis) {
            const QDateTime stamp = QelFieldDateTime(x);
            // A value that gives no valid date gets year 0 and so fails the same test as a year
            // outside 1 to 9999.
            const int year = stamp.isValid() ? stamp.date().year() : 0;
            if (year < 1 || year > 9999) { // no date of the calendar
                ++ALoad.WithoutDate;
                continue;
            }
            // The time of day is dropped before the key is made. Records stamped 08:00 and 17:00
            // on the same date therefore collide and raise the duplicate error, so the statement
            // has to group by day.
            cells = NewDayRow(AModule, ALoad, TQelDiagram::WholeDay(QelFromQDateTime(stamp)));
        } else {
            // The x value is used twice: its text is the row's key and its number goes to cell 0,
            // where a text that is no number becomes 0.
            cells = NewRow(AModule, ALoad, QelFieldText(kinds[0], x));
            cells[0] = FieldNumber(kinds[0], x);
        }
        for (int c = 1; c < count; ++c)
            cells[c] = FieldNumber(kinds[size_t(c)], dataset->ValueAt(r, fields[size_t(c)]));
    }
}

void TQelFrmDiagramCommands::Join(TQelFrmModule &AModule, TLoad &ALoad)
{
    const QString name = AModule.FindParamStringReplaced(QStringLiteral("ld"), QString());
    if (name.isEmpty())
        return;
    TQelPageSegment *other = AModule.FPage->PrimaryDivs()->FindSegmentByName(name);
    // An unknown name, a segment of another type or the diagram itself is passed over without a
    // message, so a diagram is never joined to its own segment.
    if (!other || other == ALoad.Segment || other->SegmentType() != stDia)
        return;
    if (TQelDiagram *diagram = DiagramOf(*other))
        ALoad.Diagram->SetJoinDiagram(diagram);
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmDiagramCommands::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#dia_seg", wkExact,
         "#dia_seg " QEL_SEGMENT_SYNOPSIS
         " [pos=none|left|bottom|right|top] [y=line|bar|sbs|stack|cake] [sv=Y|N] [sh=Y|N] [ho=H] "
         "[hc=H]",
         [](TQelFrmModule &M, int) { TQelFrmDiagramCommands::DiaSeg(M); }},
        {"#dia_col", wkExact,
         "#dia_col f=FIELD|COLUMN [c=CAPTION] [cl=COLOR] [y=date] [al=OPACITY]",
         [](TQelFrmModule &M, int) { TQelFrmDiagramCommands::DiaCol(M); }},
        {"#dia_data", wkExact,
         "#dia_data [i=SEGMENT] [q=grid|sql] [j=GRIDSEGMENT] [db=CON] [ld=SEGMENT] [PARAM=VALUE]",
         [](TQelFrmModule &M, int) { TQelFrmDiagramCommands::DiaData(M); }},
    };
    AModule.RegisterWords(KRows);
}
