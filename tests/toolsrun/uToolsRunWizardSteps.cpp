// The steps of the code editor's "SimpleGrid Wizard" page and its grid
// wizard, on the code steps' editor window.  The first "wiz" or "gw" step
// prepares the page as the editor's first show does.
//
//   wiz sql TEXT           the memo, "SQL Prepare"; the parameter rows
//   wiz param ROW VALUE    a parameter's value (ROW from 1)
//   wiz con NAME           the connection ("" chooses none)
//   wiz open               "SQL Open", then as "wiz data"
//   wiz data               the sample grid: captions, then a line per row
//   wiz config             "Config": captions, then a line per row
//   wiz cell ROW COL TEXT  a configuration cell (ROW from 1, COL 0 to 9)
//   wiz create grid|vl|csv|xlsx [SEP]
//   wiz restart | wiz page
//   gw start | gw set NAME VALUE | gw click NAME | gw tab Grid|Column|Code
//   gw list NAME | gw grid
//
// The value-list wizard's steps ("vw") are in uToolsRunVlWizardSteps.cpp.
//
// "gw set" changes a control as a user would: a combo box's entry is also
// chosen (activated) when it was shown already.
#include "foQelCodeWizGridWiz.h"
#include "foQelCodeWizPage.h"
#include "uQelError.h"
#include "uQelSgCell.h"
#include "uQelSimpleGrid.h"
#include "uToolsRunSteps.h"
#include "uToolsRunWizardControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

TfrmWizPage &Page()
{
    return ToolsRunWizardPage();
}

int Number(const QString &AStep, const QString &AText)
{
    return ToolsRunNumber(AStep, AText);
}

void PrintTable(const QTableWidget *AGrid)
{
    QStringList captions;
    for (int col = 0; col < AGrid->columnCount(); ++col) {
        const QTableWidgetItem *header = AGrid->horizontalHeaderItem(col);
        captions << (header ? header->text() : QString());
    }
    ToolsRunPrintLine(captions);
}

void PrintData()
{
    const QTableWidget *grid = Page().sgWizData;
    PrintTable(grid);
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid->columnCount(); ++col)
            cells << (grid->item(row, col) ? grid->item(row, col)->text() : QString());
        ToolsRunPrintLine(cells);
    }
}

void PrintConfig()
{
    PrintTable(Page().sgWizConfig);
    for (const TQelWizConfigRow &row : Page().WizConfig())
        ToolsRunPrintLine(row);
}

void SetConfigCell(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("wiz cell"), AArgs, 4);
    QTableWidget *grid = Page().sgWizConfig;
    const int row = Number(QStringLiteral("wiz cell"), AArgs.at(1)) - 1;
    const int col = Number(QStringLiteral("wiz cell"), AArgs.at(2));
    QTableWidgetItem *item = grid->item(row, col);
    if (!item)
        throw EQelError(QStringLiteral("wiz cell: no cell"));
    if (col == wcUse || col == wcReadOnly) {
        if (!(item->flags() & Qt::ItemIsUserCheckable))
            throw EQelError(QStringLiteral("wiz cell: read-only"));
        item->setCheckState(AArgs.at(3) == u"True" ? Qt::Checked : Qt::Unchecked);
        return;
    }
    if (!(item->flags() & Qt::ItemIsEditable))
        throw EQelError(QStringLiteral("wiz cell: read-only"));
    item->setText(AArgs.at(3));
}

void Create(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("wiz create"), AArgs, 2);
    TfrmWizPage &code = Page();
    const QString kind = AArgs.at(1);
    if (kind == u"grid") {
        code.btnWizCreateGridClick();
    } else if (kind == u"vl") {
        code.btnWizCreateVLClick();
    } else if (kind == u"csv") {
        if (AArgs.size() > 2)
            code.edtWizCsvSep->setText(AArgs.at(2));
        code.btnWizCreateCsvClick();
    } else if (kind == u"xlsx") {
        code.btnWizCreateXlsClick();
    } else {
        throw EQelError(QStringLiteral("wiz create: grid, vl, csv or xlsx"));
    }
}

void Wiz(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("wiz"), AArgs, 1);
    TfrmWizPage &code = Page();
    const QString what = AArgs.at(0);
    if (what == u"sql") {
        ToolsRunNeedArgs(QStringLiteral("wiz sql"), AArgs, 2);
        code.memWizSql->setPlainText(AArgs.at(1));
        code.btnWizSqlPrepareClick();
        for (const TQelGenParam &param : code.WizParams())
            ToolsRunPrintLine({param.Name, param.Value});
    } else if (what == u"param") {
        ToolsRunNeedArgs(QStringLiteral("wiz param"), AArgs, 3);
        QTableWidgetItem *item = code.sgWizParams->item(Number("wiz param", AArgs.at(1)) - 1, 1);
        if (!item)
            throw EQelError(QStringLiteral("wiz param: no row ") + AArgs.at(1));
        item->setText(AArgs.at(2));
    } else if (what == u"con") {
        ToolsRunNeedArgs(QStringLiteral("wiz con"), AArgs, 2);
        const int index = AArgs.at(1).isEmpty() ? -1 : code.cmbWizCon->findText(AArgs.at(1));
        if (index < 0 && !AArgs.at(1).isEmpty())
            throw EQelError(QStringLiteral("wiz con: no entry ") + AArgs.at(1));
        code.cmbWizCon->setCurrentIndex(index);
    } else if (what == u"open") {
        code.btnWizOpenClick();
        PrintData();
    } else if (what == u"data") {
        PrintData();
    } else if (what == u"config") {
        code.btnWizConfigClick();
        PrintConfig();
    } else if (what == u"cell") {
        SetConfigCell(AArgs);
    } else if (what == u"create") {
        Create(AArgs);
    } else if (what == u"restart") {
        code.btnWizRestartClick();
    } else if (what == u"page") {
        ToolsRunPrint(code.tcWizard->tabText(code.tcWizard->currentIndex()));
    } else {
        throw EQelError(QStringLiteral("wiz: unknown ") + what);
    }
}

TfrmWizGridWiz &Wizard()
{
    TfrmWizGridWiz *wizard = Page().GridWizard();
    if (!wizard)
        throw EQelError(QStringLiteral("gw: no grid wizard before \"gw start\""));
    return *wizard;
}

void Tab(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("gw tab"), AArgs, 2);
    TfrmWizGridWiz &wizard = Wizard();
    QTabWidget *tabs = wizard.tcWizGridWiz;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) != AArgs.at(1))
            continue;
        if (tabs->currentIndex() != i) {
            tabs->setCurrentIndex(i);
        } else if (i == 1) {
            wizard.tabColumnClick();
        } else if (i == 2) {
            wizard.tabCodeClick();
        }
        return;
    }
    throw EQelError(QStringLiteral("gw tab: Grid, Column or Code"));
}

void Gw(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("gw"), AArgs, 1);
    const QString what = AArgs.at(0);
    if (what == u"start") {
        Page().btnWizWizardGridClick();
    } else if (what == u"set") {
        ToolsRunWizSet(*Wizard().pnlMain, QStringLiteral("gw"), AArgs);
    } else if (what == u"click") {
        ToolsRunWizClick(*Wizard().pnlMain, QStringLiteral("gw"), AArgs);
    } else if (what == u"tab") {
        Tab(AArgs);
    } else if (what == u"list") {
        ToolsRunWizList(*Wizard().pnlMain, QStringLiteral("gw"), AArgs);
    } else if (what == u"grid") {
        ToolsRunWizPrintGrid(Wizard().Grid(), QStringLiteral("gw"));
    } else {
        throw EQelError(QStringLiteral("gw: unknown ") + what);
    }
}

} // namespace

void ToolsRunRegisterWizardSteps()
{
    ToolsRunRegisterStep(QStringLiteral("wiz"), Wiz);
    ToolsRunRegisterStep(QStringLiteral("gw"), Gw);
}
