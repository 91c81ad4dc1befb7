// This file contains the data side of a grid: its columns and its row
// lists (data rows, owned; filtered rows, not owned; the display list,
// one of the two; header and footer rows), with rows and cells made on
// demand.  User-interface thread only.
#pragma once

#include "uQelSgCell.h"
#include "uQelSgColumns.h"

#include <functional>

using TQelCellCalc = std::function<void(const TQelPageParents &ASender, QString &AText,
                                        bool &AAbort, const QString &ACommand, bool AChanged)>;

class TQelSimpleGrid {
public:
    explicit TQelSimpleGrid(const TQelPageParents &AParents,
                            TQelPageSegmentType ASegmentType = stGrid);
    TQelSimpleGrid(const TQelSimpleGrid &) = delete;
    TQelSimpleGrid &operator=(const TQelSimpleGrid &) = delete;

    TQelPageParents Parents;
    TQelSgColumns &Columns() { return FColumns; }
    const TQelSgColumns &Columns() const { return FColumns; }
    TQelPageSegmentType SegmentType() const;
    bool IsDataLoading() const;
    void SetDataLoading(bool AValue) { FDataLoading = AValue; }
    bool SegmentReadOnly() const;
    bool HasChanged() const { return FHasChanged; }
    // Setting it true also flags the segment of the grid.
    void SetHasChanged(bool AValue);
    // The filter statement (uQelGridFilter.h) last set.  Setting it filters
    // at once: with a text that is not blank the display list becomes the
    // data rows that pass, in data order, else the data row list itself;
    // then AfterFilter runs, or, without one, RecalcCells.  Data rows added
    // later (InsertRow, rows made on demand) join the filtered list at
    // their data-order place, unfiltered until the statement is set again.
    const QString &FilterStatement() const { return FFilterStatement; }
    void SetFilterStatement(const QString &AValue);
    QString GridCache;  // the key of its rows in the grid cache; empty: not cached
    QString AddCommand; // run by the header button "+"
    // Value lists: the JSON text the list was filled from (the body a save
    // through a web request starts from), and whether a loaded value marks
    // the list as a new record (its save inserts).
    QString GridJson;
    bool VlInsert = false;
    // The data row a row loop or a row save works on, and the row under the
    // running grid check; -1 while none runs.
    int LoopRow = -1;
    int CheckRow = -1;
    // Called before the row lists change, so the widget can commit its editor.
    std::function<void()> BeforeRowsChange;
    // Called once a filter statement is applied, in place of RecalcCells:
    // the widget lays the columns and the segment out again, recalculates
    // and moves its selection into the display list.
    std::function<void()> AfterFilter;

    int RowCount(TQelGridRowType AType) const
    {
        switch (AType) {
        case rtHeader:
            return int(FHeaderRows.size());
        case rtFooter:
            return int(FFooterRows.size());
        case rtDisplayData:
            return FFiltered ? int(FFilteredRows.size()) : int(FDataRows.size());
        default:
            return int(FDataRows.size());
        }
    }
    void SetRowCount(int ACount);
    // Header or footer rows (AType): as many as ACount, new ones empty, the
    // rows past it freed.
    void SetHfRowCount(TQelGridRowType AType, int ACount);
    // The row, created on demand; rtDisplayData past the end of a filtered
    // list gives nil.
    TQelSgRow *Rows(TQelGridRowType AType, int ARow);
    TQelSgCell *Cells(TQelGridRowType AType, int ACol, int ARow)
    {
        // Loops over many rows mostly ask for an existing cell of a data
        // row: that one is found here, without a call.
        const bool data = AType == rtData || (AType == rtDisplayData && !FFiltered);
        if (data && ARow >= 0 && ARow < int(FDataRows.size()))
            if (TQelSgCell *cell = FDataRows[size_t(ARow)]->CellIfAny(ACol))
                return cell;
        return CellOnDemand(AType, ACol, ARow);
    }
    TQelSgCell *DataCells(int ACol, int ARow) { return Cells(rtData, ACol, ARow); }
    // The row or cell when it exists; nil otherwise, creating nothing.
    TQelSgRow *RowIfAny(TQelGridRowType AType, int ARow) const;
    TQelSgCell *CellIfAny(TQelGridRowType AType, int ACol, int ARow) const;
    // Value lists: the text of the first data cell, rows top down and
    // columns left to right, whose DataFieldName is AFieldName; the Y field
    // name of the first data cell of data source AQIndex whose
    // DataFieldName is AKeyField (that source's key). Empty without one.
    QString GetVlCellText(const QString &AFieldName) const;
    // The first display row whose cell in column ASelectionColumn is true
    // by the J/N rule; -1 when none is (or the column is -1).
    int RadioRow(int ASelectionColumn) const;
    QString GetVlCellIndexFieldName(int AQIndex, const QString &AKeyField) const;
    // A new data row at ARow (appended past the end), flagged RowInserted;
    // the rows are numbered anew.
    TQelSgRow *InsertRow(int ARow);
    void DeleteRow(int ARow);
    bool IsFiltered() const { return FFiltered; }
    void SetFilteredRows(std::vector<TQelSgRow *> ARows);
    void ClearFilter();

    // Column hooks: the type of a column's data cells, a column removed.
    void SetColumnCellType(int ACol, TQelPageCellType AType);
    void RemoveColumnCells(int ACol);
    void SortRows(const QStringList &ASortStack);
    // The order of two data rows by the columns' sort stack: negative when
    // ARow1 comes first.
    int CompareGridRows(TQelSgRow *ARow1, TQelSgRow *ARow2);
    // Hands every cell with a formula or colour command to ACalc (the page's
    // OnCellCalc without an argument): header, data, then footer rows, each
    // row's cells by column.  The handler may add, delete or move rows and
    // run RecalcCells itself: the walk goes by position, re-reads the
    // counts, follows its row when it moved, and a nested call does nothing.
    void RecalcCells();
    void RecalcCells(const TQelCellCalc &ACalc);
    void RenumberDataRows();
    // Header buttons "A" and "I": "Y" into column ACol of every shown row, or
    // "N" into every data row, as changes; read-only cells are skipped.
    void SelectAll(int ACol, bool ASelect);

private:
    // RecalcCells over one owned row list.
    void RecalcList(TQelGridRowType AType, const TQelCellCalc &ACalc);
    TQelSgCell *CellOnDemand(TQelGridRowType AType, int ACol, int ARow);
    std::vector<std::unique_ptr<TQelSgRow>> &OwnedList(TQelGridRowType AType);
    TQelSgRow *NewRow(TQelGridRowType AType);
    // Hands AVisit(index, cell) the cell of column ACol of every row of
    // ARows in order, made on demand.
    template <class TList, class TVisit>
    static void ForColumnCells(const TList &ARows, int ACol, TVisit AVisit);

    TQelSgColumns FColumns;
    TQelPageSegmentType FSegmentType;
    bool FDataLoading = false;
    bool FHasChanged = false;
    bool FFiltered = false;
    bool FInRecalc = false;
    QString FFilterStatement;
    std::vector<std::unique_ptr<TQelSgRow>> FDataRows, FHeaderRows, FFooterRows;
    std::vector<TQelSgRow *> FFilteredRows; // not owned
};
