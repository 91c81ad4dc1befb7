// This file contains the owner-drawn grid widget (see uQelSimpleGridWidget.h).
#include "uQelSimpleGridWidget.h"

#include "uQelAlignLayout.h"
#include "uQelDataServices.h"
#include "uQelPageEvents.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"
#include "uQelStyleColors.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {
// Paints a grid's header, data and footer rows and keeps the scroll bars in step with them. FGrid
// holds rows and columns; FPainter draws them into FLastImage, which paintEvent copies to the
// viewport. GridLayout breaks the columns into lines for the current width and then calls
// CalcScrollbars, which works out how many records fit. The selection setters store a value and
// request a repaint, so scrolling to the selected row waits for the next rendering. Layout and
// painting use design units, with the scale factor taken out.
constexpr int CWheelNotch = 120;
} // namespace

TQelSimpleGridWidget::TQelSimpleGridWidget(QWidget *AParent, const TQelPageParents &AParents,
                                           TQelPageSegmentType ASegmentType)
    : TQelDeskFrame(AParent), FGrid(AParents, ASegmentType)
{
    // Rows that leave the lists must not stay behind as painted cells.
    FGrid.BeforeRowsChange = [this] { FPainter.ClearPainted(); };
}

TQelSimpleGridWidget::~TQelSimpleGridWidget()
{
    // The callback captures this, so it is cleared before the members go; rows that FGrid drops
    // during its own destruction must not reach FPainter.
    FGrid.BeforeRowsChange = nullptr;
}

int TQelSimpleGridWidget::LinesPerRecord() const
{
    // CalcScrollbars divides by this, so it must not be zero.
    return std::max(FGrid.Columns().RowCount(), 1);
}

void TQelSimpleGridWidget::GridLayout()
{
    // Setting the bar's range can clamp its value, and the scroll reported for that leads through
    // ScrollChanged back here; the flag ends the nested call.
    if (FInLayout)
        return;
    FInLayout = true;
    QScrollBar *bar = horizontalScrollBar();
    const TQelGridLayoutResult result =
        FGrid.Columns().GridHeaderLineBreak(FrameDesignWidth(), bar->value(), HorzBarDesignHeight());
    if (result.ScrollBarVisible) {
        bar->setRange(0, std::max(0, int(std::ceil(result.ScrollBarMax -
                                                   result.ScrollBarViewportSize))));
        bar->setPageStep(std::max(1, int(result.ScrollBarViewportSize)));
    } else {
        bar->setRange(0, 0);
    }
    if (TQelPageSegment *segment = FGrid.Parents.Segment)
        QelSetDesignWidth(segment->HeaderPanel(), result.HeaderPanelWidth);
    FInLayout = false;
    // Runs last because new line breaks can change LinesPerRecord and so the number of records
    // that fit.
    CalcScrollbars();
}

void TQelSimpleGridWidget::CalcScrollbars()
{
    const int total =
        FGrid.RowCount(rtHeader) + FGrid.RowCount(rtDisplayData) + FGrid.RowCount(rtFooter);
    // The conversion to int drops a partly fitting record: with records 40 high, a desk of 250
    // holds 6. With 20 rows in total the bar then runs from 0 to 14.
    FRowCount = int(DeskDesignHeight() / (LinesPerRecord() * TQelGridPainter::LineHeight));
    FVertShown = FRowCount < total;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, FVertShown ? total - FRowCount : 0);
    bar->setPageStep(std::max(1, FRowCount));
    viewport()->update();
}

void TQelSimpleGridWidget::SetKeyChange()
{
    // RenderDesk does the scrolling and clears the flag, so SetSelectedRow may come before or
    // after this call, provided no paint comes between.
    FKeyChange = true;
    viewport()->update();
}

bool TQelSimpleGridWidget::Mouse2Cell(QPointF APos, TQelGridRowType &ARowType, int &ACol,
                                      int &ARow) const
{
    const double factor = ScaleFactor();
    return FPainter.Mouse2Cell(APos.x() / factor, APos.y() / factor, ARowType, ACol, ARow);
}

void TQelSimpleGridWidget::ResetChangedFlags()
{
    FGrid.SetHasChanged(false);
    for (int r = 0; r < FGrid.RowCount(rtData); ++r) {
        TQelSgRow *row = FGrid.RowIfAny(rtData, r);
        for (int c = 0; c < row->Count(); ++c)
            row->CellIfAny(c)->StoreHasChanged(false);
    }
}

void TQelSimpleGridWidget::SetCellTextChange(TQelGridRowType AType, int ACol, int ARow,
                                             const QString &AText)
{
    if (TQelSgCell *cell = FGrid.Cells(AType, ACol, ARow))
        cell->SetTextChange(AText, true, false, false);
    viewport()->update();
}

int TQelSimpleGridWidget::ColumnCount() const
{
    return FGrid.Columns().Count();
}

TQelOpenCloseType TQelSimpleGridWidget::ColumnOpenClose(int ACol) const
{
    return FGrid.Columns().Items(ACol)->OpenClose;
}

double TQelSimpleGridWidget::ColumnWidth(int ACol) const
{
    return FGrid.Columns().Items(ACol)->GetWidthValue();
}

void TQelSimpleGridWidget::SetColumnVisible(int ACol, bool AVisible)
{
    FGrid.Columns().Items(ACol)->CellVisible = AVisible;
    GridLayout();
}

QString TQelSimpleGridWidget::ColumnFieldName(int ACol) const
{
    return FGrid.Columns().Items(ACol)->CellFieldName();
}

QRectF TQelSimpleGridWidget::ColumnCalcedRect(int ACol) const
{
    return FGrid.Columns().Items(ACol)->CalcedRect;
}

void TQelSimpleGridWidget::Repaint()
{
    viewport()->update();
}

void TQelSimpleGridWidget::SetSelectedRow(int AValue)
{
    FSelectedRow = AValue;
    viewport()->update();
}

void TQelSimpleGridWidget::SetSelectedCol(int AValue)
{
    FSelectedCol = AValue;
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

QFont TQelSimpleGridWidget::DesignFont() const
{
    QFont design = font();
    const double factor = ScaleFactor();
    // A font set in pixels reports a point size of -1, so its pixel size is divided instead. At
    // factor 1.5 a 12 point font becomes 8 points.
    if (design.pointSizeF() > 0)
        design.setPointSizeF(design.pointSizeF() / factor);
    else
        design.setPixelSize(std::max(1, int(std::lround(design.pixelSize() / factor))));
    return design;
}

TQelGridPaintState TQelSimpleGridWidget::PaintState() const
{
    TQelGridPaintState state;
    state.DeskWidth = DeskDesignWidth();
    state.DeskHeight = DeskDesignHeight();
    state.FirstRow = verticalScrollBar()->value();
    state.RecordSlots = FRowCount;
    state.Focused = hasFocus();
    state.SelectedCol = FSelectedCol;
    state.SelectedRow = FSelectedRow;
    state.Font = DesignFont();
    return state;
}

void TQelSimpleGridWidget::RenderDesk()
{
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize size = viewport()->size() * ratio;
    if (FLastImage.size() != size)
        FLastImage = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FLastImage.setDevicePixelRatio(ratio);
    QelPagePaintEntry([&] {
        if (FKeyChange && FVertShown) {
            // Header and footer rows use slots too: 12 slots with one header and one footer row
            // leave 10 for data. The lower bound prevents a negative count on a very low desk.
            const int v = std::max(0, std::min(FGrid.RowCount(rtDisplayData),
                                               FRowCount - FGrid.RowCount(rtHeader) -
                                                   FGrid.RowCount(rtFooter)));
            QScrollBar *bar = verticalScrollBar();
            // Painting is under way, so the bar moves without its signals starting the scroll
            // handling.
            const QSignalBlocker blocker(bar);
            bar->setValue(TQelGridPainter::BringIntoView(bar->value(), FSelectedRow, v));
        }
        QPainter painter(&FLastImage);
        QelScalePainter(painter, this);
        FPainter.Paint(painter, PaintState(), QelStyleColors());
    });
    FKeyChange = false;
}

void TQelSimpleGridWidget::paintEvent(QPaintEvent *)
{
    QelPagePaintEntry([&] {
        // While a confirmation is visible the last image is shown again; only a widget that has
        // none yet is rendered.
        if (!QelShellServices().ConfirmationVisible() || FLastImage.isNull())
            RenderDesk();
        QPainter desk(viewport());
        desk.drawImage(QPointF(0, 0), FLastImage);
    });
}

void TQelSimpleGridWidget::resizeEvent(QResizeEvent *AEvent)
{
    TQelDeskFrame::resizeEvent(AEvent);
    QelPageEventEntry([this] {
        const double width = FrameDesignWidth();
        // The old width changes only with a layout, so small steps add up: from 400 to 400.6
        // nothing is laid out, but 401.2 is more than 1 away from 400.
        if (std::fabs(width - FWidthResizeOld) > 1) {
            FWidthResizeOld = width;
            GridLayout();
        } else {
            CalcScrollbars();
        }
    });
}

void TQelSimpleGridWidget::wheelEvent(QWheelEvent *AEvent)
{
    // An ignored event goes on to the parent, so an outer area can scroll once this grid has
    // reached its end.
    AEvent->ignore();
    const int delta = AEvent->angleDelta().y();
    QScrollBar *bar = verticalScrollBar();
    const bool down = delta < 0;
    if (!FVertShown || delta == 0 ||
        (down ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum())) {
        FWheelRest = 0;
        return;
    }
    if (FWheelRest != 0 && (FWheelRest < 0) != down)
        FWheelRest = 0;
    FWheelRest += delta;
    // A notch is 120 and finer wheels send less: three deltas of -50 make -150, which moves one
    // record down and leaves -30 for the next event.
    const int records = FWheelRest / CWheelNotch;
    FWheelRest -= records * CWheelNotch;
    if (records != 0)
        bar->setValue(bar->value() - records);
    AEvent->accept();
}

void TQelSimpleGridWidget::focusInEvent(QFocusEvent *AEvent)
{
    TQelDeskFrame::focusInEvent(AEvent);
    viewport()->update();
}

void TQelSimpleGridWidget::focusOutEvent(QFocusEvent *AEvent)
{
    TQelDeskFrame::focusOutEvent(AEvent);
    viewport()->update();
}

void TQelSimpleGridWidget::ScrollChanged(bool AHorizontal)
{
    QelPageEventEntry([&] {
        // The horizontal bar's value is an input of the column layout; a vertical scroll changes
        // only which rows are painted.
        if (AHorizontal)
            GridLayout();
        viewport()->update();
    });
}

void QelRegisterGridBody()
{
    QelSegmentBodies().Grid = [](TQelPageSegment &ASegment,
                                 QWidget *AParent) -> IQelSegmentGrid * {
        return new TQelSimpleGridWidget(AParent, ASegment.Parents, ASegment.SegmentType());
    };
}
