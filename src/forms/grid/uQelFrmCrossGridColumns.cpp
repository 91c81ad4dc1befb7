// This file contains the cross-grid column lines (see
// uQelFrmCrossGridColumns.h).
#include "uQelFrmCrossGridColumns.h"

#include "dmMain.h"
#include "uQelDataset.h"
#include "uQelFrmColumnCommands.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGridWidget.h"

using P = TQelFrmPageCommands;

namespace {

const QString CEmptyColumnSql = QStringLiteral("empty SQL statement");

// The templates in list order (copies: a column line may run a command
// that changes the list).
template <class TList>
QStringList Templates(const TList &AList)
{
    QStringList lines;
    lines.reserve(qsizetype(AList.size()));
    for (const auto &entry : AList)
        lines << entry.first;
    return lines;
}

} // namespace

void TQelFrmCrossGridColumns::XCol(TQelFrmModule &AModule)
{
    // The entry's second part stays nullptr; the data lines read only the line text. XData and
    // XXData both take their first-level templates from this list.
    AModule.FXGridCols.emplace_back(P::Exec(AModule).LineP(), nullptr);
}

void TQelFrmCrossGridColumns::XXCol(TQelFrmModule &AModule)
{
    AModule.FXXGridCols.emplace_back(P::Exec(AModule).LineP(), nullptr);
}

// Works in a fixed order: page and segment are checked, then the connection, and only then is the
// statement taken from the buffer, bound and opened.
std::shared_ptr<TQelDataset> TQelFrmCrossGridColumns::OpenColumnStatement(TQelFrmModule &AModule)
{
    P::RequirePage(AModule);
    TQelPageSegment *segment = AModule.FLastSeg;
    if (!segment || !segment->SimpleGrid())
        P::DefinitionError(AModule, QStringLiteral("no grid segment"));
    // Without "db" the connection is "default", which is used without the check that a named
    // connection has to pass.
    QString con = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QString());
    if (con.isEmpty())
        con = QStringLiteral("default");
    else
        QelRequireQelDbCon(con);
    // The statement goes as written; one of blanks alone would only earn
    // the driver's unknown error.
    const QString sql = AModule.Inter()->GetSqlAndClear(1);
    if (sql.trimmed().isEmpty())
        AModule.Inter()->LogError(CEmptyColumnSql);
    // Interpreter name and connection together name the query, as in "main~sales" for interpreter
    // "main" and db=sales. SqlAndParams and QueryOpen must get the same pair, or the opened query
    // would not be the one just prepared.
    const QString name = AModule.Inter()->Name() + u'~' + con;
    AModule.SqlAndParams(con, name, sql);
    // A null and an inactive dataset are both answered as nullptr, so the callers have a single
    // case to test.
    std::shared_ptr<TQelDataset> dataset = QelRequireDataMain().QueryOpen(con, name);
    if (!dataset || !dataset->Active())
        return nullptr; // the user skipped the statement
    return dataset;
}

void TQelFrmCrossGridColumns::RelayColumns(TQelFrmModule &AModule)
{
    TQelPageSegment *segment = AModule.FLastSeg;
    // A dynamic_cast of a null pointer gives nullptr again, so a missing segment, a missing grid
    // and a grid of another class all skip the layout quietly.
    if (auto *widget = dynamic_cast<TQelSimpleGridWidget *>(segment ? segment->Grid() : nullptr))
        widget->GridLayout();
}

// Makes the columns record by record and, within a record, template by template: two templates and
// three records give six columns with the groups 0, 0, 1, 1, 2, 2.
void TQelFrmCrossGridColumns::XData(TQelFrmModule &AModule)
{
    const std::shared_ptr<TQelDataset> dataset = OpenColumnStatement(AModule);
    if (dataset) {
        const QStringList templates = Templates(AModule.FXGridCols);
        int group = 0;
        // The group counts records, not columns made: when "cnd" suppresses the columns of a
        // record, its number is used up all the same and the next record gets the following one.
        for (dataset->First(); !dataset->Eof(); dataset->Next(), ++group)
            for (const QString &line : templates)
                TQelFrmColumnCommands::DefineColumn(AModule, line, dataset.get(), group, -1);
    }
    // The layout is also run when the statement was skipped or gave no record.
    RelayColumns(AModule);
}

// Makes two-level columns in one pass. Keys "", A, A, B, "" give the pairs (-1, -1), (0, 0), (0,
// 1), (1, 0), (2, 0): an empty key opens no group at the start, but does so after another group.
void TQelFrmCrossGridColumns::XXData(TQelFrmModule &AModule)
{
    const std::shared_ptr<TQelDataset> dataset = OpenColumnStatement(AModule);
    // An empty result leaves before the key field is looked up; otherwise the lookup comes before
    // the first column is made.
    if (dataset && !dataset->IsEmpty()) {
        const QString keyField = AModule.FindParamStringReplaced(QStringLiteral("k"), QString());
        const int key = dataset->FieldByName(keyField);
        const QStringList groupTemplates = Templates(AModule.FXGridCols);
        const QStringList positionTemplates = Templates(AModule.FXXGridCols);
        int group = -1;
        int position = -1;
        // Starts empty, which is why leading records with an empty key compare equal and leave
        // group and position at -1. Only the previous key is remembered, so the keys A, B, A make
        // three groups.
        QString previous;
        for (dataset->First(); !dataset->Eof(); dataset->Next()) {
            const QString value = dataset->AsString(key);
            if (value != previous) {
                previous = value;
                ++group;
                // The group's own columns come before its position columns and are filled from the
                // first record of the group, because the dataset still stands on it.
                for (const QString &line : groupTemplates)
                    TQelFrmColumnCommands::DefineColumn(AModule, line, dataset.get(), group, -1);
                position = 0;
            }
            // All position templates of one record share its position; the number moves on only
            // after the last of them.
            for (const QString &line : positionTemplates)
                TQelFrmColumnCommands::DefineColumn(AModule, line, dataset.get(), group, position);
            // Before the first group the columns stand with the fixed ones.
            if (group >= 0)
                ++position;
        }
    }
    RelayColumns(AModule);
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmCrossGridColumns::RegisterWords(TQelFrmModule &AModule)
{
    // Each alias runs the same handler as its long form, and "#xxgrd_xcol" shares XCol with
    // "#xgrd_xcol".
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#xgrd_xcol", wkExact,
         "#xgrd_xcol COLUMN TEMPLATE (as #xgrd_col; f1=FIELD adds the record's value to header row "
         "1)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XCol(M); }},
        {"#xgrdxcol", wkExact, "#xgrdxcol (as #xgrd_xcol)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XCol(M); }},
        {"#xxgrd_xcol", wkExact, "#xxgrd_xcol GROUP COLUMN TEMPLATE (as #xgrd_xcol)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XCol(M); }},
        {"#xxgrdxcol", wkExact, "#xxgrdxcol (as #xxgrd_xcol)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XCol(M); }},
        {"#xxgrd_xxcol", wkExact, "#xxgrd_xxcol POSITION COLUMN TEMPLATE (as #xgrd_xcol)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XXCol(M); }},
        {"#xxgrdxxcol", wkExact, "#xxgrdxxcol (as #xxgrd_xxcol)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XXCol(M); }},
        {"#xgrd_xdata", wkExact,
         "#xgrd_xdata [db=CON] [PARAM=VALUE] [cnd=CONDITION] [c=CAPTION] [oc=o|c|oc] [cy=l|u|n] "
         "[nv|nvi|nvc|nvic=VALUE] [jy=sum] (one column per record of SQL buffer 1 and template)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XData(M); }},
        {"#xgrdxdata", wkExact, "#xgrdxdata (as #xgrd_xdata)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XData(M); }},
        {"#xxgrd_xdata", wkExact,
         "#xxgrd_xdata k=FIELD [db=CON] [PARAM=VALUE] (as #xgrd_xdata; a group whenever k changes "
         "from one record to the next, in the statement's own order)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XXData(M); }},
        {"#xxgrdxdata", wkExact, "#xxgrdxdata (as #xxgrd_xdata)",
         [](TQelFrmModule &M, int) { TQelFrmCrossGridColumns::XXData(M); }},
    };
    AModule.RegisterWords(KRows);
}
