// The steps of the value-list wizard, on the code steps' editor window (its
// "SimpleGrid Wizard" page prepared as for the "wiz" steps).
//
//   vw start               "VL Wizard" on the Config page
//   vw set NAME VALUE | vw click NAME | vw list NAME | vw grid
//   vw tab VL|Cell|Code    the tab chosen (chosen again: its click runs)
//   vw cell COL ROW        a click on the preview's cell (both from 1);
//                          prints lblColumn, lblRow, "f:" + the field name
//                          edit and "c:" + the caption edit, each followed
//                          by ":on" or ":off" as it is enabled
//   vw sg ROW COL TEXT     a cell of sgColumns typed and its editing done
//                          (ROW from 1, COL 1 "Width" or 2 "Stretch")
//   vw sgcur ROW COL       the table's current cell (ROW from 1, 0 for
//                          none; COL 0 to 2)
#include "foQelCodeWizPage.h"
#include "foQelCodeWizVlWiz.h"
#include "uQelError.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uToolsRunSteps.h"
#include "uToolsRunWizardControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

namespace {

const QString CStep = QStringLiteral("vw");

TfrmWizVlWiz &Wizard()
{
    TfrmWizVlWiz *wizard = ToolsRunWizardPage().VlWizard();
    if (!wizard)
        throw EQelError(QStringLiteral("vw: no value-list wizard before \"vw start\""));
    return *wizard;
}

void Tab(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("vw tab"), AArgs, 2);
    TfrmWizVlWiz &wizard = Wizard();
    QTabWidget *tabs = wizard.tcWizVlWiz;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) != AArgs.at(1))
            continue;
        if (tabs->currentIndex() != i)
            tabs->setCurrentIndex(i);
        else if (i == 0)
            wizard.tabVLClick();
        else if (i == 2)
            wizard.tabCodeClick();
        return;
    }
    throw EQelError(QStringLiteral("vw tab: VL, Cell or Code"));
}

QString Enabled(const QString &APrefix, const QLineEdit *AEdit)
{
    return APrefix + AEdit->text() +
           (AEdit->isEnabled() ? QStringLiteral(":on") : QStringLiteral(":off"));
}

// The preview's cell selected and its selection reported, as a click does.
void Cell(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("vw cell"), AArgs, 3);
    TfrmWizVlWiz &wizard = Wizard();
    TQelSimpleGrid *grid = wizard.Grid();
    auto *widget = grid && grid->Parents.Segment
                       ? dynamic_cast<TQelSimpleGridWidget *>(grid->Parents.Segment->Grid())
                       : nullptr;
    if (!widget)
        throw EQelError(QStringLiteral("vw cell: no preview grid"));
    const int col = ToolsRunNumber(QStringLiteral("vw cell"), AArgs.at(1)) - 1;
    const int row = ToolsRunNumber(QStringLiteral("vw cell"), AArgs.at(2)) - 1;
    if (col < 0 || col >= grid->Columns().Count() || row < 0 ||
        row >= grid->RowCount(rtDisplayData))
        throw EQelError(QStringLiteral("vw cell: no cell"));
    widget->SetSelectionDirect(col, row);
    widget->RaiseSelectCell();
    ToolsRunPrintLine({wizard.lblColumn->text(), wizard.lblRow->text(),
                       Enabled(QStringLiteral("f:"), wizard.edtCellFieldName),
                       Enabled(QStringLiteral("c:"), wizard.edtCellCaption)});
}

void Sg(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("vw sg"), AArgs, 4);
    QTableWidget *table = Wizard().sgColumns;
    const int row = ToolsRunNumber(QStringLiteral("vw sg"), AArgs.at(1)) - 1;
    const int col = ToolsRunNumber(QStringLiteral("vw sg"), AArgs.at(2));
    QTableWidgetItem *item = table->item(row, col);
    if (!item || !(item->flags() & Qt::ItemIsEditable))
        throw EQelError(QStringLiteral("vw sg: no such cell"));
    table->setCurrentCell(row, col);
    item->setText(AArgs.at(3));
}

void SgCur(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("vw sgcur"), AArgs, 3);
    const int row = ToolsRunNumber(QStringLiteral("vw sgcur"), AArgs.at(1)) - 1;
    const int col = ToolsRunNumber(QStringLiteral("vw sgcur"), AArgs.at(2));
    Wizard().sgColumns->setCurrentCell(row, row < 0 ? -1 : col);
}

void Vw(const QStringList &AArgs)
{
    ToolsRunNeedArgs(CStep, AArgs, 1);
    const QString what = AArgs.at(0);
    if (what == u"start") {
        ToolsRunWizardPage().btnWizWizardVlClick();
    } else if (what == u"set") {
        ToolsRunWizSet(*Wizard().pnlMain, CStep, AArgs);
    } else if (what == u"click") {
        ToolsRunWizClick(*Wizard().pnlMain, CStep, AArgs);
    } else if (what == u"tab") {
        Tab(AArgs);
    } else if (what == u"list") {
        ToolsRunWizList(*Wizard().pnlMain, CStep, AArgs);
    } else if (what == u"grid") {
        ToolsRunWizPrintGrid(Wizard().Grid(), CStep);
    } else if (what == u"cell") {
        Cell(AArgs);
    } else if (what == u"sg") {
        Sg(AArgs);
    } else if (what == u"sgcur") {
        SgCur(AArgs);
    } else {
        throw EQelError(QStringLiteral("vw: unknown ") + what);
    }
}

} // namespace

void ToolsRunRegisterVlWizardSteps()
{
    ToolsRunRegisterStep(CStep, Vw);
}
