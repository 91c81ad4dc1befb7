// This file contains TQelHistory, what the record history window does
// besides showing itself: its own root interpreter, the stored code item it
// runs ("_history_grid" for value lists and grids, "_history_memo" for
// memos) and the answers to the interpreter's need-info questions: the
// history statement of the record selected in the segment, its connection,
// table and memo field, and the fields the history grid hides.
//
// The window (a widget of the page engine) makes one TQelHistory, hands it
// the panel the scripts build their display in and frees it before that
// panel. The segment is seen through IQelHistorySegment, so the data layer
// knows no widget.
//
//   record found by segment type (S the segment, (c, r) the selected cell):
//   | value list | table S.DataTable[q], q the cell's data source (0 without |
//   |            | a cell); key GetVlCellIndexFieldName(q); value by that key |
//   | memo       | data_memo / data_memo_id with S.DataKeyValue, or the cell  |
//   |            | it follows (in a value list or a grid)                      |
//   | grid       | data source of column c; value and key (its Y field name)   |
//   |            | from the first column named like the key                    |
//   | xgrid      | as grids for data source q > 0; for q = 0 the key column is |
//   |            | looked for back from c inside c's xgrid group               |
//   | xxgrid     | data source 0 only, back from c inside both groups          |
#pragma once

#include "uQelDataServices.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class TQelInterpreter;

class TQelHistory {
public:
    explicit TQelHistory(IQelHistorySegment &ASegment); // not owned
    ~TQelHistory();
    TQelHistory(const TQelHistory &) = delete;
    TQelHistory &operator=(const TQelHistory &) = delete;

    // Makes the root interpreter "I" + the process-wide count of history
    // interpreters (kind itSrvProc, every module), its code straight from
    // the command table and its log discarded; APanel (not owned) is its
    // parent panel.
    void CreateInter(QWidget *APanel);
    // Fills the no-show list and runs the stored code item of the segment
    // type (a grid without a selection first selects column 0, row 0).
    // Errors of the script propagate.
    void ShowHistory();

    TQelInterpreter *Inter() const { return FInter.get(); } // owned

    // The need-info answer for a lower-cased name (empty for any other).
    QString NeedInfo(const QString &AName, const QString &AParam);
    // "histsql": the statement listing the history of the selected record;
    // empty when no table or key is found. Remembers the connection.
    QString GetHistSql();
    // "histcon": the connection found by the last "histsql", else that of
    // data source 0, else "default".
    QString GetHistCon() const;
    QString GetHistTable() const;
    QString GetHistMemoField() const;
    const QStringList &NoShowList() const { return FNoShowList; }

private:
    struct TRecord {
        QString Table;
        QString Key;
        QString Value;
        QString Con;
    };
    bool SelectedCell(int &ACol, int &ARow) const;
    // Raises when the selected record's table has no history table.
    void RequireHistoryTable() const;
    bool FindRecord(TRecord &ARecord) const;
    void FindValueListRecord(TRecord &ARecord) const;
    void FindMemoRecord(TRecord &ARecord) const;
    void FindGridRecord(TRecord &ARecord) const;
    void FindXGridRecord(TRecord &ARecord, bool AXX) const;
    void TakeKeyColumn(int ARow, TRecord &ARecord) const;
    void InterNeedCode(const QString &AName, QStringList &ACode);
    void InterLog(const QString &ALogType, const QString &ALogText);

    IQelHistorySegment &FSegment; // not owned
    std::unique_ptr<TQelInterpreter> FInter;
    QStringList FNoShowList;
    QString FQelConName;
};
