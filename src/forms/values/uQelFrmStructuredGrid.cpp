// This file contains the lines of structured grids (see
// uQelFrmStructuredGrid.h).
#include "uQelFrmStructuredGrid.h"

#include "dmMain.h"
#include "uQelDataset.h"
#include "uQelDefNodeObject.h"
#include "uQelFrmGridRowFill.h"
#include "uQelFrmLineParams.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmStructuredGridRow.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"

#include <memory>
#include <utility>
#include <vector>

using P = TQelFrmPageCommands;

namespace {

const QString CNoSegment = QStringLiteral("no structured-grid segment");
const QString CKeyFieldMissing = QStringLiteral("#sgrid_data - can not find key field: ");

// Runs its action when it goes, however the scope ends.
template <class TAction>
class TQelAtScopeEnd {
public:
    // The action is taken by value and moved in, so the guard owns it. Whatever the action
    // captures by reference must be declared before the guard, because it is used when the guard
    // is destroyed.
    explicit TQelAtScopeEnd(TAction AAction) : FAction(std::move(AAction)) {}
    // Runs on a normal end, on a return and while an exception unwinds. A destructor is noexcept
    // by default, so an action that throws here would end the program.
    ~TQelAtScopeEnd() { FAction(); }
    // A copy would run the action a second time, and the first run could come too early.
    TQelAtScopeEnd(const TQelAtScopeEnd &) = delete;
    TQelAtScopeEnd &operator=(const TQelAtScopeEnd &) = delete;

private:
    TAction FAction;
};

// A collected value as the joined text writes it.
QString Quoted(const QString &AValue)
{
    // A value without blank, comma or double quote goes out as it is: Berlin stays Berlin.
    if (!AValue.contains(u' ') && !AValue.contains(u',') && !AValue.contains(u'"'))
        return AValue;
    QString quoted = AValue;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
    // doubled too. The value 5" pipe becomes "5"" pipe".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

// One node definition while the rows are emitted: its line scanned once,
// and the state it keeps between records.
class TQelFrmStructuredGrid::TNode {
public:
    TNode(const QString &ALine, TDefNodeObject &AState, TQelCustomInterpreter &AExec)
        : Line(ALine, AExec), State(AState)
    {
        // Read once for the whole load and without replacing functions, so "nc" cannot change from
        // record to record, unlike "cnd".
        NewGroup = Line.Boolean(u"nc", false);
        // Tests the text as written, not its result. A node without "cnd" thus skips the replacing
        // and parsing for its records.
        HasCondition = !Line.String(u"cnd").isEmpty();
    }
    // The record's key of the node; the line's "c" without the key field.
    QString Key(TQelFrmModule &AModule, const TQelRowFillRecord &ARecord) const
    {
        // The key column was worked out when "#sgrd_node" ran. An empty one means that the node is
        // not tied to a field, which is no error and gives no log line.
        const QString &field = State.FKeyColumn;
        const int index = field.isEmpty() ? -1 : ARecord.FieldIndex(field);
        if (index >= 0)
            return ARecord.Text(index);
        // Logged for each record that is offered to the node, since the key is asked for before
        // anything else is decided.
        if (!field.isEmpty())
            AModule.Inter()->DoLog(QStringLiteral("W"), CKeyFieldMissing + field);
        // This text is the same for every record, so such a node emits one row and then stays
        // quiet until a node before it with "nc" resets it.
        return Line.String(u"c");
    }
    // The node's condition for the current record: replaced anew each time.
    bool ConditionHolds(TQelCustomInterpreter &AExec) const
    {
        return !HasCondition || AExec.ParseBoolStatement(Line.Replaced(u"cnd"));
    }

    // Keeps the scanned line for the whole load. Key, condition and row all read from it, so the
    // line is not scanned again per record.
    const TQelFrmLineParams Line;
    TDefNodeObject &State; // not owned: the module's node list holds it
    bool NewGroup = false; // "nc"
    bool HasCondition = false;
};

// What SGrdData prepares for LoadSql, and what it gets back: LoadSql fills Collected, and SGrdData
// joins it once the load is over.
struct TQelFrmStructuredGrid::TLoad {
    TQelPageSegment *Segment = nullptr; // not owned
    TQelSimpleGrid *Grid = nullptr;     // not owned
    QString ConName;
    QString QueryName;
    QString CollectField; // "clfn", lower-cased
    // Sorted, and a value that is already there is ignored. LoadSql can therefore add the field of
    // each record without checking for repeats.
    TQelStringList Collected{true, dupIgnore};
};

TQelPageSegment &TQelFrmStructuredGrid::RequireStructuredGrid(TQelFrmModule &AModule)
{
    // The tests build on each other: there must be a segment before its type is asked, and a grid
    // model before the callers dereference SimpleGrid(). The return relies on DefinitionError
    // raising.
    TQelPageSegment *segment = AModule.FLastSeg;
    if (!segment || segment->SegmentType() != stSGrid || !segment->SimpleGrid())
        P::DefinitionError(AModule, CNoSegment);
    return *segment;
}

void TQelFrmStructuredGrid::SGrdNode(TQelFrmModule &AModule)
{
    // Read while the definition runs, before any record exists. The same "cnd" is evaluated again
    // per record in TNode::ConditionHolds.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelCustomInterpreter &exec = P::Exec(AModule);
    const QString line = exec.LineP();
    // Appending keeps the order of the script, and that order is the grouping: LoadSql treats
    // later entries as the deeper levels. The state object starts with the key column and goes on
    // to hold the key of the node's last row.
    AModule.FDefNodes.emplace_back(line, new TDefNodeObject(exec.GetPrimaryKey(line, QString())));
}

void TQelFrmStructuredGrid::SGrdData(TQelFrmModule &AModule)
{
    TQelCustomInterpreter &exec = P::Exec(AModule);
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true) ||
        exec.GetRight(exec.LineP(), QString()) == qrNone)
        return;
    TLoad load;
    // Segment and connection are checked before the loading flag is set, so a failure up to here
    // leaves the segment as it was.
    load.Segment = &RequireStructuredGrid(AModule);
    load.Grid = load.Segment->SimpleGrid();
    load.ConName = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QString());
    // Without "db" the name "default" is used and not checked here; a connection the line names
    // must pass QelRequireQelDbCon.
    if (load.ConName.isEmpty())
        load.ConName = QStringLiteral("default");
    else
        QelRequireQelDbCon(load.ConName);
    // The name under which LoadSql first sets the statement and then opens it. An interpreter
    // named orders with db=erp gives "orders~erp".
    load.QueryName = AModule.Inter()->Name() + u'~' + load.ConName;
    load.CollectField = AModule.FindParamStringReplacedLower(QStringLiteral("clfn"), QString());
    TQelPageSegment &segment = *load.Segment;
    {
        // The node list is emptied and the flag cleared however the load ends.
        segment.IsDataLoading = true;
        // Created directly after the flag is set, so nothing can fail between the two. The block
        // ends before "chg", "cln" and the height are handled, so these steps run with the flag
        // already cleared.
        const TQelAtScopeEnd loading([&AModule, &segment] {
            TQelFrmModule::FreeNamedObjects(AModule.FDefNodes);
            segment.IsDataLoading = false;
        });
        segment.DataLineP = exec.LineP();
        segment.SetQelConName(0, load.ConName);
        int index = 0;
        // Without "q" the source is SQL. Another source is noted in the segment, but no rows are
        // loaded for it. The index is needed for the call and not read afterwards.
        segment.DataQuelle = exec.FindParamQuelle(exec.LineP(), dqSQL, index, QString());
        if (segment.DataQuelle == dqSQL)
            LoadSql(AModule, load);
    }
    // "chg" can set the changed mark but not take it away: chg=N leaves a segment that is already
    // changed as it is.
    if (!segment.HasChanged() && AModule.FindParamBooleanReplaced(QStringLiteral("chg"), false))
        segment.SetHasChanged(true);
    // Also done when no record came: the joined text is then empty.
    if (!load.CollectField.isEmpty())
        exec.SetVarOrValue(QStringLiteral("cln"), JoinCollected(load.Collected));
    // Comes last because the rows must be in the grid before its height is worked out.
    segment.GridCalcHeight();
}

void TQelFrmStructuredGrid::LoadSql(TQelFrmModule &AModule, TLoad &ALoad)
{
    const QString sql = AModule.Inter()->GetSqlAndClear(1);
    if (sql.trimmed().isEmpty())
        return; // nothing to load, and nothing to say
    // Statement and parameters are set under the same connection and query name that QueryOpen
    // uses next, so this call has to come first.
    AModule.SqlAndParams(ALoad.ConName, ALoad.QueryName, sql);
    const std::shared_ptr<TQelDataset> dataset =
        QelRequireDataMain().QueryOpen(ALoad.ConName, ALoad.QueryName);
    if (!dataset || !dataset->Active())
        return; // the user skipped the statement
    TQelCustomInterpreter &exec = P::Exec(AModule);
    // Built after the dataset is open, so a skipped statement costs no scanning. The nodes refer
    // to state objects in FDefNodes, which SGrdData frees after this method has returned. Entries
    // of another type are passed over.
    std::vector<std::unique_ptr<TNode>> nodes;
    for (const auto &entry : AModule.FDefNodes)
        if (auto *state = dynamic_cast<TDefNodeObject *>(entry.second.data()))
            nodes.push_back(std::make_unique<TNode>(entry.first, *state, exec));
    // Made once and used for the whole loop: it reads whichever record the dataset stands on, so
    // the texts must be fetched before Next().
    const TQelRowFillRecord record(*dataset);
    // Stays negative without "clfn" or when the record lacks the field. Nothing is collected then,
    // and the rows are emitted all the same.
    const int collect = ALoad.CollectField.isEmpty() ? -1 : record.FieldIndex(ALoad.CollectField);
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        for (size_t n = 0; n < nodes.size(); ++n) {
            TNode &node = *nodes[n];
            const QString key = node.Key(AModule, record);
            // The key is tested first, so the condition is replaced and parsed just for a new key.
            // Leaving here skips RowEmitted and the reset of the deeper nodes, so a row that is
            // held back starts no new group.
            if (!node.State.IsNewKey(key) || !node.ConditionHolds(exec))
                continue;
            // Later nodes forget their last key before their turn comes for this same record. With
            // the records (C1, O1) and (C2, O1), the order node would see O1 unchanged and emit
            // nothing for C2; after the reset O1 counts as new and its row follows the C2 row.
            if (node.NewGroup)
                for (size_t deeper = n + 1; deeper < nodes.size(); ++deeper)
                    nodes[deeper]->State.Reset();
            TQelFrmStructuredGridRow::Emit(AModule, *ALoad.Grid, node.Line, record);
            node.State.RowEmitted(key);
        }
        // Done for each record, whether or not a node emitted a row for it.
        if (collect >= 0) {
            const QString value = record.Text(collect);
            // Trimming serves the test alone. A value that is not blank is collected with its
            // outer blanks, and Quoted then puts it in quotes.
            if (!QelTrim(value).isEmpty())
                ALoad.Collected.Add(value);
        }
    }
}

QString TQelFrmStructuredGrid::JoinCollected(const TQelStringList &AValues)
{
    // The list is sorted already, so the order is kept as it comes. Berlin and Bad Homburg give
    // "Bad Homburg",Berlin; an empty list gives an empty text.
    QStringList parts;
    parts.reserve(AValues.Count());
    for (const QString &value : AValues.Lines())
        parts << Quoted(value);
    return parts.join(u',');
}

void TQelFrmStructuredGrid::SGrdHf(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelSimpleGrid &grid = *RequireStructuredGrid(AModule).SimpleGrid();
    const TQelFrmLineParams line(P::Exec(AModule).LineP(), P::Exec(AModule));
    // Shared by header and footer cells; left is the default handed to the conversion.
    const auto alignment = [](const QString &AValue) {
        return StrToAlignment(AValue, taLeftJustify);
    };
    const int columns = grid.Columns().Count();
    for (int col = 1; col <= columns; ++col) {
        for (int r = 1; r <= AModule.FHeaderRowCount; ++r) {
            // Row first, then column, both counted from 1, while the grid counts from 0. For row 2
            // of column 3 this is "23", so "c23" goes to Cells(rtHeader, 2, 1).
            const QString n = QString::number(r) + QString::number(col);
            TQelSgCell &cell = *grid.Cells(rtHeader, col - 1, r - 1);
            cell.SetText(line.Replaced(u'c' + n));
            cell.SetHint(PipeCaretToCrLf(line.Replaced(u'h' + n)));
            cell.SetAlignment(line.Convert(u'a' + n, QString(), alignment));
            // A header span may contain functions, while the footer's "fcs" below is read as
            // written. Without a value both are 1, a cell of its own width.
            cell.SetColSpan(line.IntegerReplaced(QStringLiteral("cs") + n, 1));
        }
        for (int f = 1; f <= AModule.FFooterRowCount; ++f) {
            const QString n = QString::number(f) + QString::number(col);
            TQelSgCell &cell = *grid.Cells(rtFooter, col - 1, f - 1);
            cell.SetText(line.Replaced(QStringLiteral("fc") + n));
            cell.SetAlignment(line.Convert(QStringLiteral("fa") + n, QString(), alignment));
            cell.SetColSpan(line.Integer(QStringLiteral("fcs") + n, 1));
            // Footer cells also take a type, lower-cased before it is looked up. Header cells have
            // none, but they have a hint.
            cell.SetCellType(line.ConvertLower(QStringLiteral("fy") + n, QString(), StrToCellType));
        }
    }
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmStructuredGrid::RegisterWords(TQelFrmModule &AModule)
{
    // Static, so the rows outlive this call. Both spellings of a word lead to the same method, so
    // a change there reaches the alias too.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#sgrd_node", wkExact,
         "#sgrd_node k=FIELD|t=TABLE [c=KEY] [cnd=CONDITION] [nc=Y|N] [u=a|w] [ro=Y|N] [ccc=CMD] "
         "[c1=CAPTION] [f1=FIELD] [y1=TYPE] [h1=FIELD] [ccc1=CMD] ... (cells as #vl_line)",
         [](TQelFrmModule &M, int) { TQelFrmStructuredGrid::SGrdNode(M); }},
        {"#sgrdnode", wkExact, "#sgrdnode (as #sgrd_node)",
         [](TQelFrmModule &M, int) { TQelFrmStructuredGrid::SGrdNode(M); }},
        {"#sgrd_data", wkExact,
         "#sgrd_data [db=CON] [q=sql] [clfn=FIELD cln=TARGET] [chg=Y|N] [r=RIGHTS] [ro=Y|N] "
         "[cnd=CONDITION] [PARAM=VALUE] (the records in the statement's own order)",
         [](TQelFrmModule &M, int) { TQelFrmStructuredGrid::SGrdData(M); }},
        {"#sgrddata", wkExact, "#sgrddata (as #sgrd_data)",
         [](TQelFrmModule &M, int) { TQelFrmStructuredGrid::SGrdData(M); }},
        {"#sgrd_hf", wkExact,
         "#sgrd_hf [c<ROW><COL>=TEXT] [h<ROW><COL>=HINT] [a<ROW><COL>=ALIGN] [cs<ROW><COL>=SPAN] "
         "[fc<ROW><COL>=TEXT] [fa..] [fcs..] [fy..] [cnd=CONDITION] (c111 is both row 1 of column "
         "11 and row 11 of column 1)",
         [](TQelFrmModule &M, int) { TQelFrmStructuredGrid::SGrdHf(M); }},
        {"#sgrdhf", wkExact, "#sgrdhf (as #sgrd_hf)",
         [](TQelFrmModule &M, int) { TQelFrmStructuredGrid::SGrdHf(M); }},
    };
    AModule.RegisterWords(KRows);
}
