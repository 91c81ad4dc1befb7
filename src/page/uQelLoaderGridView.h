// This file contains TQelLoaderGridView, a grid of the page engine as the
// background loaders see it (IQelLoaderGrid): the grid's columns and data
// rows, its cells written through their own setters, and the segment's key
// columns, header and page.
//
// A row's handle is its serial number, so a row freed during a load is
// never mistaken for a row made later at the same address: a handle is
// found again through the index it was handed out with, else through one
// new index of the grid's rows, and a row no longer among them is gone.
//
// The texts it writes are the grid's own copies (QelOwnText), never shared
// with a loader's values.
//
// User-interface thread only.  The view neither owns the grid nor the
// segment; the owner stops its loaders before either goes.
#pragma once

#include "uQelDataServices.h"

#include <QHash>

#include <functional>
#include <unordered_map>

class TQelSimpleGrid;
class TQelPageSegment;
class TQelSgCell;
class TQelSgRow;

class TQelLoaderGridView : public IQelLoaderGrid {
public:
    // ASegment may be none (a grid without a page): then there are no key
    // columns, no header and no page to lay out.
    explicit TQelLoaderGridView(TQelSimpleGrid &AGrid, TQelPageSegment *ASegment = nullptr);

    // What Repaint does; default: the segment's grid widget is updated.
    std::function<void()> OnRepaint;
    // The segment of the grid; none for a grid without a page.
    TQelPageSegment *Segment() const { return FSegment; }

    TQelPageSegmentType SegmentType() const override;
    int ColumnCount() const override;
    TQelLoaderColumn Column(int ACol) const override;
    int FieldName2Ix(const QString &AFieldName) const override;
    QString DataKey(int AIndex) const override;
    int DataRowCount() const override;
    TQelLoaderHandle GetDataRow(int ARow) override;
    bool RowExists(TQelLoaderHandle ARow) const override;
    int CellCount(TQelLoaderHandle ARow) const override;
    QString CellText(TQelLoaderHandle ARow, int ACol) const override;
    TQelLoaderCellFields CellFields(TQelLoaderHandle ARow, int ACol) const override;
    void SetCellText(TQelLoaderHandle ARow, int ACol, const QString &AText) override;
    void SetCellTextChange(TQelLoaderHandle ARow, int ACol, const QString &AText,
                           bool AAlwaysChanged, bool AChangeWhileLoading,
                           bool ALookupAsText) override;
    void SetCellHint(TQelLoaderHandle ARow, int ACol, const QString &AHint) override;
    void SetCellInserted(TQelLoaderHandle ARow, int ACol, bool AValue) override;
    void SetCellReadOnly(TQelLoaderHandle ARow, int ACol, bool AValue) override;
    void SetCellType(TQelLoaderHandle ARow, int ACol, TQelPageCellType AType) override;
    void SetCellCommand(TQelLoaderHandle ARow, int ACol, const QString &ACommand) override;
    void SetCellHasChanged(TQelLoaderHandle ARow, int ACol, bool AValue) override;
    void SetRowInserted(TQelLoaderHandle ARow, bool AValue) override;
    void SetRowDataKeyValue(TQelLoaderHandle ARow, const QString &AValue) override;
    bool WriteRow(TQelLoaderHandle ARow,
                  const std::function<void(IQelLoaderRowCells &)> &AWrite) override;
    void RecalcCells() override;
    void Repaint() override;
    void ResizePage() override;
    void SetHeader(const QString &AText) override;

private:
    struct TKnown {
        TQelSgRow *Row; // compared, read only once found among the rows
        int Index;
    };
    // The live row of a handle; none when it has gone.
    TQelSgRow *Find(TQelLoaderHandle AHandle) const;
    TQelSgCell *CellOf(TQelLoaderHandle AHandle, int ACol) const;
    void Reindex() const;

    TQelSimpleGrid &FGrid;
    TQelPageSegment *FSegment;
    // A hash that keeps its entries in a few large blocks: a view of
    // 10,000 rows is freed in a few hundred frees, not one per row, when
    // its loader ends.
    mutable QHash<TQelLoaderHandle, TKnown> FKnown;
    mutable std::unordered_map<const TQelSgRow *, int> FIndex; // rebuilt on a miss
    // The entry of the last handle looked up: a loader fills a row cell by
    // cell.  Entries may move when one is added or removed, so either
    // forgets it.
    mutable TQelLoaderHandle FLastHandle = 0;
    mutable TKnown *FLast = nullptr;
};
