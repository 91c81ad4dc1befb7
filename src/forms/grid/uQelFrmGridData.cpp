// This file contains the grid data command (see uQelFrmGridData.h).
#include "uQelFrmGridData.h"

#include "dmMain.h"
#include "uQelDataCache.h"
#include "uQelDataset.h"
#include "uQelFrmAutoColumns.h"
#include "uQelFrmGridDataLoading.h"
#include "uQelFrmGridRowFill.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmThreads.h"
#include "uQelGridCache.h"
#include "uQelGridTreeSource.h"
#include "uQelInterpreter.h"
#include "uQelPageCategories.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelSqlIdent.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"

#include <QSet>
#include <limits>

namespace {

// Fills the current segment's grid from the source that the command line names. GrdData checks the
// segment and the connection, and Load then notes the source on the segment, tries the grid cache
// and only on a miss lets LoadSource pick a loader. The loaders for tables and SQL share OpenQuery
// and RecordLoop, while merge, join, text and tree sources fill the rows in their own way.
// FGridDataRow of the module is the running row position that links the record loaders with the
// row filling, so a loader sets it before its first row.
const QString CNoGridSegment = QStringLiteral("no grid segment");
const QString CTableEmpty = QStringLiteral("#grddata, Parameter t empty");
const QString CMissingMk = QStringLiteral("missing mk parameter");
const QString CNotAvailable = QStringLiteral("#grd_data, source not available: ");

// The parameter suffix of data source AIndex: none for 0, the digit after.
QString Suffix(int AIndex)
{
    return AIndex == 0 ? QString() : QString::number(AIndex);
}

// The sources whose statement is SQL buffer 1.
bool ReadsSqlBuffer(TQelDataQuelle AQuelle)
{
    return AQuelle == dqSQL || AQuelle == dqJoin || AQuelle == dqSqlAdd || AQuelle == dqSqlMerge ||
           AQuelle == dqThread;
}

} // namespace

// The state of one command: GrdData and Load fill it, and the loaders get it as const.
struct TQelFrmGridData::TLoad {
    TQelPageSegment *Segment = nullptr; // the current segment (not owned)
    TQelSimpleGrid *Grid = nullptr;     // its grid (not owned)
    TQelDataQuelle Quelle = dqTable;
    QString Keyword;   // "q" as written, lower-cased
    QString ConName;   // "db", lower-cased: the connection of the load's query
    QString QueryName; // interpreter name, "~", connection
    // Tested against FGridDataRow after a record, so it limits the rows of the grid and not the
    // added ones: with 8 rows present and m=10, "add" stops after two more. The text, join and
    // tree loaders do not look at it.
    int MaxRows = std::numeric_limits<int>::max();
    bool InsertOnEmpty = false; // "ior"
};

void TQelFrmGridData::GrdData(TQelFrmModule &AModule)
{
    TLoad load;
    load.Segment = AModule.FLastSeg;
    load.Grid = load.Segment ? load.Segment->SimpleGrid() : nullptr;
    // Relies on DefinitionError not returning, as the segment is dereferenced below.
    if (!load.Grid)
        TQelFrmPageCommands::DefinitionError(AModule, CNoGridSegment);
    load.ConName = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QString());
    if (load.ConName.isEmpty())
        load.ConName = QStringLiteral("default");
    else
        QelRequireQelDbCon(load.ConName);
    // Lives until the method ends and so spans the whole load, also when an exception leaves it.
    // It is created after the checks, so a rejected command does not get this far.
    TQelGridDataLoading loading(*load.Segment, AModule.FGridDataRow);
    Load(AModule, load);
}

// The order matters: the loaders read table, key and connection back from the segment, so
// KeepSegmentProperties runs before them, and the layout follows once the cache or the loader has
// had its turn.
void TQelFrmGridData::Load(TQelFrmModule &AModule, TLoad &ALoad)
{
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    ALoad.MaxRows =
        AModule.FindParamIntegerReplaced(QStringLiteral("m"), std::numeric_limits<int>::max());
    ALoad.InsertOnEmpty = AModule.FindParamBooleanReplaced(QStringLiteral("ior"), false);
    int index = 0;
    ALoad.Quelle = exec.FindParamQuelle(exec.LineP(), dqTable, index, QString());
    // The word is kept beside the parsed source because LoadTree names it in its error message.
    ALoad.Keyword = AModule.FindParamStringLower(QStringLiteral("q"), QString());
    ALoad.Segment->DataQuelle = ALoad.Quelle;
    ALoad.QueryName = AModule.Inter()->Name() + u'~' + ALoad.ConName;
    KeepSegmentProperties(AModule, ALoad);
    if (!RestoreFromCache(AModule, ALoad))
        LoadSource(AModule, ALoad);
    if (auto *widget = dynamic_cast<TQelSimpleGridWidget *>(ALoad.Segment->Grid()))
        widget->GridLayout();
    if (AModule.FindParamBooleanReplaced(QStringLiteral("ocd"), false) &&
        AModule.FGridDataRow > 0 && AModule.FLastCat)
        AModule.FLastCat->SetOpened(true);
}

void TQelFrmGridData::KeepSegmentProperties(TQelFrmModule &AModule, const TLoad &ALoad)
{
    TQelPageSegment &segment = *ALoad.Segment;
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    const bool extends = ALoad.Quelle == dqSqlAdd || ALoad.Quelle == dqSqlMerge;
    // "add" and "merge" extend what another command loaded, so they leave that command's line on
    // the segment and replace its connection only when they name one themselves.
    if (!extends) {
        segment.DataLineP = exec.LineP();
        segment.SetQelConName(0, ALoad.ConName);
    } else {
        QString db;
        // Only the presence of "db" matters here; ConName already holds the lower-cased name or
        // "default".
        if (AModule.FindParam(QStringLiteral("db"), db))
            segment.SetQelConName(0, ALoad.ConName);
    }
    // Ten sources share one naming scheme: for i = 2 the table comes from "t2", its key is looked
    // up with the suffix "2" and the connection comes from "db2". A missing parameter leaves the
    // earlier setting in place.
    for (int i = 0; i < 10; ++i) {
        const QString suffix = Suffix(i);
        const QString table = AModule.FindParamStringReplaced(u't' + suffix, QString());
        if (!table.isEmpty()) {
            segment.SetDataTable(i, table);
            segment.SetDataKey(i, exec.GetPrimaryKey(exec.LineP(), suffix));
        }
        // The connection of source 0 was settled above under the rule for extending loads.
        if (i == 0)
            continue;
        const QString db =
            AModule.FindParamStringReplaced(QStringLiteral("db") + suffix, QString());
        if (!db.isEmpty())
            segment.SetQelConName(i, db);
    }
}

bool TQelFrmGridData::RestoreFromCache(TQelFrmModule &AModule, const TLoad &ALoad)
{
    // Set before the attempt, because LoadGridCache is given nothing but the cache and the grid
    // and so has to find the key there.
    ALoad.Grid->GridCache = AModule.FindParamStringReplaced(QStringLiteral("gc"), QString());
    if (!DataCache || !LoadGridCache(*DataCache, *ALoad.Grid))
        return false;
    // The statement meant for the load must not reach a later command.
    if (ReadsSqlBuffer(ALoad.Quelle))
        AModule.Inter()->GetSqlAndClear(1);
    return true;
}

void TQelFrmGridData::LoadSource(TQelFrmModule &AModule, const TLoad &ALoad)
{
    switch (ALoad.Quelle) {
    case dqTable:
        LoadTable(AModule, ALoad);
        break;
    case dqSQL:
        LoadSql(AModule, ALoad, 0);
        break;
    case dqSqlAdd:
        // Starting at the present row count appends: with 5 data rows the first new record goes to
        // index 5.
        LoadSql(AModule, ALoad, DataRowCount(ALoad));
        break;
    case dqSqlMerge:
        LoadMerge(AModule, ALoad);
        break;
    case dqJoin:
        LoadJoin(AModule, ALoad);
        break;
    case dqText:
        LoadText(AModule, ALoad);
        break;
    case dqXML:
        LoadTree(AModule, ALoad, QStringLiteral("xml"));
        break;
    case dqJSON:
        LoadTree(AModule, ALoad, QStringLiteral("json"));
        break;
    case dqThread:
        TQelFrmThreads::StartSegmentLoad(AModule, *ALoad.Segment, false);
        break;
    case dqXMLThread:
        TQelFrmThreads::StartSegmentLoad(AModule, *ALoad.Segment, true);
        break;
    default:
        break; // the source is noted; nothing is loaded
    }
}

void TQelFrmGridData::LoadTable(TQelFrmModule &AModule, const TLoad &ALoad)
{
    AModule.FGridDataRow = 0;
    // Read from the segment and not from the line, so a command without "t" uses the table noted
    // earlier.
    const QString table = ALoad.Segment->GetDataTable(0);
    if (table.isEmpty())
        AModule.Inter()->LogError(CTableEmpty);
    // The name goes into SQL text: it must be a name, nothing more.
    QelCheckSqlIdentifier(table);
    const QString con = ALoad.Segment->GetQelConName(0);
    const TDataset dataset =
        OpenQuery(AModule, ALoad, con, QStringLiteral("select * from ") + table);
    // OpenQuery can give null, in which case the grid is left as it is.
    if (dataset)
        AutoColumnsAndRecords(AModule, ALoad, *dataset);
}

void TQelFrmGridData::LoadSql(TQelFrmModule &AModule, const TLoad &ALoad, int AFirstRow)
{
    AModule.FGridDataRow = AFirstRow;
    const QString sql = TakeStatement(AModule);
    const TDataset dataset = OpenQuery(AModule, ALoad, ALoad.ConName, sql);
    if (dataset)
        AutoColumnsAndRecords(AModule, ALoad, *dataset);
}

void TQelFrmGridData::AutoColumnsAndRecords(TQelFrmModule &AModule, const TLoad &ALoad,
                                            TQelDataset &ADataset)
{
    // The columns must exist before the records are written into them. An inactive dataset has no
    // result to derive them from.
    if (ADataset.Active())
        TQelFrmAutoColumns::AutoColumns(AModule, *ALoad.Grid, ADataset);
    RecordLoop(AModule, ALoad, ADataset);
}

// Appends only records whose key text is not shown yet: with the keys 1 and 2 present, a result of
// 2 and 3 adds just 3, at row index 2. The records are not compared with one another, and no
// automatic columns are made.
void TQelFrmGridData::LoadMerge(TQelFrmModule &AModule, const TLoad &ALoad)
{
    const int rows = DataRowCount(ALoad);
    AModule.FGridDataRow = rows;
    const QString key = AModule.FindParamStringReplacedLower(QStringLiteral("mk"), QString());
    if (key.isEmpty())
        AModule.Inter()->LogError(CMissingMk);
    // The keys the rows show already, in the first column of that field.
    QSet<QString> shown;
    // If no column carries the key field, the set stays empty and no record is held back as known.
    const TQelSgColumns &columns = ALoad.Grid->Columns();
    for (int c = 0; c < columns.Count(); ++c) {
        if (columns.Items(c)->CellFieldName() != key)
            continue;
        for (int r = 0; r < rows; ++r)
            shown.insert(ALoad.Grid->DataCells(c, r)->Text());
        break;
    }
    const QString sql = TakeStatement(AModule);
    const TDataset dataset = OpenQuery(AModule, ALoad, ALoad.ConName, sql);
    if (!dataset || dataset->IsEmpty())
        return;
    const int keyIndex = dataset->FieldByName(key);
    TQelRowFillRecord record(*dataset);
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        if (!shown.contains(dataset->AsString(keyIndex)))
            TQelFrmGridRowFill::FillGridRow(AModule, *ALoad.Segment, record, AModule.FGridDataRow,
                                            -1, -1, true);
        if (AModule.FGridDataRow >= ALoad.MaxRows)
            break;
    }
}

void TQelFrmGridData::LoadJoin(TQelFrmModule &AModule, const TLoad &ALoad)
{
    AModule.FGridDataRow = 0;
    const QString sql = TakeStatement(AModule);
    const TDataset dataset = OpenQuery(AModule, ALoad, ALoad.ConName, sql);
    // Without "jk" the key is the one of source 0, which KeepSegmentProperties may have set from
    // this same line.
    const QString key =
        AModule.FindParamStringReplaced(QStringLiteral("jk"), ALoad.Segment->GetDataKey(0));
    if (dataset)
        TQelFrmGridRowFill::FillJoinRows(AModule, *ALoad.Segment, *dataset, key,
                                         AModule.FGridDataRow);
}

void TQelFrmGridData::LoadText(TQelFrmModule &AModule, const TLoad &ALoad)
{
    const int number = AModule.FindParamIntegerReplaced(QStringLiteral("n"), 1);
    const TQelStringList &lines = *AModule.Inter()->GetTextStringList(number);
    TQelSimpleGrid &grid = *ALoad.Grid;
    const TQelSgColumns &columns = grid.Columns();
    for (int r = 0; r < lines.Count(); ++r) {
        const QString &line = lines.Get(r);
        // Only the first equals sign divides: "a=b=c" gives the key "a" and the value "b=c". A
        // line without one is wholly key and has an empty value.
        const qsizetype equals = line.indexOf(u'=');
        for (int c = 0; c < columns.Count(); ++c) {
            const TQelSgColumn &column = *columns.Items(c);
            const QString field = QelLower(column.CellFieldName());
            QString value;
            if (field == u"text")
                value = line;
            else if (field == u"key")
                value = equals >= 0 ? line.left(equals) : line;
            else if (field == u"value")
                value = equals >= 0 ? line.mid(equals + 1) : QString();
            // Columns with another field name reach this with an empty value, which still goes
            // through the column's own conversion.
            grid.DataCells(c, r)->SetText(ConvertColumnValue(value, column.CellCommand));
        }
    }
}

void TQelFrmGridData::LoadTree(TQelFrmModule &AModule, const TLoad &ALoad,
                               const QString &AModuleName)
{
    // The cast gives null both for an absent module and for one that is no tree source, so one
    // test covers the two.
    auto *source = dynamic_cast<IQelGridTreeSource *>(AModule.Inter()->GetModule(AModuleName));
    if (!source)
        AModule.Inter()->LogError(CNotAvailable + ALoad.Keyword);
    AModule.FGridDataRow = 0;
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    source->FillGridFromTree(*ALoad.Segment, AModule.Tree(), exec, exec.LineP());
}

TQelFrmGridData::TDataset TQelFrmGridData::OpenQuery(TQelFrmModule &AModule, const TLoad &ALoad,
                                                     const QString &AConName, const QString &ASql)
{
    // The query name joins interpreter and connection, for example "main~default", so repeated
    // loads of one interpreter on one connection use the same name.
    return OpenNamedQuery(AModule, AConName, ALoad.QueryName, ASql);
}

std::shared_ptr<TQelDataset> TQelFrmGridData::OpenNamedQuery(TQelFrmModule &AModule,
                                                             const QString &AConName,
                                                             const QString &AQueryName,
                                                             const QString &ASql)
{
    // Text and parameters must be in place first; QueryOpen gets only the connection and the name,
    // so both calls have to pass the same pair.
    AModule.SqlAndParams(AConName, AQueryName, ASql);
    return QelRequireDataMain().QueryOpen(AConName, AQueryName);
}

QString TQelFrmGridData::TakeStatement(TQelFrmModule &AModule)
{
    // The buffer is emptied even if the statement proves blank, so nothing is left over for a
    // later command. Trimming makes a statement of mere blanks count as empty.
    const QString sql = QelTrim(AModule.Inter()->GetSqlAndClear(1));
    if (sql.isEmpty())
        AModule.Inter()->LogError(KQelFrmEmptySql);
    return sql;
}

void TQelFrmGridData::RecordLoop(TQelFrmModule &AModule, const TLoad &ALoad, TQelDataset &ADataset)
{
    if (!ADataset.Active())
        return; // the user skipped the statement
    TQelRowFillRecord record(ADataset);
    // Decided before the loop, since "ior" applies only to a result without records; LoadMerge and
    // LoadJoin do not consult it.
    if (ADataset.IsEmpty()) {
        if (ALoad.InsertOnEmpty) {
            int row = AModule.FGridDataRow; // the inserted row does not count
            TQelFrmGridRowFill::FillGridRow(AModule, *ALoad.Segment, record, row, -1, -1, false);
        }
        return;
    }
    // FillGridRow gets FGridDataRow itself and is expected to move it on; the row limit below
    // depends on that.
    for (ADataset.First(); !ADataset.Eof(); ADataset.Next()) {
        TQelFrmGridRowFill::FillGridRow(AModule, *ALoad.Segment, record, AModule.FGridDataRow, -1,
                                        -1, true);
        if (AModule.FGridDataRow >= ALoad.MaxRows)
            break;
    }
}

int TQelFrmGridData::DataRowCount(const TLoad &ALoad)
{
    // Counts the data rows and not the displayed ones, so that appended records start behind rows
    // that are not shown as well.
    return ALoad.Grid->RowCount(rtData);
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmGridData::RegisterWords(TQelFrmModule &AModule)
{
    // Both words run GrdData, so the older spelling in the error text of an empty table stands for
    // either.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#grd_data", wkExact,
         "#grd_data [q=table|sql|add|merge|join|text|xml|json|thread|xmlthread] [db=CON] [t=TABLE] "
         "[k=KEY] [m=MAXROWS] [ior=Y|N] [gc=CACHEKEY] [ocd=Y|N] [mk=FIELD] [jk=FIELD] [n=LIST] "
         "[path=PATH] [pfx=NAME] [sep=SEP] [c=READYCAPTION] [rc=READYCOMMAND] [request=BODY] "
         "[url=URL] [y=METHOD] [PARAM=VALUE]",
         [](TQelFrmModule &M, int) { TQelFrmGridData::GrdData(M); }},
        {"#grddata", wkExact, "#grddata (as #grd_data)",
         [](TQelFrmModule &M, int) { TQelFrmGridData::GrdData(M); }},
    };
    AModule.RegisterWords(KRows);
}
