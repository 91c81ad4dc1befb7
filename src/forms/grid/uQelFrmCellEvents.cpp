// This file contains the cell-event handlers and "$GRD_CHECK" (see
// uQelFrmCellEvents.h).
#include "uQelFrmCellEvents.h"

#include "uQelConditionPlaceholder.h"
#include "uQelFrmGridCellWalk.h"
#include "uQelFrmLiveLookup.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelTree.h"

#include <QPointer>

namespace {

const QString CGrdCheckTooFewParams = QStringLiteral("$GRD_CHECK number of params less 4");
const QString CSegmentNotFound = QStringLiteral("$GRD_CHECK, segment not found: ");
const QString CUnknownMode = QStringLiteral("$GRD_CHECK, unknown mode: ");
const QString CCellPlaceholder = QStringLiteral("$CELL$");

// Sets a cursor for a scope and sets it idle (AIdle) on every way out.
template <class T>
class TQelCursorScope {
public:
    // The destructor writes the idle value, not the value found here, so the cursor is idle after
    // the scope whatever it held before. Copying is deleted because a copy that ends early would
    // set the cursor idle while the scope is still running.
    TQelCursorScope(T &ACursor, T AValue, T AIdle) : FCursor(ACursor), FIdle(AIdle)
    {
        FCursor = AValue;
    }
    ~TQelCursorScope() { FCursor = FIdle; }
    TQelCursorScope(const TQelCursorScope &) = delete;
    TQelCursorScope &operator=(const TQelCursorScope &) = delete;

private:
    T &FCursor;
    T FIdle;
};

} // namespace

void TQelFrmCellEvents::Bind(TQelFrmModule &AModule, TQelPage &APage)
{
    // The handlers keep this plain pointer, so the page has to be unbound before the module is
    // destroyed.
    TQelFrmModule *module = &AModule;
    APage.AfterEdit = [module](const TQelPageParents &AParents, QString &AText, bool &AAbort,
                               const QString &ACommand, bool AChanged) {
        PageAfterEdit(*module, AParents, AText, AAbort, ACommand, AChanged);
    };
    APage.OnCellCalc = [module](const TQelPageParents &AParents, QString &AText, bool &AAbort,
                                const QString &ACommand, bool AChanged) {
        PageCellCalc(*module, AParents, AText, AAbort, ACommand, AChanged);
    };
    APage.OnCellButton = [module](const TQelPageParents &AParents) {
        PageCellButton(*module, AParents);
    };
    APage.OnFillLookupLiveEvent = [module](QObject *, TQelComboHelper *AList, TQelSgCell *ACell) {
        TQelFrmLiveLookup::PageFillLookupLive(*module, AList, ACell);
    };
}

void TQelFrmCellEvents::Unbind(TQelPage &APage)
{
    // An unbound entry tests as empty, and the rebinding in PageAfterEdit relies on that to tell
    // whether somebody else has bound the event meanwhile.
    APage.AfterEdit = nullptr;
    APage.OnCellCalc = nullptr;
    APage.OnCellButton = nullptr;
    APage.OnFillLookupLiveEvent = nullptr;
}

// The steps build on each other: the tree node takes the new value first, so the change command
// already finds it there, and the formulas and the repaint follow the command and show its
// results. An edit that changed nothing skips the first two steps but still recalculates and
// repaints.
void TQelFrmCellEvents::PageAfterEdit(TQelFrmModule &AModule, const TQelPageParents &AParents,
                                      QString &, bool &, const QString &, bool AChanged)
{
    // The change command may destroy the page. The guarded pointer then turns null, which both the
    // rebinding and the recalculation test before they touch the page.
    QPointer<TQelPage> page = AParents.Page;
    if (!page)
        return;
    // Bound again only while the page is still the form's and nothing else
    // bound it meanwhile ("#frm" unbinds the page it replaces).
    struct TRebind {
        TQelFrmModule &Module;
        QPointer<TQelPage> &Page;
        TQelPageEditEvent Saved;
        ~TRebind()
        {
            if (Page && Page == Module.Page() && !Page->AfterEdit)
                Page->AfterEdit = std::move(Saved);
        }
    } rebind{AModule, page, std::move(page->AfterEdit)};
    // Moving the handler out does not by itself promise an empty entry, so it is cleared
    // explicitly. Otherwise cell changes made by the command could come back here, and the
    // rebinding test could fail.
    page->AfterEdit = nullptr;
    if (AChanged) {
        UpdateTreeNode(AModule, AParents);
        RunChangeCommand(AModule, AParents);
    }
    if (page)
        page->RecalcCells();
    // Asked for only now, since the command may have changed which tree the module has.
    if (TQelTree *tree = AModule.Tree())
        tree->update();
}

// Carries an edit in a value list over to the selected tree node, provided that the node and the
// segment's first data entry name the same table. The node's "Additional" section says under "k",
// "c1" and "c2" which fields it holds. If "c1" is "name" and the edited cell's field is "name",
// the text goes to "name" in the "Data" section; a field named by none of the three leaves the
// node as it is.
void TQelFrmCellEvents::UpdateTreeNode(TQelFrmModule &AModule, const TQelPageParents &AParents)
{
    TQelTree *tree = AModule.Tree();
    TQelTreeNode *node = tree ? tree->Selected() : nullptr;
    const TQelPageSegment *segment = AParents.Segment;
    const TQelSgCell *cell = AParents.Cell;
    if (!node || !segment || !cell || segment->SegmentType() != stValueList)
        return;
    TQelInterpreter &root = *AModule.Inter();
    if (node->GetTableName() == const_cast<TQelPageSegment *>(segment)->GetDataTable(0)) {
        const QString field = cell->DataFieldName();
        bool written = false;
        for (const char *key : {"k", "c1", "c2"}) {
            // The empty field is ruled out first: a missing key reads as an empty string and would
            // otherwise match a cell without a field.
            if (field.isEmpty() || node->Ini.ReadString(QStringLiteral("Additional"),
                                                        QLatin1String(key), QString()) != field)
                continue;
            // The text is what the user typed: it runs no unsafe function.
            node->Ini.WriteString(QStringLiteral("Data"), field,
                                  root.ReplaceFunctionsRestricted(cell->Text()));
            written = true;
        }
        // The caption is rebuilt after the loop, when all matching values are in the node.
        if (written)
            node->Text = node->GetCaption();
    }
    root.DebugNodeIni(&node->Ini);
}

void TQelFrmCellEvents::RunChangeCommand(TQelFrmModule &AModule, const TQelPageParents &AParents)
{
    const TQelSgCell *cell = AParents.Cell;
    const TQelSgColumn *column = AParents.Column;
    if (!cell)
        return;
    // The cell's own command wins over the column's; with neither, nothing runs and the change
    // position stays untouched.
    QString command = cell->ChangeCommand();
    if (command.isEmpty() && column)
        command = column->CellChangeCommand;
    if (command.isEmpty())
        return;
    // Without a row the change row is -1, the same value as when no change is running. Without a
    // column the cell gives its own column number.
    const int row = AParents.Row ? AParents.Row->RowIndex : -1;
    const int col = column ? column->Index() : cell->Col();
    // Back to -1 also when the command fails: "$PAGE(changerow)" must not
    // name a change that is over.
    AModule.FChangeRow = row;
    AModule.FChangeCol = col;
    struct TIdle {
        TQelFrmModule &Module;
        ~TIdle()
        {
            Module.FChangeRow = -1;
            Module.FChangeCol = -1;
        }
    } idle{AModule};
    AModule.Inter()->Execute(command, false);
}

void TQelFrmCellEvents::PageCellCalc(TQelFrmModule &AModule, const TQelPageParents &AParents,
                                     QString &AText, bool &, const QString &ACommand, bool)
{
    TQelSgCell *cell = AParents.Cell;
    // The three cursors are set before any formula is replaced, so functions inside the formulas
    // can ask which cell they are calculating. They cover the colour formula as well and go idle
    // even if a replacement throws.
    TQelCursorScope<TQelSimpleGrid *> grid(AModule.FCellCalcGrid, AParents.SimpleGrid, nullptr);
    TQelCursorScope<qint32> row(AModule.FGridDataRow, AParents.Row ? AParents.Row->RowIndex : -1,
                                -1);
    TQelCursorScope<qint32> col(AModule.FGridDataCol,
                                AParents.Column ? AParents.Column->Index() : -1, -1);
    TQelInterpreter &root = *AModule.Inter();
    // A cell without a formula keeps the text it came with; its colour formula is still worked out
    // below.
    if (!ACommand.isEmpty())
        AText = root.ReplaceFunctions(ACommand);
    if (cell && !cell->CellColorCommand().isEmpty())
        cell->SetCellColorString(root.ReplaceFunctions(cell->CellColorCommand()));
}

void TQelFrmCellEvents::PageCellButton(TQelFrmModule &AModule, const TQelPageParents &AParents)
{
    if (!AParents.Cell || !AParents.Column || AParents.Column->CellCommand.isEmpty())
        return;
    // DefineColumn has already replaced the functions of a "cmd" command when the column was made,
    // whereas a "cmdn" command arrives here as it was written on the line.
    TQelInterpreterLevel::ExecInNewLevel(AParents.Column->CellCommand, AModule.ExecInter(),
                                         AModule.Inter());
}

QString TQelFrmCellEvents::GrdCheck(TQelFrmModule &AModule, const QStringList &AParams)
{
    static const TQelCellWalkTexts texts{CGrdCheckTooFewParams, CSegmentNotFound, CUnknownMode};
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    // The walk hands over cell texts and the lambda judges the condition for one text at a time,
    // in the interpreter that is executing the call. It reads the fourth parameter, so it may run
    // only when at least four were given.
    return QelGridCellWalk(AModule, AParams, texts, [&](const QString &AText) {
        return QelParseBoolWithPlaceholder(exec, AParams[3], CCellPlaceholder, AText);
    });
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmCellEvents::RegisterWords(TQelFrmModule &AModule)
{
    // The table is static and shared by all modules. Its handler therefore captures nothing and
    // gets the module as an argument.
    static const TQelFunctionRow<TQelFrmModule> KFunctionRows[] = {
        {"$GRD_CHECK", qffNone, "$GRD_CHECK(SEGMENT, COLUMN, a|cc|rc|rs, CONDITION)",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmCellEvents::GrdCheck(M, AParams);
         }},
    };
    AModule.RegisterFunctions(KFunctionRows);
}
