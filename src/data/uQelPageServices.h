// This file contains what the data-access layer needs of the page engine
// (its data cache and the segment view of the record history window) and
// of the customer module, declared here so the data layer never includes
// them. Each registers its object at start-up; unregistered
// services are skipped.
#pragma once

#include <QString>
#include <QStringList>

// The page engine's process-wide data cache.
class TQelPageServices {
public:
    virtual ~TQelPageServices() = default;
    // TQelDataCache.RefreshUserGroups: reloads the group paths and the
    // administrator flag of that user.
    virtual void RefreshUserGroups(const QString &AUserUserId) = 0;
};

// The segment types the record history window tells apart.
enum class TQelHistSegmentType { hstOther, hstValueList, hstMemo, hstGrid, hstXGrid, hstXXGrid };

// A page segment as the record history window sees it; the page engine's
// segments implement it. Columns count from 0; rows are display rows, as
// SelectedRow counts them; a column or row outside the grid answers empty
// texts, 0 data sources and -1 group indexes.
class IQelHistorySegment {
public:
    virtual ~IQelHistorySegment() = default;
    virtual TQelHistSegmentType SegmentType() const = 0;
    // Table, key column and connection of data source AIndex (0 or more;
    // empty when never set).
    virtual QString DataTable(int AIndex) const = 0;
    virtual QString DataKey(int AIndex) const = 0;
    virtual QString QelConName(int AIndex) const = 0;
    // The key value of a memo segment.
    virtual QString DataKeyValue() const = 0;
    virtual QStringList HistoryNoShowFields() const = 0;

    // The cell of another segment that a memo follows: false when it is
    // not linked; else its segment (not owned), column and row there.
    virtual bool LinkedCell(IQelHistorySegment *&ASegment, int &ACol, int &ARow) const = 0;

    // The grid's selection (negative when nothing is selected) and its
    // setters, with their usual effects (selection events, linked memos).
    virtual int SelectedCol() const = 0;
    virtual int SelectedRow() const = 0;
    virtual void SetSelectedCol(int AValue) = 0;
    virtual void SetSelectedRow(int AValue) = 0;

    // The columns of the grid.
    virtual int ColumnCount() const = 0;
    virtual QString CellFieldName(int ACol) const = 0;
    virtual QString CellYFieldName(int ACol) const = 0; // CellFieldName when empty
    virtual bool CellVisible(int ACol) const = 0;
    virtual int CellDataQIndex(int ACol) const = 0;
    virtual int XGridIndex(int ACol) const = 0;  // -1 outside an xgrid group
    virtual int XXGridIndex(int ACol) const = 0; // -1 outside an xxgrid group

    // A cell of the grid: its text, its own data source and field name.
    virtual QString CellText(int ACol, int ARow) const = 0;
    virtual int DataQIndex(int ACol, int ARow) const = 0;
    virtual QString DataFieldName(int ACol, int ARow) const = 0;

    // Value lists: the Y field name of the key cell of data source AQIndex,
    // and the text of the first data cell of a field (empty without one).
    virtual QString GetVlCellIndexFieldName(int AQIndex) const = 0;
    virtual QString GetVlCellText(const QString &AFieldName) const = 0;
};

// The customer module's data module.
class TQelCustomerServices {
public:
    virtual ~TQelCustomerServices() = default;
    // TdataWD.Init: reads and deciphers the document server's password.
    virtual void InitWD() = 0;
};

// Registration (not owned; nullptr unregisters).
void QelSetPageServices(TQelPageServices *AServices);
TQelPageServices *QelPageServices();
void QelSetCustomerServices(TQelCustomerServices *AServices);
TQelCustomerServices *QelCustomerServices();
