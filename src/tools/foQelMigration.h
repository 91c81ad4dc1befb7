// This file contains TfrmQelMigration, the migration window: it moves code
// items and table rows from the default connection (the source) to a second
// database of the settings file (the target, connection "migration").
//
//   +------------------------------------------------------------------+
//   | SQL Select | SQL Exec | Data Migration | All Data Mig. | Code Mig.|
//   |  Code Migration: tvCode | Source | Dest | Code   [Insert/Update]  |
//   |  Data Migration: tables | statement, key, steps, progress, grid   |
//   |  All Data Migration: table list | log                            |
//   | [cmbDatabase]                                          [Close]   |
//   +------------------------------------------------------------------+
//
// Steps that need the target do nothing but say "No migration database
// chosen" while none is chosen.  While a data step runs, the page's buttons
// and the target choice are disabled; "Cancel" (or Escape) stops it after
// the current row, and closing the window cancels first.
#pragma once

#include "uQelCodeDiff.h"
#include "uQelDataMigration.h"
#include "uQelToolWindow.h"

#include <QElapsedTimer>
#include <QStringList>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class TCodeItemData;
class TfrmSqlExec;
class TfrmSqlOpen;
class TQelCodeTrees;
class TQelSimpleGridWidget;
class TQelTreeView;
class TQelTreeViewItem;

// The message of every step that needs a target while none is chosen.
inline const QString QelNoMigrationDb = QStringLiteral("No migration database chosen");

class TfrmQelMigration : public TfrmQelToolWindow {
    Q_OBJECT
public:
    explicit TfrmQelMigration(QWidget *AParent = nullptr);
    ~TfrmQelMigration() override;

    // Lists the targets and the source tables.
    void Init();
    void StartupInit() override { Init(); }
    // Init when not done, then shows the window modally (administrators only).
    void Execute();
    void OpenAt(const QString &AName) override;

    QString DriverName() const { return FDriver; }
    void SetDriverName(const QString &AValue) { FDriver = AValue; }
    // The settings number remembered by each entry of cmbDatabase.
    const std::vector<int> &TargetNumbers() const { return FTargetNumbers; }
    bool HasTarget() const;

    // --- handlers (raise their errors) ---------------------------------
    void cmbDatabaseChange();
    void LoadCodeTree();
    void CodeTreeChange();
    void LoadDestCode();
    void DiffCode();
    void btnCodeExecuteClick();
    void lbDataMigrationDblClick();
    void btnDmOpenClick();
    void btnDmInvestigateClick();
    void btnDmReduceClick();
    void btnDmTransferClick();
    void btnDmCompareClick();
    void btnAdmTableClick();
    void btnAdmExecuteClick();
    void timProgressTimer();
    void btnCancelClick() { FCancel = true; }
    bool Running() const { return FRunning; }

    const std::vector<TQelDiffRow> &CodeRows() const { return FCodeRows; }
    TQelDataMigration &DataMigration() { return FData; }
    TCodeItemData *SelectedData() const { return FSelectedData; }

    QTabWidget *pcMain;
    QComboBox *cmbDatabase;
    QPushButton *btnClose;
    QTimer *timProgress;
    // Code Migration
    QWidget *pnlCodeLeft;
    TQelTreeView *tvCode;
    QTableWidget *sgCode;
    QPushButton *btnCodeExecute;
    QCheckBox *cbCodeExecuteWeiter;
    QCheckBox *cbCodeParent;
    // Data Migration
    QListWidget *lbDataMigration;
    QPlainTextEdit *memDataMigration;
    QPushButton *btnDmOpen;
    QCheckBox *cbDmDetailed;
    QLineEdit *edtDmKey;
    QPushButton *btnDmInvestigate;
    QPushButton *btnDmTransfer;
    QComboBox *cmbDmReduce;
    QPushButton *btnDmReduce;
    QPushButton *btnDmCompare;
    QLineEdit *edtDmTableName;
    QProgressBar *pbDmProgress;
    QPushButton *btnDmCancel;
    TQelSimpleGridWidget *sgDataMigration;
    // All Data Migration
    QPlainTextEdit *memAdbTables;
    QPlainTextEdit *memAdbLog;
    QPushButton *btnAdmTable;
    QPushButton *btnAdmExecute;
    QCheckBox *cbAdmIgnoreHist;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void reject() override;

private:
    QWidget *BuildCodePage();
    QWidget *BuildDataPage();
    QWidget *BuildAllDataPage();
    void ShowDataGrid();
    void ShowModes();
    bool RequireTarget();
    void SelectNextNode();
    void SetRunning(bool ARunning);
    TQelDmProgress Progress();
    void AdmLog(const QString &ALine);
    void MigrateTable(const QString &ATable);

    std::unique_ptr<TQelCodeTrees> FTrees; // FNameList and FParentList of the code tree
    TQelTreeView *tvFavHidden;             // the trees' second tree, never shown
    TfrmSqlOpen *FQelSqlOpen1;             // owned by this window
    TfrmSqlExec *FSqlExec;                 // owned by this window
    bool FHasInit = false;
    QString FDriver;
    QString FMigrationTableName;
    std::vector<int> FTargetNumbers;
    TCodeItemData *FSelectedData = nullptr; // not owned
    QStringList FCodeSource, FCodeDest;
    QString FDestId, FDestParent;
    std::vector<TQelDiffRow> FCodeRows;
    TQelDataMigration FData;
    bool FRunning = false;
    bool FCancel = false;
    QElapsedTimer FRepaint;
};
