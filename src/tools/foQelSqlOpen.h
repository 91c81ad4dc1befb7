// This file contains TfrmSqlOpen, the SQL runner: a frame whose desk panel
// a host (the code editor three times, the migration window once) takes
// into one of its pages.  Each instance has its own connection, table list
// and history.
//
//   +-------------------------------------------------------------------+
//   | [cmbDatabase] [Open] [cmbSelect] 0,000  [#sql] [log#] [SQL from H.] |
//   | memSql                                                            |
//   +----------------------+--------------------------------------------+
//   | edtSelect      [R]   | Select | Result Fields | SQL History |      |
//   | lbSelect             | Table Data | Table Fields                   |
//   +----------------------+--------------------------------------------+
//
// The host creates the frame with itself as parent, moves Desk() into its
// page, calls Init once before use (the migration window again after each
// choice of its target) and SetFontSize when its code font size changes.
// The handlers raise their errors; the widgets' signals go through the
// tools' event guard.  While a run processes pending messages its buttons
// are disabled, so no second run starts inside the first.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TQelSimpleGridWidget;

// One history entry: the statement as run and the connection of its first run.
struct THistItem {
    QString FSql;
    QString FCon;
};

class TfrmSqlOpen : public QWidget {
public:
    explicit TfrmSqlOpen(QWidget *AOwner);
    ~TfrmSqlOpen() override;

    QWidget *Desk() const { return pnlDesk; } // the panel a host takes
    void Init();
    void SetFontSize(double ASize);

    // The handlers (raise their errors).
    void btnOpenClick();
    void cmbDatabaseChange();
    void edtSelectChange();
    void lbSelectDblClick();
    void lbSelectChange();
    void lbHistChange();
    void btnSqlHistClick();
    void btnFieldsClick();
    void btnResultFieldsClick();
    void btnSqlSqlClick();
    void btnSqlLogClick();

    const QString &ConName() const { return FConName; }
    const QStringList &Tables() const { return FTables; }
    int HistoryCount() const { return int(FHistory.size()); }
    const THistItem &HistoryItem(int AIndex) const { return *FHistory[size_t(AIndex)]; }
    // The history line's caption: "hh:mm:ss - connection".
    QString HistoryCaption(int AIndex) const;

    QWidget *pnlDesk;
    QComboBox *cmbDatabase;
    QPushButton *btnOpen;
    QComboBox *cmbSelect;
    QLabel *lblSelectOpen2;
    QPlainTextEdit *memSql;
    QPushButton *btnSqlSql;
    QPushButton *btnSqlLog;
    QPushButton *btnSqlHist;
    QLineEdit *edtSelect;
    QPushButton *btnTablesRefresh;
    QListWidget *lbSelect;
    QTabWidget *TabControl1;
    QWidget *tabSelect, *tabResultFields, *tabHistory, *tabData, *tabFields;
    TQelSimpleGridWidget *sgSelect;
    QPushButton *btnResultFields;
    QCheckBox *cbResultFields;
    QLineEdit *edtResultFields;
    QPlainTextEdit *memResultFields;
    QListWidget *lbHist;
    QPlainTextEdit *memHist;
    TQelSimpleGridWidget *sgData;
    QPushButton *btnFields;
    QLineEdit *edtFields;
    QCheckBox *cbFields;
    QPlainTextEdit *memFields;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void BuildTop(QWidget *AParent);
    void BuildTables(QWidget *AParent);
    void BuildPages();
    void Connect();
    void RunStatement();
    void AddHistory(const QString &ASql);
    void SetRunning(bool ARunning);
    QString SelectedTable() const;
    int RowLimit() const;
    static void MakeList(QLineEdit *APrefix, QPlainTextEdit *AMemo, QCheckBox *APaste);

    QString FConName;
    QStringList FTables;
    // The history, most recent first; lbHist shows one line per entry.
    std::vector<std::unique_ptr<THistItem>> FHistory;
    bool FRunning = false;
};
