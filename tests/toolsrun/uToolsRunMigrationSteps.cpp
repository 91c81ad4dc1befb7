// The steps of the migration window and the migration compare window.  They
// drive one migration window that is made at the first step that needs it
// (its Init run) and freed after the last step.
#include "dmMain.h"
#include "foQelDmCompare.h"
#include "foQelMigration.h"
#include "uQelCodeDiff.h"
#include "uQelCodeItem.h"
#include "uQelCodeTrees.h"
#include "uQelControls.h"
#include "uQelDataset.h"
#include "uQelError.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTextGrid.h"
#include "uToolsRunSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <memory>

namespace {

// The steps here read and press the controls of one shared window, which this static holder keeps
// between steps. The holder is empty until Mig() fills it, so step code goes through Mig() and
// gets a window that exists; only Mig() and the cleanup at the end touch the holder itself. Since
// the window lives on, what one step sets (target, selected item, check boxes, memo texts) is what
// the next step finds, and the order of the steps matters.
std::unique_ptr<TfrmQelMigration> &MigrationWindow()
{
    static std::unique_ptr<TfrmQelMigration> window;
    return window;
}

TfrmQelMigration &Mig()
{
    std::unique_ptr<TfrmQelMigration> &window = MigrationWindow();
    if (!window) {
        window = std::make_unique<TfrmQelMigration>();
        window->Init();
        // Registered only in the branch that makes the window, so one window gets one cleanup. A
        // static holder would otherwise destroy the widget after main has ended, when the Qt
        // application may be gone.
        ToolsRunAtEnd([] { MigrationWindow().reset(); });
    }
    return *window;
}

// A line number of 0 stands for "no line on this side" and prints as an empty cell: Source 4 with
// Dest 0 gives "4", "", then the code and the colour word.
void PrintDiffRows(const std::vector<TQelDiffRow> &ARows)
{
    for (const TQelDiffRow &row : ARows)
        ToolsRunPrintLine({row.Source ? QString::number(row.Source) : QString(),
                           row.Dest ? QString::number(row.Dest) : QString(), row.Code,
                           row.OnlySource() ? QStringLiteral("green")
                           : row.OnlyDest() ? QStringLiteral("red")
                                            : QStringLiteral("none")});
}

// Searches depth first, the item before its children, so of several items with the same name the
// topmost one is returned. Gives nullptr when the whole branch has no match.
TQelTreeViewItem *FindNamedMigration(QTreeWidgetItem *AItem, const QString &AName)
{
    TQelTreeViewItem *item = QelTreeViewItemCast(AItem);
    TCodeItemData *data = nullptr;
    // data may be read only after GetData has returned true, so the order of the two conditions
    // matters. An item without data is no match, but its children are still searched.
    if (TQelCodeTrees::GetData(item, data) && data->Name() == AName)
        return item;
    for (int i = 0; i < AItem->childCount(); ++i)
        if (TQelTreeViewItem *found = FindNamedMigration(AItem->child(i), AName))
            return found;
    return nullptr;
}

// Only the exact word "on" ticks the box; any other word unticks it.
void SetBox(QCheckBox *ABox, const QStringList &AArgs, const QString &AStep)
{
    ToolsRunNeedArgs(AStep, AArgs, 1);
    ABox->setChecked(AArgs[0] == u"on");
}

void Target(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("target"), AArgs, 1);
    TfrmQelMigration &mig = Mig();
    // Entries count from 1 for the step and from 0 in the box. Text that is no number converts to
    // 0, becomes -1 and is refused below; with three entries "3" becomes 2 and passes, "4" becomes
    // 3 and fails.
    const int index = AArgs[0].toInt() - 1;
    if (index < 0 || index >= mig.cmbDatabase->count())
        throw EQelError(QStringLiteral("target: no entry ") + AArgs[0]);
    mig.cmbDatabase->setCurrentIndex(index);
    // Choosing the entry that is already current emits no change signal, so the handler is called
    // directly to run in that case too.
    mig.cmbDatabaseChange();
    ToolsRunPrint(mig.windowTitle());
}

void CmSelect(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("cmselect"), AArgs, 1);
    TfrmQelMigration &mig = Mig();
    TQelTreeViewItem *found = nullptr;
    // The test of found in the loop condition stops at the first tree that has the name, so that a
    // later one can't replace it.
    for (int i = 0; !found && i < mig.tvCode->topLevelItemCount(); ++i)
        found = FindNamedMigration(mig.tvCode->topLevelItem(i), AArgs[0]);
    if (!found)
        throw EQelError(QStringLiteral("cmselect: no item ") + AArgs[0]);
    {
        // The window's own handler shows its errors; the step reports them.
        const QSignalBlocker quiet(mig.tvCode);
        mig.tvCode->SetQelSelected(found);
    }
    // The selection above was made with the signals blocked, so the window has not reacted to it
    // yet. This call does that work, and only after it does the button text belong to the new
    // item.
    mig.CodeTreeChange();
    ToolsRunPrint(mig.btnCodeExecute->text());
}

void PrintDataGrid()
{
    for (const QStringList &line : QelToolGridLines(Mig().sgDataMigration->Grid()))
        ToolsRunPrintLine(line);
}

void DmCompare(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("dmcompare"), AArgs, 1);
    TfrmQelMigration &mig = Mig();
    const int row = AArgs[0].toInt() - 1;
    // Without a target there is no destination row to fetch, so the step leaves the case to the
    // window's own button handler and prints nothing itself.
    if (!mig.HasTarget()) {
        mig.btnDmCompareClick();
        return;
    }
    // ds keeps the dataset alive to the end of the step; the dialog and the row comparison below
    // both work on the plain pointer from it.
    const TQelDatasetPtr ds =
        mig.DataMigration().SelectTargetRow(mig.edtDmTableName->text(), mig.edtDmKey->text(), row);
    TfrmQelDmCompare &dialog = TfrmQelDmCompare::Instance(&mig);
    dialog.Fill(mig.sgDataMigration->Grid(), row, ds.get());
    ToolsRunPrint(QStringLiteral("row=") + dialog.lblRow->text());
    // The field lines are computed again from the same grid, row and dataset that filled the
    // dialog; only the row label is read from the dialog itself.
    for (const TQelDmCompareRow &line :
         QelDmCompareRows(mig.sgDataMigration->Grid(), row, ds.get()))
        ToolsRunPrintLine({line.Field, line.Source, line.Destination});
}

} // namespace

void ToolsRunRegisterMigrationSteps()
{
    ToolsRunRegisterStep("targets", [](const QStringList &) {
        TfrmQelMigration &mig = Mig();
        // The box entries and TargetNumbers() run in parallel: entry i of one belongs to entry i
        // of the other.
        for (int i = 0; i < mig.cmbDatabase->count(); ++i)
            ToolsRunPrintLine(
                {mig.cmbDatabase->itemText(i), QString::number(mig.TargetNumbers()[size_t(i)])});
    });
    ToolsRunRegisterStep("target", Target);
    ToolsRunRegisterStep("mshow", [](const QStringList &) { Mig().LoadCodeTree(); });
    ToolsRunRegisterStep("cmselect", CmSelect);
    ToolsRunRegisterStep("cmrows", [](const QStringList &) { PrintDiffRows(Mig().CodeRows()); });
    ToolsRunRegisterStep("cmexecute", [](const QStringList &) {
        Mig().btnCodeExecuteClick();
        ToolsRunPrint(Mig().btnCodeExecute->text());
    });
    ToolsRunRegisterStep("cmnext", [](const QStringList &AArgs) {
        SetBox(Mig().cbCodeExecuteWeiter, AArgs, QStringLiteral("cmnext"));
    });
    ToolsRunRegisterStep("cmparent", [](const QStringList &AArgs) {
        SetBox(Mig().cbCodeParent, AArgs, QStringLiteral("cmparent"));
    });
    ToolsRunRegisterStep("cmselected", [](const QStringList &) {
        // With no data selected an empty line is printed, so the step still leaves a line in the
        // output.
        TCodeItemData *data = Mig().SelectedData();
        ToolsRunPrint(data ? data->Name() : QString());
    });
    ToolsRunRegisterStep("diff", [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("diff"), AArgs, 2);
        PrintDiffRows(QelDiffCode(QelCodeLines(AArgs[0]), QelCodeLines(AArgs[1])));
    });
    ToolsRunRegisterStep("dmtable", [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("dmtable"), AArgs, 1);
        TfrmQelMigration &mig = Mig();
        const QList<QListWidgetItem *> items =
            mig.lbDataMigration->findItems(AArgs[0], Qt::MatchExactly);
        if (items.isEmpty())
            throw EQelError(QStringLiteral("dmtable: no table ") + AArgs[0]);
        // The double click handler takes no argument, so the table has to be the current item
        // before it is called.
        mig.lbDataMigration->setCurrentItem(items.first());
        mig.lbDataMigrationDblClick();
    });
    ToolsRunRegisterStep("dmdetailed", [](const QStringList &AArgs) {
        SetBox(Mig().cbDmDetailed, AArgs, QStringLiteral("dmdetailed"));
    });
    ToolsRunRegisterStep("dmsql", [](const QStringList &AArgs) {
        // The arguments are joined with single spaces into one text; without arguments the memo is
        // emptied.
        Mig().memDataMigration->setPlainText(AArgs.join(u' '));
    });
    ToolsRunRegisterStep(
        "dmkey", [](const QStringList &AArgs) { Mig().edtDmKey->setText(AArgs.join(u' ')); });
    ToolsRunRegisterStep("dmtablename", [](const QStringList &AArgs) {
        Mig().edtDmTableName->setText(AArgs.join(u' '));
    });
    ToolsRunRegisterStep("dmopen", [](const QStringList &) { Mig().btnDmOpenClick(); });
    ToolsRunRegisterStep("dminvestigate",
                         [](const QStringList &) { Mig().btnDmInvestigateClick(); });
    ToolsRunRegisterStep("dmreduce", [](const QStringList &AArgs) {
        TfrmQelMigration &mig = Mig();
        mig.cmbDmReduce->setCurrentText(AArgs.join(u' '));
        mig.btnDmReduceClick();
    });
    ToolsRunRegisterStep("dmtransfer", [](const QStringList &) { Mig().btnDmTransferClick(); });
    ToolsRunRegisterStep("dmgrid", [](const QStringList &) { PrintDataGrid(); });
    ToolsRunRegisterStep("dmcompare", DmCompare);
    ToolsRunRegisterStep("admignore", [](const QStringList &AArgs) {
        SetBox(Mig().cbAdmIgnoreHist, AArgs, QStringLiteral("admignore"));
    });
    ToolsRunRegisterStep("admtables", [](const QStringList &) {
        Mig().btnAdmTableClick();
        ToolsRunPrintLines(Mig().memAdbTables->toPlainText().split(u'\n'));
    });
    ToolsRunRegisterStep("admrun", [](const QStringList &AArgs) {
        TfrmQelMigration &mig = Mig();
        mig.memAdbTables->setPlainText(AArgs.join(u' '));
        // The log is printed on failure as well, as it holds what was written before the error.
        // The same exception then goes on, so the step still counts as failed.
        try {
            mig.btnAdmExecuteClick();
        } catch (...) {
            ToolsRunPrintLines(mig.memAdbLog->toPlainText().split(u'\n'));
            throw;
        }
        ToolsRunPrintLines(mig.memAdbLog->toPlainText().split(u'\n'));
    });
}
