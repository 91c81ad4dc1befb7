// This file contains TQelSimpleGridWidget, the owner-drawn grid of the
// tabular segments (value lists, grids, cross grids, structured grids): the
// desk frame with the grid's rows and columns (TQelSimpleGrid, owned), the
// paint pass (TQelGridPainter) and the bars.
//
//   | bar        | one unit   | range                      | page step   |
//   |------------|------------|----------------------------|-------------|
//   | vertical   | one record | 0 .. total - RecordSlots   | RecordSlots |
//   | horizontal | one pixel  | 0 .. Max - ViewportSize    | ViewportSize|
//
// (total = header + display + footer rows; the horizontal figures are the
// column layout's.)  The vertical bar shows exactly when fewer records fit
// than there are.  A paint pass renders into the desk's last image, which
// the desk shows; while the statement confirmation window is up nothing new
// is rendered and the last image stays.  The wheel scrolls one record per
// notch (120 units of angle delta) and leaves the event to the page when the
// grid has no vertical bar or cannot move that way.  The inline editors are
// TQelGridEditors, the keys and moves uQelGridMoves, the desk's mouse
// TQelGridMouse; the widget hands them its events.  After a filter
// statement the columns and the segment are laid out again, the cells
// recalculated, and the selected row keeps its index, clamped to the
// display list (-1 when it is empty), passing the row setter again so that
// linked memos and pictures show the record now there.
#pragma once

#include "uQelDeskFrame.h"
#include "uQelGridPainter.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <QImage>
#include <memory>

class TQelGridEditors;
class TQelGridMouse;

class TQelSimpleGridWidget : public TQelDeskFrame, public IQelSegmentGrid {
public:
    TQelSimpleGridWidget(QWidget *AParent, const TQelPageParents &AParents,
                         TQelPageSegmentType ASegmentType = stGrid);
    ~TQelSimpleGridWidget() override;

    TQelSimpleGrid &Grid() { return FGrid; }
    TQelGridPainter &Painter() { return FPainter; }
    // Whole records that fit on the desk (set by CalcScrollbars).
    int RecordSlots() const { return FRowCount; }
    bool VertBarShown() const { return FVertShown; }
    // The column layout for the current width and horizontal bar.  A change
    // of the columns or the rows runs it again before the next paint by
    // itself (LayoutKey), so no caller has to; the width is resizeEvent's.
    void GridLayout();
    // The next paint brings the selected row into view (keyboard moves).
    void SetKeyChange();
    // The hit test of a desk point in widget pixels.
    bool Mouse2Cell(QPointF APos, TQelGridRowType &ARowType, int &ACol, int &ARow) const;
    void SetWithoutHorizontalScrollBar(bool AValue) { FWithoutHorizontalScrollBar = AValue; }
    void SetSelectionColumn(int AValue) { FSelectionColumn = AValue; }
    // The inline editors and the mouse (owned).
    TQelGridEditors &Editors() { return *FEditors; }
    TQelGridMouse &Mouse() { return *FMouse; }
    // When set, the next one-row move down only clears it.
    bool IgnoreNextRow = false;
    const TQelSgCell *HoverCell() const;
    // Selects without events (a double click).
    void SetSelectionDirect(int ACol, int ARow);
    // OnSelectCell for the selected display cell, when there is one.
    void RaiseSelectCell();
    // The painted rectangle of ACell in the grid's own pixels.
    QRect CellWidgetRect(const TQelSgCell *ACell) const;

    // IQelSegmentGrid
    QWidget *Widget() override { return this; }
    TQelSimpleGrid *SimpleGrid() override { return &FGrid; }
    int RowCount(TQelGridRowType AType) const override { return FGrid.RowCount(AType); }
    int LinesPerRecord() const override;
    bool WithoutHorizontalScrollBar() const override { return FWithoutHorizontalScrollBar; }
    void CalcScrollbars() override;
    void HideEdit(bool ASave) override;
    TQelClientEditComp VisibleEditComp() const override;
    void ResetChangedFlags() override;
    void RecalcCells() override { FGrid.RecalcCells(); }
    QString GridCache() const override { return FGrid.GridCache; }
    int SelectionColumn() const override { return FSelectionColumn; }
    void SetCellTextChange(TQelGridRowType AType, int ACol, int ARow,
                           const QString &AText) override;
    int ColumnCount() const override;
    TQelOpenCloseType ColumnOpenClose(int ACol) const override;
    double ColumnWidth(int ACol) const override;
    void SetColumnVisible(int ACol, bool AVisible) override;
    QString ColumnFieldName(int ACol) const override;
    QRectF ColumnCalcedRect(int ACol) const override;
    double PanelDeskHeight() const override { return DeskDesignHeight(); }
    void Repaint() override;
    int SelectedRow() const override { return FSelectedRow; }
    int SelectedCol() const override { return FSelectedCol; }
    void SetSelectedRow(int AValue) override;
    void SetSelectedCol(int AValue) override;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;
    void ScrollChanged(bool AHorizontal) override;
    bool event(QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    bool viewportEvent(QEvent *AEvent) override;

private:
    void RenderDesk();
    // The columns and row counts the layout and the bars depend on, folded
    // into one number.
    quint64 LayoutKey() const;
    TQelGridPaintState PaintState() const;
    void UpdateLinkedSegments(int ANewRow);
    // The row setter without its test for an unchanged value.
    void ChangeSelectedRow(int AValue);
    // The grid's AfterFilter: layout, heights and bars, RecalcCells, then
    // the selected row clamped to the display list.
    void FilterApplied();

    TQelSimpleGrid FGrid;
    TQelGridPainter FPainter{FGrid};
    QImage FLastImage; // what the desk shows
    int FRowCount = 0;
    bool FVertShown = false;
    bool FKeyChange = false;
    bool FInLayout = false;
    bool FWithoutHorizontalScrollBar = false;
    int FSelectedRow = -1;
    int FSelectedCol = -1;
    int FSelectionColumn = -1;
    int FWheelRest = 0; // angle delta not yet turned into records
    double FWidthResizeOld = 0;
    quint64 FLaidOutKey = 0; // LayoutKey at the last GridLayout
    std::unique_ptr<TQelGridEditors> FEditors;
    std::unique_ptr<TQelGridMouse> FMouse;
};

// Fills the grid slot of the segment body factories with this widget, and
// the grid-cache save with the grid cache of the data cache.
void QelRegisterGridBody();
