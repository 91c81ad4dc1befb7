// This file contains TQelMap, the body of a map segment: the desk frame
// showing the background picture through its zoom view (TQelZoomView), with
// the map's data (TQelMapModel, uQelMapModel.h) behind it. The form
// builder's map lines fill the data through AsMap.
//
//   | what                   | effect                                      |
//   |------------------------|---------------------------------------------|
//   | SetPictureFileName     | the name is kept; the picture taken from    |
//   |                        | the bitmap cache (QelCachedBitmap), bars 0  |
//   |                        | .. width and 0 .. height, MapRefresh, Zoom0;|
//   |                        | an empty name shows no picture; a file that |
//   |                        | gives none raises and keeps the picture     |
//   | MapRefresh             | BmpPaint := BmpBack; the drawing of the rows|
//   |                        | on it is the map widget's (virtual)         |
//   | SetDestRect            | a stored view restored; the stretch is the  |
//   |                        | picture's width / the rectangle's width     |
//   |                        | (stores keep whole-number stretches); from  |
//   |                        | then on resizes leave the view              |
//   | resize of the desk     | the segment's height (GridCalcHeight), then |
//   |                        | Zoom0 unless a stored view was restored     |
//   | a bar moved            | the view moves with it                      |
//   | HandOverView           | OnSaveRect with the view, once, when a      |
//   |                        | definition is set (the page calls it when   |
//   |                        | the segment goes; never the destructor)     |
//
// Painting, the mouse, the wheel and ZoomInOut are the map widget's: it
// derives from TQelMap and overrides them (the virtual functions below);
// QelRegisterMapBody makes the map segments' bodies through the maker set
// with QelSetMapMaker, TQelMap itself until one is set.
#pragma once

#include "uQelDeskFrame.h"
#include "uQelMapModel.h"
#include "uQelSegmentBodies.h"
#include "uQelZoomView.h"

#include <QImage>
#include <functional>

class TQelMap : public TQelDeskFrame, public TQelMapModel, public IQelSegmentMap {
public:
    // Steps of Qt's bars per picture pixel.
    static constexpr int BarSteps = 16;

    // The map of the segment AParents.Segment, a child of AParent.
    TQelMap(const TQelPageParents &AParents, QWidget *AParent);
    ~TQelMap() override;

    // IQelSegmentMap
    QWidget *Widget() override { return this; }
    // The widget's; nothing here.
    void ZoomInOut(int) override {}
    void ResetChangedFlags() override { TQelMapModel::ResetChangedFlags(); }
    TQelSgColumns *Columns() override { return &TQelMapModel::Columns(); }
    TQelSgRow *DataRow(int ARow) override { return TQelMapModel::DataRow(ARow); }
    int DataRowCount() const override { return TQelMapModel::DataRowCount(); }
    TQelSgRow *DataRowIfAny(int ARow) const override { return TQelMapModel::DataRowIfAny(ARow); }
    QString CheckedFieldName() const override { return Field_IsChecked; }
    TQelMap *AsMap() override { return this; }
    void HandOverView() override;
    void SegmentGone() override;

    QString PictureFileName() const { return FPictureFileName; }
    void SetPictureFileName(const QString &AFileName);
    // The background picture, and the picture with the rows drawn on it.
    const QImage &BmpBack() const { return FBmpBack; }
    const QImage &BmpPaint() const { return FBmpPaint; }
    const TQelZoomView &ZoomView() const { return FView; }
    bool ScrollHorzVisible() const { return FScrollHorzVisible; }
    void SetScrollHorzVisible(bool AValue);
    bool ScrollVertVisible() const { return FScrollVertVisible; }
    void SetScrollVertVisible(bool AValue);

    // Draws BmpPaint anew from the background (and, in the widget, the
    // rows) and repaints the desk.
    virtual void MapRefresh();
    // The whole picture (no repaint).
    void Zoom0();
    void SetDestRect(double ALeft, double ATop, double ARight, double ABottom, double AHorzVal,
                     double AHorzVP, double AVertVal, double AVertVP, double AStretch);
    bool RectLoaded() const { return FView.RectLoaded(); }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void ScrollChanged(bool AHorizontal) override;
    // Qt's bars show the view's.
    void ShowBars() { ShowZoomBars(FView, BarSteps); }
    // What the widget draws on and changes.
    QImage &PaintBitmap() { return FBmpPaint; }
    TQelZoomView &View() { return FView; }

private:
    void Resize();

    bool FScrollHorzVisible = true;
    bool FScrollVertVisible = true;
    QString FPictureFileName;
    QImage FBmpBack;
    QImage FBmpPaint;
    TQelZoomView FView;
};

// What makes a map segment's body: the segment and the segment panel.
using TQelMapMaker = std::function<TQelMap *(TQelPageSegment &, QWidget *AParent)>;
// The widget sets its maker (an empty one gives TQelMap again).
void QelSetMapMaker(TQelMapMaker AMaker);
// Fills the map slot of the segment body factories (the client and the
// runners call it at start).
void QelRegisterMapBody();
