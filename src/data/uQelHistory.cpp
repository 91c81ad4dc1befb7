// This file contains the record history window's interpreter and answers
// (see uQelHistory.h).
#include "uQelHistory.h"

#include "dmMain.h"
#include "uQelDbCon.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"

namespace {

// History interpreters made in this process (names "I1", "I2", ...).
int GHistoryInterpreters = 0;

using enum TQelHistSegmentType;

// True for the three grid types alone; ShowHistory uses it to decide on hidden columns and a
// default selection, which value lists do not get.
bool IsGrid(TQelHistSegmentType AType)
{
    return AType == hstGrid || AType == hstXGrid || AType == hstXXGrid;
}

// The first column whose field name is AName (exactly); -1 without one.
int ColumnNamed(const IQelHistorySegment &ASegment, const QString &AName)
{
    // The comparison is case-sensitive and runs from column 0, so of two columns with the same
    // field name the left one wins.
    for (int c = 0; c < ASegment.ColumnCount(); ++c)
        if (ASegment.CellFieldName(c) == AName)
            return c;
    return -1;
}

// The record of a linked cell (ACol, ARow) in segment L.
void FindLinkedRecord(const IQelHistorySegment &L, int ACol, int ARow, QString &ATable,
                      QString &AKey, QString &AValue)
{
    // A value list needs column and row to find its data source, a grid the column alone. For any
    // other segment type the three results stay as the caller passed them.
    if (L.SegmentType() == hstValueList) {
        const int q = L.DataQIndex(ACol, ARow);
        ATable = L.DataTable(q);
        AKey = L.DataKey(q);
        AValue = L.GetVlCellText(AKey);
    } else if (L.SegmentType() == hstGrid) {
        const int q = L.CellDataQIndex(ACol);
        ATable = L.DataTable(q);
        AKey = L.DataKey(q);
        // The key's value is read from the linked row itself; when the grid has no column for the
        // key, AValue is left untouched.
        const int keyCol = ColumnNamed(L, AKey);
        if (keyCol >= 0)
            AValue = L.CellText(keyCol, ARow);
    }
}

} // namespace

TQelHistory::TQelHistory(IQelHistorySegment &ASegment) : FSegment(ASegment) {}

TQelHistory::~TQelHistory() = default;

// Must run before ShowHistory, which uses FInter without a test.
void TQelHistory::CreateInter(QWidget *APanel)
{
    // Raised before the name is built and never lowered, so the first interpreter is "I1" and no
    // number comes twice in one process.
    ++GHistoryInterpreters;
    // Drops what an earlier run left behind; a kept FQelConName would be handed out by GetHistCon
    // as the connection of the new record.
    FNoShowList.clear();
    FQelConName.clear();
    FInter = QelNewRootInterpreter(
        itSrvProc, QStringLiteral("I") + QString::number(GHistoryInterpreters),
        [this, APanel](TQelInterpreter &ARoot) {
            // The set-up works on ARoot because FInter is assigned only when QelNewRootInterpreter
            // returns. The handlers capture this, so they must not be called after this object is
            // gone.
            ARoot.OnNeedCommand = [this](TQelInterpreter *, const QString &AName,
                                         QStringList &ACode) { InterNeedCode(AName, ACode); };
            ARoot.OnNeedInfo = [this](TQelInterpreter *, const QString &AName,
                                      const QString &AParam,
                                      QString &AInfo) { AInfo = NeedInfo(AName, AParam); };
            ARoot.OnLog = [this](TQelInterpreter *, const QString &AType, const QString &AText) {
                InterLog(AType, AText);
            };
            ARoot.SetParentPanel(APanel);
        });
}

void TQelHistory::ShowHistory()
{
    const TQelHistSegmentType type = FSegment.SegmentType();
    // A memo needs neither a no-show list nor a selection, and it leaves before
    // RequireHistoryTable, so its script starts without that check.
    if (type == hstMemo) {
        FInter->Execute(QStringLiteral("_history_memo"), false);
        return;
    }
    if (type != hstValueList && !IsGrid(type))
        return;
    // Assigned, not appended, so a second call starts afresh and hidden columns do not pile up.
    // With "a" from the segment and a hidden column "b", the script's noshowlist is "a" and "b" on
    // two lines.
    FNoShowList = FSegment.HistoryNoShowFields();
    if (IsGrid(type)) {
        for (int c = 0; c < FSegment.ColumnCount(); ++c)
            if (!FSegment.CellVisible(c))
                FNoShowList << FSegment.CellFieldName(c);
        // One missing coordinate resets both: column 3 with row -1 becomes cell 0, 0. This has to
        // come before RequireHistoryTable, because the grid finders give no table without a
        // selected cell.
        if (FSegment.SelectedCol() < 0 || FSegment.SelectedRow() < 0) {
            FSegment.SetSelectedCol(0);
            FSegment.SetSelectedRow(0);
        }
    }
    // Raises EQelError to the caller before the script starts, so no empty grid is built.
    RequireHistoryTable();
    FInter->Execute(QStringLiteral("_history_grid"), false);
}

// A record whose table has no history table would show an empty window:
// the user is told instead.  A table that is not known, or a connection
// whose tables cannot be listed, is left to the script.
void TQelHistory::RequireHistoryTable() const
{
    TRecord record;
    if (!dataMain || !FindRecord(record) || record.Table.isEmpty())
        return;
    // The connection falls back in steps: the record's own, then that of data source 0, then
    // "default". Value list and memo records carry none of their own and begin at the second step.
    const QString conName = record.Con.isEmpty() ? FSegment.QelConName(0) : record.Con;
    const TQelDbCon *con =
        dataMain->GetQelDbCon(conName.isEmpty() ? QStringLiteral("default") : conName);
    if (!con)
        return;
    QStringList tables;
    // A failed listing proves nothing about the history table, so the error ends here and the
    // script goes on.
    try {
        dataMain->GetTables(con->Name(), tables);
    } catch (const EQelError &) {
        return;
    }
    const QString history = record.Table + con->HistExt;
    // An empty list counts as unknown, not as a missing table. With a HistExt of "_h", table
    // "orders" needs "orders_h", and "ORDERS_H" in the list satisfies it too.
    if (!tables.isEmpty() && !tables.contains(history, Qt::CaseInsensitive))
        throw EQelError(QStringLiteral("No history: the table ") + record.Table +
                        QStringLiteral(" has no history table ") + history);
}

// The code comes from the command table itself, not from the command
// cache: a missing item leaves the code empty and nothing runs.
void TQelHistory::InterNeedCode(const QString &AName, QStringList &ACode)
{
    ACode.clear();
    if (!dataMain || !dataMain->GetCommand(AName.toLower(), ACode))
        InterLog(QStringLiteral("E"), QStringLiteral("Kommando nicht gefunden: ") + AName);
}

// The window shows no log: every message is dropped (an "E" message still
// ends its script, by the interpreter's own rule).
void TQelHistory::InterLog(const QString & /*ALogType*/, const QString & /*ALogText*/) {}

QString TQelHistory::NeedInfo(const QString &AName, const QString &AParam)
{
    // Names are matched in lower case, so a script may write them in any case. An unknown name
    // ends as an empty text, not as an error.
    const QString name = AName.toLower();
    if (name == u"histsql")
        return GetHistSql();
    if (name == u"histcon")
        return GetHistCon();
    if (name == u"histtable")
        return GetHistTable();
    if (name == u"histmemofield")
        return GetHistMemoField();
    if (name == u"noshowlist")
        return FNoShowList.join(QStringLiteral("\r\n"));
    // The names below read the data module directly, so without it they answer with an empty text.
    if (!dataMain)
        return QString();
    if (name == u"usrid")
        return dataMain->UserGuid();
    if (name == u"rightusrid")
        return dataMain->RightUserId;
    if (name == u"root")
        return dataMain->Root();
    if (name == u"usrroot")
        return dataMain->UserRoot();
    // AParam is the key inside the fixed section "Userdata"; a missing ini object and a missing
    // key both give an empty text.
    if (name == u"usrini")
        return dataMain->UserIni()
                   ? dataMain->UserIni()->ReadString(QStringLiteral("Userdata"), AParam, QString())
                   : QString();
    if (name == u"ini")
        return dataMain->Ini()
                   ? dataMain->Ini()->ReadString(QStringLiteral("Data"), AParam, QString())
                   : QString();
    return QString();
}

// Both results are filled even when it returns false and may then be negative, so callers must
// test the result before using them as indexes.
bool TQelHistory::SelectedCell(int &ACol, int &ARow) const
{
    ACol = FSegment.SelectedCol();
    ARow = FSegment.SelectedRow();
    return ACol >= 0 && ARow >= 0;
}

void TQelHistory::FindValueListRecord(TRecord &ARecord) const
{
    int col, row;
    // Without a selected cell the record comes from data source 0, so a value list still yields a
    // table and key.
    const int q = SelectedCell(col, row) ? FSegment.DataQIndex(col, row) : 0;
    ARecord.Table = FSegment.DataTable(q);
    ARecord.Key = FSegment.GetVlCellIndexFieldName(q);
    ARecord.Value = FSegment.GetVlCellText(ARecord.Key);
}

void TQelHistory::FindMemoRecord(TRecord &ARecord) const
{
    IQelHistorySegment *linked = nullptr;
    int col = -1, row = -1;
    // A memo that shows a linked cell takes its record from that cell's segment; only an unlinked
    // one asks the data module for table and key and its own segment for the value.
    if (FSegment.LinkedCell(linked, col, row) && linked) {
        FindLinkedRecord(*linked, col, row, ARecord.Table, ARecord.Key, ARecord.Value);
        return;
    }
    if (dataMain)
        dataMain->GetDataMemoHistTable(ARecord.Table, ARecord.Key);
    ARecord.Value = FSegment.DataKeyValue();
}

void TQelHistory::FindGridRecord(TRecord &ARecord) const
{
    // Set ahead of the selection test, so without a selected cell the key is known but the table
    // stays empty, and GetHistSql then builds no statement.
    ARecord.Key = FSegment.DataKey(0);
    int col, row;
    if (!SelectedCell(col, row))
        return;
    const int q = FSegment.CellDataQIndex(col);
    ARecord.Table = FSegment.DataTable(q);
    ARecord.Key = FSegment.DataKey(q);
    ARecord.Con = FSegment.QelConName(q);
    // Comes last because it looks the column up by the key set above and may then replace that
    // key.
    TakeKeyColumn(row, ARecord);
}

// The value from the first column named like the key, in the row; the key
// becomes that column's Y field name.
void TQelHistory::TakeKeyColumn(int ARow, TRecord &ARecord) const
{
    const int keyCol = ColumnNamed(FSegment, ARecord.Key);
    if (keyCol < 0)
        return;
    ARecord.Value = FSegment.CellText(keyCol, ARow);
    ARecord.Key = FSegment.CellYFieldName(keyCol);
}

// Data source 0 of an xgrid (and every xxgrid record): the key column is
// looked for from the selected column back to the first, inside the
// selected column's group (and, for xxgrids, its inner group).
void TQelHistory::FindXGridRecord(TRecord &ARecord, bool AXX) const
{
    int col, row;
    if (!SelectedCell(col, row))
        return;
    const int q = FSegment.CellDataQIndex(col);
    // In an xgrid, a column of another data source is read like a plain grid column. An xxgrid
    // gives no record for it.
    if (q != 0) {
        if (AXX)
            return;
        ARecord.Table = FSegment.DataTable(q);
        ARecord.Key = FSegment.DataKey(q);
        TakeKeyColumn(row, ARecord);
        return;
    }
    ARecord.Table = FSegment.DataTable(0);
    ARecord.Key = FSegment.DataKey(0);
    const int x = FSegment.XGridIndex(col);
    const int xx = AXX ? FSegment.XXGridIndex(col) : 0;
    if (x < 0 || xx < 0)
        return;
    // With group indexes 0, 0, 1, 1, 1 and column 4 selected, columns 4, 3 and 2 are tried and
    // column 1 ends the search. Going further left would pick up the key of a neighbouring group,
    // that is, another record.
    for (int c = col; c >= 0; --c) {
        if (FSegment.XGridIndex(c) < x || (AXX && FSegment.XXGridIndex(c) < xx))
            break;
        // Case is ignored here, unlike in ColumnNamed.
        if (FSegment.CellFieldName(c).compare(ARecord.Key, Qt::CaseInsensitive) == 0) {
            ARecord.Value = FSegment.CellText(c, row);
            break;
        }
    }
}

// True says only that the segment type is supported; table, key or value may still be empty, so
// callers test the parts they need.
bool TQelHistory::FindRecord(TRecord &ARecord) const
{
    switch (FSegment.SegmentType()) {
    case hstValueList:
        FindValueListRecord(ARecord);
        return true;
    case hstMemo:
        FindMemoRecord(ARecord);
        return true;
    case hstGrid:
        FindGridRecord(ARecord);
        return true;
    case hstXGrid:
        FindXGridRecord(ARecord, false);
        return true;
    case hstXXGrid:
        FindXGridRecord(ARecord, true);
        return true;
    case hstOther:
        break;
    }
    return false;
}

QString TQelHistory::GetHistSql()
{
    TRecord record;
    if (!FindRecord(record))
        return QString();
    if (record.Con.isEmpty())
        record.Con = FSegment.QelConName(0);
    // Stored before the test for table and key, so GetHistCon names this record's connection even
    // when no statement comes out.
    FQelConName = record.Con;
    // An empty value is let through; only table and key are required.
    if (record.Table.isEmpty() || record.Key.isEmpty())
        return QString();
    return QelRequireDataMain().GetHistSqlStatement(record.Con, record.Table, record.Key,
                                                    record.Value);
}

QString TQelHistory::GetHistCon() const
{
    // Filled by GetHistSql, so a script that asks for histcon before histsql gets the connection
    // of data source 0, or "default", instead of the selected record's own.
    if (!FQelConName.isEmpty())
        return FQelConName;
    const QString con = FSegment.QelConName(0);
    return con.isEmpty() ? QStringLiteral("default") : con;
}

QString TQelHistory::GetHistTable() const
{
    int col, row;
    const bool selected = SelectedCell(col, row);
    switch (FSegment.SegmentType()) {
    case hstValueList:
        return FSegment.DataTable(selected ? FSegment.DataQIndex(col, row) : 0);
    case hstMemo: {
        IQelHistorySegment *linked = nullptr;
        int lcol = -1, lrow = -1;
        // The linked segment's type decides how its data source is found, by cell in a value list
        // and by column in a grid, as in FindLinkedRecord.
        if (FSegment.LinkedCell(linked, lcol, lrow) && linked) {
            if (linked->SegmentType() == hstValueList)
                return linked->DataTable(linked->DataQIndex(lcol, lrow));
            if (linked->SegmentType() == hstGrid)
                return linked->DataTable(linked->CellDataQIndex(lcol));
            return QString();
        }
        // The call delivers both names; the key is not needed here.
        QString table, key;
        if (dataMain)
            dataMain->GetDataMemoHistTable(table, key);
        return table;
    }
    case hstGrid:
        return selected ? FSegment.DataTable(FSegment.CellDataQIndex(col)) : QString();
    case hstXGrid:
        return FSegment.DataTable(0);
    case hstXXGrid:
    case hstOther:
        break;
    }
    return QString();
}

QString TQelHistory::GetHistMemoField() const
{
    if (FSegment.SegmentType() != hstMemo)
        return QString();
    IQelHistorySegment *linked = nullptr;
    int col = -1, row = -1;
    // An unlinked memo has no cell to take a field name from, so the fixed name stands in.
    if (!FSegment.LinkedCell(linked, col, row) || !linked)
        return QStringLiteral("ctext");
    if (linked->SegmentType() == hstValueList)
        return linked->DataFieldName(col, row);
    if (linked->SegmentType() == hstGrid)
        return linked->CellFieldName(col);
    // Reached when the linked segment is neither a value list nor a plain grid.
    return QString();
}
