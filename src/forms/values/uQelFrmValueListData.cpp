// This file contains "#vl_data" (see uQelFrmValueListData.h).
#include "uQelFrmValueListData.h"

#include "dmMain.h"
#include "uQelDataset.h"
#include "uQelFrmGridRowFill.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmValueListFill.h"
#include "uQelFrmValueListLines.h"
#include "uQelGridTreeSource.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelSqlIdent.h"

namespace {

const QString CNoTableOrKey = QStringLiteral("#vl_data, t or k has no value");
const QString CNotAvailable = QStringLiteral("#vl_data, source not available: ");
// The two names are put into the text, while :kid stays a parameter for the key value.
const QString CTableStatement = QStringLiteral("select * from %1 where %2 = :kid");

// The parameter suffix of data source AIndex: none for 0, the digit after.
QString Suffix(int AIndex)
{
    // Data source 0 uses the plain names "t" and "k", source 3 uses "t3" and "k3".
    return AIndex == 0 ? QString() : QString::number(AIndex);
}

// The segment loads while the command runs, however it ends.
class TQelValueListLoading {
public:
    // Keeps a reference, so the segment must outlive the guard.
    explicit TQelValueListLoading(TQelPageSegment &ASegment) : FSegment(ASegment)
    {
        FSegment.IsDataLoading = true;
    }
    // Also runs when a load fails with an exception, so the segment does not stay marked as
    // loading.
    ~TQelValueListLoading() { FSegment.IsDataLoading = false; }
    // A copy would clear the flag when it goes, while the load is still running.
    TQelValueListLoading(const TQelValueListLoading &) = delete;
    TQelValueListLoading &operator=(const TQelValueListLoading &) = delete;

private:
    TQelPageSegment &FSegment;
};

} // namespace

// Filled in two steps: VlData sets segment, grid and connection, Load adds query name, source and
// keyword. The methods called after that take it as const.
struct TQelFrmValueListData::TLoad {
    TQelPageSegment *Segment = nullptr; // the current value list (not owned)
    TQelSimpleGrid *Grid = nullptr;     // its grid (not owned)
    TQelDataQuelle Quelle = dqTable;
    QString Keyword;   // "q" as written, lower-cased
    QString ConName;   // "db", lower-cased
    QString QueryName; // interpreter name, "~", connection
};

void TQelFrmValueListData::VlData(TQelFrmModule &AModule)
{
    TLoad load;
    // Raises unless the current segment is a value list, so the grid can be used below without a
    // test.
    load.Segment = &TQelFrmValueListLines::RequireValueList(AModule);
    load.Grid = load.Segment->SimpleGrid();
    load.ConName = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QString());
    // "default" stands in for a missing "db" and is not checked here; a connection the line names
    // is.
    if (load.ConName.isEmpty())
        load.ConName = QStringLiteral("default");
    else
        QelRequireQelDbCon(load.ConName);
    // Set after the checks, so their failure does not touch the flag. It covers all of Load,
    // including the filling of the cells and the "chg" step.
    const TQelValueListLoading loading(*load.Segment);
    Load(AModule, load);
}

void TQelFrmValueListData::Load(TQelFrmModule &AModule, TLoad &ALoad)
{
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    TQelPageSegment &segment = *ALoad.Segment;
    // Line, connection and source are noted in the segment before anything is opened, so they are
    // there even when the load fails or the user skips the statement.
    segment.DataLineP = exec.LineP();
    segment.SetQelConName(0, ALoad.ConName);
    ALoad.QueryName = AModule.Inter()->Name() + u'~' + ALoad.ConName;
    int index = 0;
    // Without "q" the source is a table, whereas "#sgrd_data" starts from SQL.
    ALoad.Quelle = exec.FindParamQuelle(exec.LineP(), dqTable, index, QString());
    ALoad.Keyword = AModule.FindParamStringLower(QStringLiteral("q"), QString());
    segment.DataQuelle = ALoad.Quelle;
    // Stays null for JSON and for sources that are not loaded, and FillLines is then left out.
    // JSON fills the grid by itself.
    TDataset dataset;
    switch (ALoad.Quelle) {
    case dqTable:
        dataset = OpenTable(AModule, ALoad);
        break;
    case dqSQL:
        dataset = OpenSql(AModule, ALoad);
        break;
    case dqJSON:
        LoadJson(AModule, ALoad);
        break;
    default:
        break; // the source is noted; nothing is loaded
    }
    // A statement the user skipped loads nothing.
    if (dataset && dataset->Active())
        FillLines(AModule, ALoad, *dataset);
    // Comes after the filling and can only set the mark; chg=N does not clear one that is there.
    if (!segment.HasChanged() && AModule.FindParamBooleanReplaced(QStringLiteral("chg"), false))
        segment.SetHasChanged(true);
}

TQelFrmValueListData::TDataset TQelFrmValueListData::OpenTable(TQelFrmModule &AModule,
                                                               const TLoad &ALoad)
{
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    const QString table = AModule.FindParamStringLower(QStringLiteral("t"), QString());
    // The key is looked up when there is a table; without one the command fails anyway.
    const QString key = table.isEmpty() ? QString() : exec.GetPrimaryKey(exec.LineP(), QString());
    if (table.isEmpty() || key.isEmpty())
        AModule.Inter()->LogError(CNoTableOrKey);
    // Both names go into the statement's text: they must be names, nothing
    // more; the key value is bound.
    QelCheckSqlIdentifier(table);
    QelCheckSqlIdentifier(key);
    // Stored after both names have passed the check, so a rejected name does not reach the
    // segment.
    ALoad.Segment->SetDataTable(0, table);
    ALoad.Segment->SetDataKey(0, key);
    // Both names are replaced in one pass. With t=customers and k=id the statement is "select *
    // from customers where id = :kid".
    return Open(AModule, ALoad, CTableStatement.arg(table, key));
}

TQelFrmValueListData::TDataset TQelFrmValueListData::OpenSql(TQelFrmModule &AModule,
                                                             const TLoad &ALoad)
{
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    // Reads "t" and then "t1" to "t9", each with the key of the same suffix. Gaps are allowed:
    // t=orders t2=customers fills the slots 0 and 2 and leaves slot 1 alone. The names are noted
    // in the segment; the statement does not use them.
    for (int i = 0; i < 10; ++i) {
        const QString suffix = Suffix(i);
        const QString table = AModule.FindParamStringReplaced(u't' + suffix, QString());
        if (table.isEmpty())
            continue;
        ALoad.Segment->SetDataTable(i, table);
        ALoad.Segment->SetDataKey(i, exec.GetPrimaryKey(exec.LineP(), suffix));
    }
    // The statement goes as written; one of blanks alone would only earn
    // the driver's unknown error.
    const QString sql = AModule.Inter()->GetSqlAndClear(1);
    // An empty statement is an error here, while "#sgrd_data" passes over it in silence.
    if (sql.trimmed().isEmpty())
        AModule.Inter()->LogError(KQelFrmEmptySql);
    return Open(AModule, ALoad, sql);
}

void TQelFrmValueListData::LoadJson(TQelFrmModule &AModule, const TLoad &ALoad)
{
    // The cast gives null both when there is no such module and when the module does not offer
    // this interface, so one test covers both cases.
    auto *source =
        dynamic_cast<IQelGridTreeSource *>(AModule.Inter()->GetModule(QStringLiteral("json")));
    if (!source)
        AModule.Inter()->LogError(CNotAvailable + ALoad.Keyword);
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    // The source writes into the segment directly, so there is no dataset to hand back to Load.
    source->FillGridFromTree(*ALoad.Segment, AModule.Tree(), exec, exec.LineP());
}

TQelFrmValueListData::TDataset TQelFrmValueListData::Open(TQelFrmModule &AModule,
                                                          const TLoad &ALoad, const QString &ASql)
{
    // Must come before QueryOpen, which finds statement and parameters under the same two names.
    // The result may be null or inactive when the user skips the statement; Load tests for both.
    AModule.SqlAndParams(ALoad.ConName, ALoad.QueryName, ASql);
    return QelRequireDataMain().QueryOpen(ALoad.ConName, ALoad.QueryName);
}

void TQelFrmValueListData::FillLines(TQelFrmModule &AModule, const TLoad &ALoad,
                                     TQelDataset &ADataset)
{
    TQelPageSegment &segment = *ALoad.Segment;
    TQelSimpleGrid &grid = *ALoad.Grid;
    const TQelRowFillRecord record(ADataset);
    const bool hasRecord = !ADataset.IsEmpty();
    if (hasRecord) {
        // The value list shows one record, the first; further records are not read.
        ADataset.First();
        const QString key = segment.GetDataKey(0);
        // The key of data source 0 identifies the record. The value is taken from the record
        // itself and not from the line's "kid".
        const int index = key.isEmpty() ? -1 : record.FieldIndex(key);
        if (index >= 0)
            segment.DataKeyValue = record.Text(index);
    } else {
        // No record: nothing of the one shown before may stay, or a save
        // would write the user's edit into it.
        grid.VlInsert = true;
        segment.DataKeyValue.clear();
    }
    // The rows come from the value-list lines that ran before. This loop fills them and adds none,
    // so a list without lines stays empty.
    for (int r = 0; r < grid.RowCount(rtData); ++r) {
        TQelSgRow &row = *grid.Rows(rtData, r);
        for (int c = 0; c < row.Count(); ++c) {
            // Does not create cells: a column that the line left out stays without one.
            TQelSgCell *cell = row.CellIfAny(c);
            if (!cell)
                continue;
            // Cells with a data field lose their old text, while captions and other fixed texts
            // stay.
            if (!hasRecord && !cell->DataFieldName().isEmpty())
                cell->SetText(QString());
            // Called without a record too, so the cells are still processed for a new entry. The
            // null pointer tells FillCell that there is nothing to read from. Each cell gets the
            // line its own row was defined by.
            TQelFrmValueListFill::FillCell(AModule, segment, grid, *cell, row.LineP,
                                           hasRecord ? &record : nullptr);
        }
    }
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmValueListData::RegisterWords(TQelFrmModule &AModule)
{
    // Static, so the rows outlive this call; the alias runs the same method.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#vl_data", wkExact,
         "#vl_data [q=table|sql|json] [db=CON] [t=TABLE] [k=KEY] [kid=VALUE] [t1..t9=TABLE] "
         "[chg=Y|N] [path=PATH] [sep=SEP] [PARAM=VALUE]",
         [](TQelFrmModule &M, int) { TQelFrmValueListData::VlData(M); }},
        {"#vldata", wkExact, "#vldata (as #vl_data)",
         [](TQelFrmModule &M, int) { TQelFrmValueListData::VlData(M); }},
    };
    AModule.RegisterWords(KRows);
}
