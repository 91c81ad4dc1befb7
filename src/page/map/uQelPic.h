// This file contains TQelPic, the body of a picture segment: the desk frame
// showing one picture through its zoom view (TQelZoomView, the gestures and
// the bars' figures), painted by QelPaintPicture, read by the picture
// loader.
//
//   | what                   | effect                                      |
//   |------------------------|---------------------------------------------|
//   | SetPictureFileName     | the name is kept; the file's picture shown, |
//   |                        | bars 0 .. width and 0 .. height; a name     |
//   |                        | that gives no picture (empty, no such file, |
//   |                        | not a regular file) empties it; a file that |
//   |                        | is refused empties it and raises the        |
//   |                        | loader's error. A picture of the size       |
//   |                        | shown before keeps the view; another size   |
//   |                        | is fitted unless a stored view was restored |
//   | LoadFromBytes          | the picture shown and fitted; refused: the  |
//   |                        | picture stays and the error is raised       |
//   | resize of the desk     | the segment's height (GridCalcHeight), then |
//   |                        | Zoom0 unless a stored view was restored     |
//   | ScrollHorzVisible,     | the bar always shown (disabled in the whole |
//   | ScrollVertVisible      | view, so that a zoom does not shrink the    |
//   |                        | desk and refit) or never shown              |
//   | HandOverView           | OnSaveRect with the view, once, when a      |
//   |                        | definition is set (the page calls it when   |
//   |                        | the segment goes; never the destructor)     |
//
// Qt's integer bars show the model's fractional figures at BarSteps steps
// per picture pixel; a bar the user moves moves the view. The wheel is left
// to the page. Mouse and paint errors go through the page's event entries.
#pragma once

#include "uQelDeskFrame.h"
#include "uQelPageParents.h"
#include "uQelSegmentBodies.h"
#include "uQelZoomView.h"

#include <QImage>

class QScrollBar;

class TQelPic : public TQelDeskFrame, public IQelSegmentPic {
public:
    // Steps of Qt's bars per picture pixel.
    static constexpr int BarSteps = 16;

    TQelPic(QWidget *AParent, const TQelPageParents &AParents);
    ~TQelPic() override;

    const TQelPageParents &Parents() const { return FParents; }
    const TQelZoomView &ZoomView() const { return FView; }
    const QImage &Picture() const { return FBmpPaint; }
    // IQelSegmentPic
    QWidget *Widget() override { return this; }
    QString PictureFileName() const override { return FPictureFileName; }
    void SetPictureFileName(const QString &AFileName) override;
    void Repaint() override;
    TQelDataQuelle DataQuelle() const override { return FDataQuelle; }
    void SetDataQuelle(TQelDataQuelle AValue) override { FDataQuelle = AValue; }
    QString Definition() const override { return FDefinition; }
    void SetDefinition(const QString &AValue) override { FDefinition = AValue; }
    bool ScrollHorzVisible() const override { return FScrollHorzVisible; }
    void SetScrollHorzVisible(bool AValue) override;
    bool ScrollVertVisible() const override { return FScrollVertVisible; }
    void SetScrollVertVisible(bool AValue) override;
    void SetOnSaveRect(TQelMapSaveRectEvent AEvent) override { FOnSaveRect = std::move(AEvent); }
    void Zoom0() override;
    void SetDestRect(double ALeft, double ATop, double ARight, double ABottom, double AHorzVal,
                     double AHorzVP, double AVertVal, double AVertVP, double AStretch) override;
    TQelStoredView View() const override { return FView.Stored(); }
    void LoadFromBytes(const QByteArray &ABytes, const QString &AName) override;
    void HandOverView() override;
    void SegmentGone() override;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    // The desk's new size (QAbstractScrollArea reports the viewport's).
    void resizeEvent(QResizeEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void ScrollChanged(bool AHorizontal) override;

private:
    void Resize();
    // APicture becomes the picture; AFit: fitted whatever its size.
    void ShowPicture(QImage APicture, bool AFit);
    // The model's bars on Qt's, without change events.
    void ShowBars();
    QPointF DeskPoint(const QMouseEvent *AEvent) const;

    bool FScrollHorzVisible = true;
    bool FScrollVertVisible = true;
    TQelDataQuelle FDataQuelle = dqFile;
    QString FPictureFileName;
    QString FDefinition;
    TQelMapSaveRectEvent FOnSaveRect;
    TQelPageParents FParents;
    QImage FBmpPaint; // the picture
    TQelZoomView FView;
};

// Fills the picture slot of the segment body factories with this body and
// sets Qt's allocation limit for pictures.
void QelRegisterPicBody();
