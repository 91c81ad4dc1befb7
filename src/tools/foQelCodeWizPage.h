// This file contains TfrmWizPage, the code editor's "SimpleGrid Wizard"
// page: a statement taken step by step to grid, value-list, CSV and
// spreadsheet code, or handed on to the grid and value-list wizards.
//
//   +- tcWizard (its tabs hidden: the steps' buttons move between them) -+
//   | SQL:    SQL Prepare                                      Restart   |
//   |         memWizSql                                                  |
//   | Params: SQL Open   DB Connection cmbWizCon               Restart   |
//   |         sgWizParams (Parameter, Value)                             |
//   | Data:   Config                                           Restart   |
//   |         sgWizData (the sample rows, read-only)                     |
//   | Config: Create Grid  Create VL  Grid Wizard  VL Wizard             |
//   |         Create CSV edtWizCsvSep  Create XLSX             Restart   |
//   |         sgWizConfig (A, Fieldname, Caption, ..., R, Data)          |
//   | Code:   (Text is already copied to clipboard.)           Restart   |
//   |         memWizCode                                                 |
//   | Grid Wizard, VL Wizard: the panel of TfrmWizGridWiz / TfrmWizVlWiz |
//   +--------------------------------------------------------------------+
//
// The page needs nothing of the editor: the editor places it among its
// pages, fills the connection box at its own first show and goes back to
// the "SQL" step at every show.
#pragma once

#include "uQelWizardCode.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class TfrmWizGridWiz;
class TfrmWizVlWiz;

class TfrmWizPage : public QWidget {
public:
    explicit TfrmWizPage(QWidget *AParent = nullptr);
    ~TfrmWizPage() override;

    // The connection chosen in "DB Connection", "default" when none is
    // chosen or its name is empty.
    QString GetWizConName() const;
    // The connection box filled with the data module's connections, the
    // first chosen (the editor's first show).
    void PrepareWizardPage();
    void btnWizSqlPrepareClick();
    // Runs the statement without its "{...}" parts for at most 42 sample
    // rows; an error raises and leaves the sample grid without rows.
    void btnWizOpenClick();
    void btnWizConfigClick();
    void btnWizCreateGridClick();
    void btnWizCreateVLClick();
    void btnWizCreateCsvClick();
    void btnWizCreateXlsClick();
    void btnWizWizardGridClick();
    void btnWizWizardVlClick();
    // Back to the "SQL" step (also the editor's every show).
    void btnWizRestartClick();
    // The grids as the generators read them.
    TQelWizConfig WizConfig() const;
    std::vector<TQelGenParam> WizParams() const;
    const QString &WizSql() const { return FWizSql; }
    // The grid wizard, made at the first "Grid Wizard" (none before).
    TfrmWizGridWiz *GridWizard() const { return FGridWiz.get(); }
    // The value-list wizard, made at the first "VL Wizard" (none before).
    TfrmWizVlWiz *VlWizard() const { return FVlWiz.get(); }

    QTabWidget *tcWizard = nullptr;
    QPlainTextEdit *memWizSql = nullptr;
    QTableWidget *sgWizParams = nullptr;
    QComboBox *cmbWizCon = nullptr;
    QTableWidget *sgWizData = nullptr;
    QTableWidget *sgWizConfig = nullptr;
    QLineEdit *edtWizCsvSep = nullptr;
    QPlainTextEdit *memWizCode = nullptr;
    QWidget *tabWizGridWiz = nullptr;
    QWidget *tabWizVlWiz = nullptr;

private:
    void FormCreate();
    // A step's page in tcWizard: the bar with AControls (and "Restart"
    // with ARestart) above ABody (none: the bar alone).
    QWidget *WizardStep(const QString &ACaption, QWidget *ABody,
                        const std::vector<QWidget *> &AControls, bool ARestart);
    void ShowWizardStep(const QString &ACaption);
    // AText in the "Code" step and on the clipboard, that step shown.
    void ShowGeneratedCode(const QString &AText);

    QString FWizSql;
    std::unique_ptr<TfrmWizGridWiz> FGridWiz;
    std::unique_ptr<TfrmWizVlWiz> FVlWiz;
};
