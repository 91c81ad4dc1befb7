// This file contains TfrmSqlEditor, the select builder: a frame whose desk
// panel the code editor takes into its page "SQL Select".  It lists the
// tables of a connection, shows the fields of the selected table (type,
// size, first-row value), lets the developer tick fields and writes
// statement text into its memo: a limited "select *", the ticked columns
// at the caret, inner and left joins; "Open" runs the memo into a grid.
//
//   +----------------+-----------------------------------------------------+
//   | [cmbDatabase]  | [Open] [42] 0,000  [Select] [Add] [Inner] [Left]     |
//   | lbTables   [R] | Table Alias [edtAlias]  [All] [None]                 |
//   |                | sgFields: check | FieldName | Type | Length | Data   |
//   |                | memSql                                               |
//   |                | sgSelect                                             |
//   +----------------+-----------------------------------------------------+
//
// The host calls Init at its first show and SetFontSize when its code font
// size changes.  The handlers raise their errors; the widgets' signals go
// through the tools' event guard.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TQelSimpleGridWidget;

class TfrmSqlEditor : public QWidget {
public:
    explicit TfrmSqlEditor(QWidget *AOwner);
    ~TfrmSqlEditor() override;

    QWidget *Desk() const { return pnlDesk; } // the panel a host takes
    void Init();
    bool HasInit() const { return FHasInit; }
    void SetFontSize(double ASize);

    // The handlers (raise their errors).
    void cmbDatabaseChange();
    void btnTablesRefreshClick();
    void lbTablesChange();
    // A click in the field grid: column 0 toggles the row's tick.
    void sgFieldsCellClick(int ACol, int ARow);
    // "All" (true) and "None" (false).
    void btnNoneClick(bool AAll);
    void btnSelectClick();
    void btnAddClick();
    // "Inner join" (true) and "Left join" (false).
    void btnInnerClick(bool AInner);
    void btnSelectOpen2Click();

    // The column list of the ticked fields: "*" without one; each with the
    // alias and "." before it when the alias, trimmed, is not empty.
    QString GetSelectedColumns() const;
    const QString &ConName() const { return FConName; }
    const QString &TableName() const { return FTableName; }

    QWidget *pnlDesk;
    QComboBox *cmbDatabase;
    QListWidget *lbTables;
    QPushButton *btnTablesRefresh;
    QPushButton *btnSelectOpen2;
    QComboBox *cmbSelect2;
    QLabel *lblSelectOpen2;
    QPushButton *btnSelect;
    QPushButton *btnAdd;
    QPushButton *btnInner;
    QPushButton *btnLeft;
    QLineEdit *edtAlias;
    QPushButton *btnAll;
    QPushButton *btnNone;
    TQelSimpleGridWidget *sgFields;
    QPlainTextEdit *memSql;
    TQelSimpleGridWidget *sgSelect;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void BuildTables(QWidget *AParent);
    void BuildBuilder(QWidget *AParent);
    void Connect();
    void FillTables();
    void FillFields(class TQelDataset &AData);
    int RowLimit() const;

    QString FConName;
    QString FTableName;
    bool FHasInit = false;
    QWidget *FFieldsViewport = nullptr; // the field grid's viewport, watched for clicks
    bool lbTablesChangeLock = false;    // a table selection is being processed
    bool FRunning = false;
};
