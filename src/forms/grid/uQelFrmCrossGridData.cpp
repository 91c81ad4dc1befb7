// This file contains the cross-grid data lines (see uQelFrmCrossGridData.h).
#include "uQelFrmCrossGridData.h"

#include "dmMain.h"
#include "uQelDataCache.h"
#include "uQelDataset.h"
#include "uQelFrmGridDataLoading.h"
#include "uQelFrmGridRowFill.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSegmentCommands.h"
#include "uQelGridCache.h"
#include "uQelInterpreter.h"
#include "uQelPageCategories.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"

#include <QHash>
#include <limits>

using P = TQelFrmPageCommands;

namespace {

const QString CNoSegment = QStringLiteral("no cross-grid segment");
// The placeholders take the field names as given on the line, so a missing one shows as a gap
// after its label.
const QString CMissingOne = QStringLiteral("#xgrddata - fcol: %1     frow: %2");
const QString CMissingTwo = QStringLiteral("#xxgrddata - fcol: %1     fxcol: %2     frow: %3");

} // namespace

// Run fills the part that both ways of loading need. The field names and the row limit are added
// by LoadRows in its own copy, as a load from the cache does not use them.
struct TQelFrmCrossGridData::TLoad {
    bool TwoLevels = false;
    TQelPageSegment *Segment = nullptr; // the current segment (not owned)
    TQelSimpleGrid *Grid = nullptr;     // its grid (not owned)
    QString ConName;                    // "db", lower-cased
    QString QueryName;                  // interpreter name, "~", connection
    int MaxRows = std::numeric_limits<int>::max();
    QString ColField; // "fcol"
    QString PosField; // "fxxcol" (two levels)
    QString RowField; // "frow"
};

// The cross indexes of a record's column keys, from the first header row
// of the columns as the load starts: the first column showing a text
// gives its group (and, within a group, its position).
class TQelFrmCrossGridData::TColumnLookup {
public:
    // Columns are read in index order. With the headers Customer (-1), 2024-01 (0), 2024-01 (0),
    // 2024-02 (1) the groups become Customer to -1, 2024-01 to 0 and 2024-02 to 1. Fixed columns
    // are entered too.
    TColumnLookup(TQelSimpleGrid &AGrid, bool ATwoLevels) : FTwoLevels(ATwoLevels)
    {
        const TQelSgColumns &columns = AGrid.Columns();
        for (int c = 0; c < columns.Count(); ++c) {
            // A column without a cell in the first header row gets no entry, so no key can lead to
            // it.
            const TQelSgCell *head = AGrid.CellIfAny(rtHeader, c, 0);
            if (!head)
                continue;
            const TQelSgColumn &column = *columns.Items(c);
            FGroups.insert(head->Text(), column.XGridIndex); // the first one stays
            // Positions are kept per group, so the same text may stand in several groups with its
            // own index in each. Columns made from a group template are entered as well, with
            // position -1.
            if (ATwoLevels)
                FPositions[column.XGridIndex].insert(head->Text(), column.XXGridIndex);
        }
    }
    // The group of the column key; -1 (one level) or -2 (two levels) for
    // none.
    int Group(const QString &AKey) const { return FGroups.value(AKey, FTwoLevels ? -2 : -1); }
    // The position within group AGroup; -2 for none.
    int Position(int AGroup, const QString &AKey) const
    {
        // constFind leaves the hash as it is, whereas the operator used while building would add
        // an empty group.
        const auto group = FPositions.constFind(AGroup);
        return group == FPositions.constEnd() ? -2 : group->value(AKey, -2);
    }

private:
    // QHash::insert replaces; the first column must win, so each text is
    // kept only when it is new.
    class TFirst {
    public:
        void insert(const QString &AKey, int AValue)
        {
            if (!FMap.contains(AKey))
                FMap.insert(AKey, AValue);
        }
        int value(const QString &AKey, int ADefault) const { return FMap.value(AKey, ADefault); }

    private:
        QHash<QString, int> FMap;
    };
    bool FTwoLevels;
    TFirst FGroups;
    QHash<int, TFirst> FPositions;
};

void TQelFrmCrossGridData::XGrdData(TQelFrmModule &AModule)
{
    Run(AModule, false);
}

void TQelFrmCrossGridData::XXGrdData(TQelFrmModule &AModule)
{
    Run(AModule, true);
}

// Common path of both commands: check the segment, settle the connection, keep the line's
// properties, fill from the cache or the statement, lay out, and open the category if asked.
void TQelFrmCrossGridData::Run(TQelFrmModule &AModule, bool ATwoLevels)
{
    TLoad load;
    load.TwoLevels = ATwoLevels;
    load.Segment = AModule.FLastSeg;
    const TQelPageSegmentType kind = ATwoLevels ? stXXGrid : stXGrid;
    // The segment type must match the command exactly: "#xgrd_data" does not accept a two-level
    // segment, nor "#xxgrd_data" a one-level one.
    IQelSegmentGrid *body =
        load.Segment && load.Segment->SegmentType() == kind ? load.Segment->Grid() : nullptr;
    load.Grid = body ? load.Segment->SimpleGrid() : nullptr;
    // Everything below dereferences Segment and Grid, so this test has to stand before their first
    // use.
    if (!load.Grid)
        P::DefinitionError(AModule, CNoSegment);
    load.ConName = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QString());
    if (load.ConName.isEmpty())
        load.ConName = QStringLiteral("default");
    else
        QelRequireQelDbCon(load.ConName);
    // Built like the name of the column statement, so for the same interpreter and connection both
    // commands use the same query name.
    load.QueryName = AModule.Inter()->Name() + u'~' + load.ConName;
    // Created before anything is filled and alive until Run returns, so its scope covers the
    // cache, the statement, the layout and the opening of the category.
    const TQelGridDataLoading loading(*load.Segment, AModule.FGridDataRow);
    // Done before the choice between cache and statement, so the segment carries the same
    // properties whichever of them supplies the rows.
    KeepSegmentProperties(AModule, load);
    int filled = 0;
    // Without a cache object, or when the cache does not deliver, the rows come from the
    // statement.
    if (DataCache && LoadGridCache(*DataCache, *load.Grid)) {
        // The statement meant for the load must not reach a later command.
        AModule.Inter()->GetSqlAndClear(1);
        filled = load.Grid->RowCount(rtData);
    } else {
        filled = LoadRows(AModule, load);
    }
    if (auto *widget = dynamic_cast<TQelSimpleGridWidget *>(body))
        widget->GridLayout();
    // The rows may come from either source, but without any the category stays as it is. FLastCat
    // may be null and is tested before use.
    if (filled > 0 && AModule.FLastCat && AModule.FindParamBoolean(QStringLiteral("ocd"), false))
        AModule.FLastCat->SetOpened(true);
}

void TQelFrmCrossGridData::KeepSegmentProperties(TQelFrmModule &AModule, const TLoad &ALoad)
{
    TQelPageSegment &segment = *ALoad.Segment;
    TQelCustomInterpreter &exec = P::Exec(AModule);
    segment.DataLineP = exec.LineP();
    segment.SetQelConName(0, ALoad.ConName);
    TQelFrmSegmentCommands::KeepDataTables(AModule, segment);
}

// One message names all the fields at once: fcol=month without "frow" gives "fcol: month" followed
// by an empty "frow:".
void TQelFrmCrossGridData::CheckFields(TQelFrmModule &AModule, const TLoad &ALoad)
{
    if (!ALoad.TwoLevels && (ALoad.ColField.isEmpty() || ALoad.RowField.isEmpty()))
        AModule.Inter()->LogError(CMissingOne.arg(ALoad.ColField, ALoad.RowField));
    if (ALoad.TwoLevels &&
        (ALoad.ColField.isEmpty() || ALoad.PosField.isEmpty() || ALoad.RowField.isEmpty()))
        AModule.Inter()->LogError(CMissingTwo.arg(ALoad.ColField, ALoad.PosField, ALoad.RowField));
}

int TQelFrmCrossGridData::LoadRows(TQelFrmModule &AModule, const TLoad &ALoad)
{
    // The parameter is const, so the values read here go into a copy, which FillRows then
    // receives.
    TLoad load = ALoad;
    load.ColField = AModule.FindParamStringLower(QStringLiteral("fcol"), QString());
    load.RowField = AModule.FindParamStringLower(QStringLiteral("frow"), QString());
    if (load.TwoLevels)
        load.PosField = AModule.FindParamStringLower(QStringLiteral("fxxcol"), QString());
    // Checked before the statement is taken from the buffer and sent to the database.
    CheckFields(AModule, load);
    // Without "m" the limit is the largest int, which in practice means no limit.
    load.MaxRows =
        AModule.FindParamIntegerReplaced(QStringLiteral("m"), std::numeric_limits<int>::max());
    // The statement goes as written; one of blanks alone would only earn
    // the driver's unknown error.
    const QString sql = AModule.Inter()->GetSqlAndClear(1);
    if (sql.trimmed().isEmpty())
        AModule.Inter()->LogError(KQelFrmEmptySql);
    AModule.SqlAndParams(load.ConName, load.QueryName, sql);
    const std::shared_ptr<TQelDataset> dataset =
        QelRequireDataMain().QueryOpen(load.ConName, load.QueryName);
    // The 0 also keeps "ocd" in Run from opening the category.
    if (!dataset || !dataset->Active() || dataset->IsEmpty())
        return 0; // nothing to fill, or the user skipped the statement
    return FillRows(AModule, load, *dataset);
}

// Walks the statement once and keeps only the current row key. The row keys C1, C1, C2, C1 fill
// the rows 0, 0, 1, 2: a key that comes back later starts a new row instead of finding its old
// one.
int TQelFrmCrossGridData::FillRows(TQelFrmModule &AModule, const TLoad &ALoad,
                                   TQelDataset &ADataset)
{
    // The fields are resolved once before the loop. With one level posField stays -1 and is not
    // read.
    const int rowField = ADataset.FieldByName(ALoad.RowField);
    const int colField = ADataset.FieldByName(ALoad.ColField);
    const int posField = ALoad.TwoLevels ? ADataset.FieldByName(ALoad.PosField) : -1;
    const TColumnLookup lookup(*ALoad.Grid, ALoad.TwoLevels);
    const TQelRowFillRecord record(ADataset);
    int row = -1;
    QString rowKey;
    for (ADataset.First(); !ADataset.Eof(); ADataset.Next()) {
        const QString key = ADataset.AsString(rowField);
        // The test for row < 0 is needed for a first record with an empty key: rowKey is empty
        // too, and without the test row would stay at -1.
        if (row < 0 || key != rowKey) {
            // Tested only when a new row is due, so the last permitted row still gets all its
            // records. With m=2 the rows 0 and 1 are filled and the third key ends the loop; m=0
            // fills nothing.
            if (row + 1 >= ALoad.MaxRows)
                break; // the next row would be one too many
            ++row;
            rowKey = key;
        }
        const int group = lookup.Group(ADataset.AsString(colField));
        const int position =
            ALoad.TwoLevels ? lookup.Position(group, ADataset.AsString(posField)) : -1;
        // The module's current data row is set before the fill, so that whatever reads it during
        // the fill sees the row being written.
        AModule.FGridDataRow = row;
        int target = row; // the row fill does not advance here
        TQelFrmGridRowFill::FillGridRow(AModule, *ALoad.Segment, record, target, group, position,
                                        false);
    }
    // row is the index of the last row filled, so one more is the count; it is 0 when the loop
    // made no row.
    return row + 1;
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmCrossGridData::RegisterWords(TQelFrmModule &AModule)
{
    // Each alias shares the handler of its long form; the two handlers differ only in the flag
    // they pass to Run.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#xgrd_data", wkExact,
         "#xgrd_data fcol=FIELD frow=FIELD [db=CON] [t..t9=TABLE] [k..k9=KEY] [m=MAXROWS] "
         "[ocd=Y|N] "
         "[PARAM=VALUE] (a row whenever frow changes from one record to the next, in the "
         "statement's own order)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridData::XGrdData(M); }},
        {"#xgrddata", wkExact, "#xgrddata (as #xgrd_data)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridData::XGrdData(M); }},
        {"#xxgrd_data", wkExact,
         "#xxgrd_data fcol=FIELD fxxcol=FIELD frow=FIELD [db=CON] [t..t9=TABLE] [k..k9=KEY] "
         "[m=MAXROWS] [ocd=Y|N] [PARAM=VALUE] (as #xgrd_data)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridData::XXGrdData(M); }},
        {"#xxgrddata", wkExact, "#xxgrddata (as #xxgrd_data)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridData::XXGrdData(M); }},
    };
    AModule.RegisterWords(KRows);
}
