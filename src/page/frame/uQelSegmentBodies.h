// This file contains what a segment needs of its body: the grid, the
// diagram, the map and the picture reach the segment through the small
// interfaces below, and are made by factories their own units register.
// Until a body's unit registers, a placeholder stands in for it: an empty
// grid (no rows, one line per record, no horizontal scroll bar) and blank
// diagram, map and picture panels; the height rules of the segment work
// the same on them.  The owner-drawn diagram registers with
// QelRegisterDiagramBody (uQelDiagramBody.h), the map with
// QelRegisterMapBody (uQelMap.h).
//
// The header button "F" (filter dialog) calls the entry point the filter
// dialog registers; without a registration it does nothing. The button "H"
// opens the record history window, unless an entry point is registered in
// its place.
#pragma once

#include "uQelTypes.h"
#include "uQelZoomView.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

class TQelDiagram;
class TQelMap;
class TQelPageSegment;
class TQelSgCell;
class TQelSgColumns;
class TQelSgRow;
class TQelSimpleGrid;

// The grid of a value-list, grid, cross-grid or structured-grid segment.
class IQelSegmentGrid {
public:
    virtual ~IQelSegmentGrid() = default;
    virtual QWidget *Widget() = 0; // owned by the segment panel
    virtual TQelSimpleGrid *SimpleGrid() { return nullptr; }
    virtual int RowCount(TQelGridRowType AType) const = 0;
    // The lines per record (the columns' row count).
    virtual int LinesPerRecord() const = 0;
    virtual bool WithoutHorizontalScrollBar() const = 0;
    virtual void CalcScrollbars() = 0;
    // Closes the inline editor, saving its text with ASave (no edit events
    // without it).
    virtual void HideEdit(bool ASave) = 0;
    virtual TQelClientEditComp VisibleEditComp() const = 0;
    // Resets the grid's changed flag and that of every data cell; the rows'
    // own flags stay.
    virtual void ResetChangedFlags() = 0;
    virtual void RecalcCells() = 0;
    virtual QString GridCache() const = 0;
    virtual int SelectionColumn() const = 0;
    // Sets a cell's text as a change that always flags the cell.
    virtual void SetCellTextChange(TQelGridRowType AType, int ACol, int ARow,
                                   const QString &AText) = 0;
    virtual int ColumnCount() const = 0;
    virtual TQelOpenCloseType ColumnOpenClose(int ACol) const = 0;
    virtual double ColumnWidth(int ACol) const = 0;
    virtual void SetColumnVisible(int ACol, bool AVisible) = 0;
    virtual QString ColumnFieldName(int ACol) const = 0;
    virtual QRectF ColumnCalcedRect(int ACol) const = 0;
    // The height of the drawing panel, design units.
    virtual double PanelDeskHeight() const = 0;
    virtual void Repaint() = 0;
    // The selected display row and column; -1 for none.
    virtual int SelectedRow() const { return -1; }
    virtual int SelectedCol() const { return -1; }
    virtual void SetSelectedRow(int) {}
    virtual void SetSelectedCol(int) {}
};

class IQelSegmentDia {
public:
    virtual ~IQelSegmentDia() = default;
    virtual QWidget *Widget() = 0;
    virtual void Zoom0() = 0;
    virtual void Repaint() = 0;
    // The diagram's data, which the diagram lines fill; none without a
    // model behind the body.
    virtual TQelDiagram *Diagram() { return nullptr; }
    // The segment is freed; its panel frees the body later.
    virtual void SegmentGone() {}
};

class IQelSegmentMap {
public:
    virtual ~IQelSegmentMap() = default;
    virtual QWidget *Widget() = 0;
    virtual void ZoomInOut(int APercent) = 0;
    // Resets the map's changed flag and that of every map data row.
    virtual void ResetChangedFlags() = 0;
    // The map's columns, and its data row ARow, made with the rows before it
    // when missing (the rows filled from XML and JSON trees); none without a
    // model behind the body.
    virtual TQelSgColumns *Columns() { return nullptr; }
    virtual TQelSgRow *DataRow(int) { return nullptr; }
    // What the readers of a map ("$GVAL") see, making nothing: the number of
    // data rows, data row ARow when it exists (nil otherwise), and the
    // field of the column that holds the items' checked state (empty for
    // none).
    virtual int DataRowCount() const { return 0; }
    virtual TQelSgRow *DataRowIfAny(int) const { return nullptr; }
    virtual QString CheckedFieldName() const { return QString(); }
    // The map behind the body (uQelMap.h); none for the placeholder.
    virtual TQelMap *AsMap() { return nullptr; }
    // Hands the view to OnSaveRect when a definition is set, once: the page
    // calls it when the segment goes, before anything is freed.
    virtual void HandOverView() {}
    // The segment is freed; its panel frees the body later.
    virtual void SegmentGone() {}
};

// The picture of a picture segment (the placeholder keeps only the name).
class IQelSegmentPic {
public:
    virtual ~IQelSegmentPic() = default;
    virtual QWidget *Widget() = 0;
    virtual QString PictureFileName() const = 0;
    // Shows the picture of the file (see uQelPic.h); a file that exists but
    // is refused raises EQelError and leaves the picture empty.
    virtual void SetPictureFileName(const QString &AFileName) = 0;
    virtual void Repaint() = 0;
    // Where the picture comes from, as the segment's definition said.
    virtual TQelDataQuelle DataQuelle() const { return dqFile; }
    virtual void SetDataQuelle(TQelDataQuelle) {}
    // The key the view is stored under; empty: the view is not stored.
    virtual QString Definition() const { return QString(); }
    virtual void SetDefinition(const QString &) {}
    virtual bool ScrollHorzVisible() const { return true; }
    virtual void SetScrollHorzVisible(bool) {}
    virtual bool ScrollVertVisible() const { return true; }
    virtual void SetScrollVertVisible(bool) {}
    virtual void SetOnSaveRect(TQelMapSaveRectEvent) {}
    // Shows the whole picture (no repaint).
    virtual void Zoom0() {}
    // Restores a stored view; resizes leave it from then on.
    virtual void SetDestRect(double, double, double, double, double, double, double, double, double)
    {
    }
    // The current view, as the view store keeps it.
    virtual TQelStoredView View() const { return TQelStoredView(); }
    // Shows the picture in ABytes and fits it; AName names it in the error a
    // refused picture raises (the picture then stays as it was).
    virtual void LoadFromBytes(const QByteArray &, const QString &) {}
    // Hands the view to OnSaveRect when a definition is set, once: the page
    // calls it when the segment goes, before anything is freed.
    virtual void HandOverView() {}
    // The segment is freed; its panel frees the body later.
    virtual void SegmentGone() {}
};

// The factories and entry points; each makes its body as a child of
// AParent (the segment panel), owned by it.
struct TQelSegmentBodyFactories {
    std::function<IQelSegmentGrid *(TQelPageSegment &, QWidget *AParent)> Grid;
    std::function<IQelSegmentDia *(TQelPageSegment &, QWidget *AParent)> Dia;
    std::function<IQelSegmentMap *(TQelPageSegment &, QWidget *AParent)> Map;
    std::function<IQelSegmentPic *(TQelPageSegment &, QWidget *AParent)> Pic;
    std::function<void(TQelPageSegment &)> ShowFilter;  // header button "F"
    std::function<void(TQelPageSegment &)> ShowHistory; // header button "H"
    // Sets the changed flag of a grid cell (a memo's linked cell).
    std::function<void(TQelSgCell *)> FlagCellChanged;
    // Keeps a grid segment's rows in the grid cache (the data cache).
    std::function<void(TQelPageSegment &)> SaveGridCache;
};

// The process-wide registrations (empty slots use the placeholders).
TQelSegmentBodyFactories &QelSegmentBodies();

// The columns and data row ARow (made with the rows before it when
// missing) that a record or a tree node fills: the map's for a map
// segment, else the grid's; both nil without a model behind the body.
struct TQelSegmentDataRow {
    TQelSgColumns *Columns = nullptr; // not owned
    TQelSgRow *Row = nullptr;         // not owned
};
TQelSegmentDataRow QelSegmentDataRow(TQelPageSegment &ASegment, int ARow);

// The placeholder bodies.
class TQelBodyPlaceholder : public QWidget,
                            public IQelSegmentDia,
                            public IQelSegmentMap,
                            public IQelSegmentPic {
public:
    TQelBodyPlaceholder(QWidget *AParent, TQelPageSegmentType AType);
    QWidget *Widget() override { return this; }
    void Zoom0() override { Zoom = 100; }
    void Repaint() override { update(); }
    void ZoomInOut(int APercent) override { Zoom = Zoom * APercent / 100; }
    void ResetChangedFlags() override { HasChanged = false; }
    QString PictureFileName() const override { return FPictureFileName; }
    void SetPictureFileName(const QString &AFileName) override { FPictureFileName = AFileName; }

    const TQelPageSegmentType Type; // stDia, stMap or stPic
    int Zoom = 100;                 // percent
    bool HasChanged = false;

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    QString FPictureFileName;
};

class TQelGridPlaceholder : public QWidget, public IQelSegmentGrid {
public:
    explicit TQelGridPlaceholder(QWidget *AParent);
    QWidget *Widget() override { return this; }
    int RowCount(TQelGridRowType) const override { return 0; }
    int LinesPerRecord() const override { return 1; }
    bool WithoutHorizontalScrollBar() const override { return true; }
    void CalcScrollbars() override {}
    void HideEdit(bool) override {}
    TQelClientEditComp VisibleEditComp() const override { return ecNone; }
    void ResetChangedFlags() override {}
    void RecalcCells() override {}
    QString GridCache() const override { return QString(); }
    int SelectionColumn() const override { return -1; }
    void SetCellTextChange(TQelGridRowType, int, int, const QString &) override {}
    int ColumnCount() const override { return 0; }
    TQelOpenCloseType ColumnOpenClose(int) const override { return ocOpenAndClose; }
    double ColumnWidth(int) const override { return 0; }
    void SetColumnVisible(int, bool) override {}
    QString ColumnFieldName(int) const override { return QString(); }
    QRectF ColumnCalcedRect(int) const override { return QRectF(); }
    double PanelDeskHeight() const override { return 0; }
    void Repaint() override { update(); }

protected:
    void paintEvent(QPaintEvent *AEvent) override;
};
