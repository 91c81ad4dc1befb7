// This file contains TfrmSqlExec, the statement page "SQL Exec" of the code
// editor and of the migration window: two statement memos with "Execute"
// and "GUID", and a tool column of generator buttons that turn a table
// definition in the upper memo into DDL for the host's database type.
//
//   +------------------------------------------------------+------------+
//   | [Execute] [GUID] Result  [ ] Only selected            | [x]Expedite|
//   | memSqlExec1                                          | [x]Replace |
//   |=================== splitter =========================| [Create T.]|
//   | [Execute] Result [GUID]                              | [History T]|
//   | memSqlExec2                                          | ...        |
//   +------------------------------------------------------+------------+
//
// The host says how the page behaves (TQelSqlExecHost): its connection,
// the geometry of the generator buttons, the defaults of its boxes and
// whether the script command asks first.  It calls CreateSqlExecButtons
// with its database type: the code editor once at its first show, the
// migration window at each choice of its target.
#pragma once

#include "udataHistSql.h"

#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// What differs between the two hosts of the page.
struct TQelSqlExecHost {
    QString ConName;        // the connection the statements run on
    bool Migration = false; // handed to the generator's script runner
    int ButtonHeight = 24;  // generator buttons: 105 wide, x = 8
    int ButtonStep = 30;    // y = ButtonStep * place + ButtonTop
    int ButtonTop = 34;
    bool Expedite = true;         // "Expedite" ticked at start
    bool AskBeforeScript = false; // the script command asks "Script Execution"
    double MemoFontSize = 0;      // 0: the memos keep their font

    // The code editor's page: "default", 105 x 24 at y = 30i + 34, both
    // boxes ticked.
    static TQelSqlExecHost CodeEditor();
    // The migration window's page: "migration", 105 x 26 at y = 34p + 38,
    // "Expedite" unticked, memo font 15, the script question.
    static TQelSqlExecHost MigrationWindow();
};

// Whether a generated text begins with a drop of a table, which "Expedite"
// never runs: its first 20 characters, lower-cased and trimmed, start with
// "drop table" or "drop  table" ("drop   table" does not).
bool QelStartsWithDropTable(const QString &AText);

class TfrmSqlExec : public QWidget {
public:
    TfrmSqlExec(QWidget *AOwner, const TQelSqlExecHost &AHost);
    ~TfrmSqlExec() override;

    QWidget *Desk() const { return pnlDesk; } // the panel a host takes
    const TQelSqlExecHost &Host() const { return FHost; }
    // Replaces the generator buttons by those of the database type ADriver
    // (lower-cased driver name); an unknown type gets none.
    void CreateSqlExecButtons(const QString &ADriver);
    int SqlExecButtonCount() const { return int(FSqlExecButttonList.size()); }
    QPushButton *SqlExecButton(int AIndex) const { return FSqlExecButttonList[size_t(AIndex)]; }
    // The upper memo's statement: its selection with "Only selected", else
    // its whole text.
    QString GetExecSql() const;
    void SetFontSize(double ASize);

    // The handlers (raise their errors): AUpper names the memo's button.
    void btnSqlExec1Click(bool AUpper);
    void btnSqlGuid1Click(bool AUpper);
    void SqlExecButtonClick(TDataHistCmdIx ACommand);

    QWidget *pnlDesk;
    QPlainTextEdit *memSqlExec1;
    QPushButton *btnSqlExec1;
    QPushButton *btnSqlGuid1;
    QLabel *lblSqlExec1;
    QCheckBox *cbExecOnly;
    QPlainTextEdit *memSqlExec2;
    QPushButton *btnSqlExec2;
    QLabel *lblSqlExec2;
    QPushButton *btnSqlGuid2;
    QWidget *pnlSqlExecTools;
    QCheckBox *cbSqlExpedite;
    QCheckBox *cbSqlReplaceColumnNames;

private:
    QWidget *BuildMemo(QWidget *AParent, bool AUpper);
    void BuildTools(QWidget *AParent);
    void Execute(bool AUpper);

    TQelSqlExecHost FHost;
    QString FDriver;
    std::vector<QPushButton *> FSqlExecButttonList; // owned by pnlSqlExecTools
    bool FRunning = false;
};
