// This file contains the live lookups (see uQelFrmLiveLookup.h).
#include "uQelFrmLiveLookup.h"

#include "dmMain.h"
#include "uQelComboHelper.h"
#include "uQelDataset.h"
#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPageEvents.h"
#include "uQelSgCell.h"
#include "uQelStringList.h"
#include "uQelVarLists.h"

namespace {

// Sets the module's live cursors for one fill request and puts the former
// values back on every way out.
class TQelLiveScope {
public:
    // The former values are saved in the initializer list, before the body overwrites the cursors.
    // Fills may nest: if the command for list A asks for list B, the cursors go from A to B and,
    // when the inner scope ends, back to A.
    TQelLiveScope(TQelComboHelper *AList, TQelSgCell *ACell, TQelComboHelper *&AListCursor,
                  TQelSgCell *&ACellCursor)
        : FList(AListCursor), FCell(ACellCursor), FOldList(AListCursor), FOldCell(ACellCursor)
    {
        FList = AList;
        FCell = ACell;
    }
    ~TQelLiveScope()
    {
        FList = FOldList;
        FCell = FOldCell;
    }
    // A copy would put the former values back a second time, possibly after another fill had set
    // the cursors.
    TQelLiveScope(const TQelLiveScope &) = delete;
    TQelLiveScope &operator=(const TQelLiveScope &) = delete;

private:
    TQelComboHelper *&FList;
    TQelSgCell *&FCell;
    TQelComboHelper *FOldList;
    TQelSgCell *FOldCell;
};

} // namespace

// Empties the list and runs its command, which is expected to reach "#grd_lookuplivefill"; that
// command finds the list through FLiveLookupHelper. Nothing is returned: the outcome is the list's
// content and Filled flag, or the cell's LLException.
void TQelFrmLiveLookup::PageFillLookupLive(TQelFrmModule &AModule, TQelComboHelper *AList,
                                           TQelSgCell *ACell)
{
    // A cell whose command failed once is refused here, so a broken script is not run again for it
    // at each request.
    if (!AList || !ACell || ACell->LLException())
        return;
    // No script runs during a paint. The cell is queued with its page instead, and without a page
    // the request is dropped.
    if (QelPagePainting()) {
        if (TQelPage *page = ACell->Parents().Page)
            page->QueueLiveFill(ACell);
        return;
    }
    TQelLiveScope scope(AList, ACell, AModule.FLiveLookupHelper, AModule.FLiveCell);
    // Clearing comes before the test for a command, so a list without one ends up empty and old
    // captions do not outlast a failed run.
    AList->Clear();
    const QString command = AList->Command;
    if (command.isEmpty())
        return;
    try {
        TQelInterpreterLevel::ExecInNewLevel(command, AModule.ExecInter(), AModule.Inter());
    } catch (...) {
        // The error goes no further than its "E" line; the cell asks no more.
        ACell->SetLLException(true);
        AModule.Inter()->LogStoppedError(QelCurrentErrorMessage());
    }
}

// Fills the list named by the live cursor. Outside a live fill that cursor may be null; the line
// then fills nothing, but still takes its SQL buffer and reports a count of 0.
void TQelFrmLiveLookup::LookupLiveFill(TQelFrmModule &AModule)
{
    const QString kind =
        AModule.FindParamStringReplacedLower(QStringLiteral("y"), QStringLiteral("sql"));
    const int number = AModule.FindParamInteger(QStringLiteral("n"), 1);
    const bool condition = AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true);
    TQelComboHelper *list = AModule.FLiveLookupHelper;
    if (kind != u"kat") {
        // The buffer is taken also when nothing is filled: its statement
        // must not reach a later command.
        const QString sql = AModule.Inter()->GetSqlAndClear(number);
        if (condition && list) {
            FillFromStatementText(AModule, *list, sql);
            // Set also when the source gave no captions, so an empty result counts as an answer.
            // It stays unset when the fill raises an error, because this line is then not reached.
            list->Filled = true;
        }
    } else if (condition && list) {
        FillFromCategory(AModule, *list, number);
        list->Filled = true;
    }
    const QString target = AModule.FindParamStringReplaced(QStringLiteral("cnt"), QString());
    if (!target.isEmpty())
        TQelFrmPageCommands::Exec(AModule).SetVarOrValue(QStringLiteral("cnt"),
                                                         QString::number(list ? list->Count() : 0));
}

// The statement and the line's parameters are first stored under a query name, then that query is
// opened. The caller has already taken the text out of its buffer.
void TQelFrmLiveLookup::FillFromStatementText(TQelFrmModule &AModule, TQelComboHelper &AList,
                                              const QString &ASql)
{
    const QString db =
        AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
    TdataMain &dm = QelRequireDataMain();
    dm.RequireQelDbCon(db);
    // Values reach the statement as bound parameters, never as SQL text.
    const QString queryName = AModule.Inter()->Name() + QStringLiteral("~live~") + db;
    AModule.SqlAndParams(db, queryName, ASql);
    const TQelDatasetPtr dataset = dm.QueryOpen(db, queryName);
    // Without a dataset the list stays as it was, which after PageFillLookupLive() means empty.
    if (dataset)
        AList.FillFromDataset(*dataset, QStringLiteral("ckey"), QStringLiteral("cvalue"));
}

void TQelFrmLiveLookup::FillFromCategory(TQelFrmModule &AModule, TQelComboHelper &AList,
                                         int ANumber)
{
    const QString entry = AModule.FindParamStringReplacedLower(QStringLiteral("k"), QString());
    TQelKatList *categories = AModule.Inter()->GetKatStringList(ANumber);
    int found = -1;
    // The first entry whose name matches, ignoring case, wins. A missing category list ends the
    // loop at once and is treated like an unknown entry: the list is cleared.
    for (int i = 0; categories && i < categories->Count(); ++i)
        if (categories->Name(i).compare(entry, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    if (found < 0) {
        AList.Clear();
        return;
    }
    const TQelStringList &lines = categories->Values(found);
    QStringList values;
    values.reserve(lines.Count());
    for (int i = 0; i < lines.Count(); ++i)
        values << lines.Get(i);
    AList.FillFromValueList(values);
}

// Resets just the flag; the captions stay in place until a list is filled again. The object list
// may hold other kinds of objects, which the cast skips.
void TQelFrmLiveLookup::LookupLiveClear(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    for (const std::unique_ptr<QObject> &object : AModule.FGridObjectList)
        if (auto *list = dynamic_cast<TQelComboHelper *>(object.get()))
            list->Filled = false;
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmLiveLookup::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#grd_lookuplivefill", wkExact,
         "#grd_lookuplivefill [y=sql|kat] [n=N] [db=CON] [k=ENTRY] [cnt=TARGET] [cnd=CONDITION] "
         "[PARAM=VALUE]",
         [](TQelFrmModule &M, int) { TQelFrmLiveLookup::LookupLiveFill(M); }},
        {"#grd_lookupliveclear", wkExact, "#grd_lookupliveclear [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmLiveLookup::LookupLiveClear(M); }},
    };
    AModule.RegisterWords(KRows);
}
