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
#include <vector>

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
        TQelLoaderHandle Handle;
        TQelSgRow *Row; // compared, read only once found among the rows; none: gone
        int Index;
    };
    // The live row of a handle; none when it has gone.
    TQelSgRow *Find(TQelLoaderHandle AHandle) const;
    // The entry of a handle handed out; none for one never handed out.
    TKnown *Known(TQelLoaderHandle AHandle) const;
    void IndexKnown() const;
    TQelSgCell *CellOf(TQelLoaderHandle AHandle, int ACol) const;
    void Reindex() const;

    TQelSimpleGrid &FGrid;
    TQelPageSegment *FSegment;
    // The handles in the order handed out, in one block: a loader mostly
    // asks for them in that order, so the entry after the last one asked
    // for is tried first.  The hash of them is built at the first question
    // that order does not answer, or once as many handles as rows were
    // handed out (from then on a handle is entered once).
    mutable std::vector<TKnown> FKnown;
    mutable QHash<TQelLoaderHandle, size_t> FKnownIx;
    mutable bool FKnownIndexed = false;
    mutable size_t FLastIx = 0;
    mutable std::unordered_map<const TQelSgRow *, int> FIndex; // rebuilt on a miss
};
