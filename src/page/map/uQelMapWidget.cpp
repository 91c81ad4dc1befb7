// This file contains the map a user works in (see uQelMapWidget.h).
#include "uQelMapWidget.h"

#include "uQelAlignLayout.h"
#include "uQelPage.h"
#include "uQelPageEvents.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>
#include <exception>

// Draws the map's rows into a paint bitmap and turns mouse input into zooming, hints and ticks.
// MapRefresh rebuilds the bitmap, while paintEvent only shows it through the zoom view and adds
// the hint box. The mouse handlers convert positions to design units and pass them to the zoom
// view, then set the bars and ask for a repaint. A release that is neither Ctrl nor a band goes on
// to Click, which checks the permissions, and then to Toggle. FRefreshCount tells Toggle whether
// the edit event has redrawn the map in the meantime.
TQelMapWidget::TQelMapWidget(const TQelPageParents &AParents, QWidget *AParent)
    : TQelMap(AParents, AParent), FPainter(font().family())
{
    // Without tracking, Qt reports moves only while a button is held, and the hint would not
    // follow the mouse.
    viewport()->setMouseTracking(true);
}

TQelMapWidget::~TQelMapWidget() = default;

void TQelMapWidget::MapRefresh()
{
    ++FRefreshCount;
    FPainter.SetCaptionFamily(font().family());
    PaintBitmap() = TQelMapPainter::PaintCopy(BmpBack());
    const QDate start = Parents.Segment ? Parents.Segment->MapStartDate : QDate();
    const int skipped = FPainter.DrawRows(PaintBitmap(), *this, start);
    if (skipped > 0)
        QelPageLogLine(
            QStringLiteral("W"),
            QStringLiteral("Map: %1 day(s) before the calendar's month left out").arg(skipped));
    // The list may have become shorter: with hint row 4 and only 3 rows left, the index would
    // point past the end.
    if (FHintRow >= RowCount(rtDisplayData))
        FHintRow = -1;
    viewport()->update();
}

void TQelMapWidget::ZoomInOut(int APercent)
{
    // Only the view changes, so the paint bitmap is kept and no row is drawn again.
    View().ZoomInOut(APercent);
    ShowBars();
    viewport()->update();
}

int TQelMapWidget::HitAt(QPointF ADesk) const
{
    const TQelZoomView &view = ZoomView();
    // Written as a negated comparison so that NaN is refused as well as zero and negative values.
    if (!(view.Stretch() > 0))
        return -1;
    // A point whose picture position leaves the 32-bit range meets no row.
    const double x = (ADesk.x() - view.DestRect().Left) * view.Stretch();
    // x and y serve the range check only. With the left edge at 10 and a stretch of 2, desk x 60
    // gives (60 - 10) * 2 = 100.
    const double y = (ADesk.y() - view.DestRect().Top) * view.Stretch();
    constexpr double limit = 2147483647.0;
    if (!(std::abs(x) < limit && std::abs(y) < limit))
        return -1;
    const int row = FPainter.HitRow(view.DeskToPicture(ADesk));
    // The painter's row is checked against the current list, so callers may pass any result of 0
    // or more to DisplayRow; -1 passes through unchanged.
    return row < RowCount(rtDisplayData) ? row : -1;
}

void TQelMapWidget::SetHintRow(int ARow)
{
    if (ARow == FHintRow)
        return;
    FHintRow = ARow;
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Ticking by click
// ---------------------------------------------------------------------------

void TQelMapWidget::Click(QPointF ADesk)
{
    const int index = HitAt(ADesk);
    if (index < 0 || MapType != mtCheck)
        return;
    TQelSgRow *row = DisplayRow(index);
    const TQelPageSegment *segment = Parents.Segment;
    if (!row->CanCheck() || (segment && segment->ReadOnly()))
        return;
    // Without a ticked column there is no cell to forbid the click, and the row can still be
    // toggled.
    TQelSgCell *cell =
        Field_IsChecked.isEmpty() ? nullptr : row->GetCellByFieldName(Field_IsChecked);
    if (cell && cell->ReadOnly())
        return;
    Toggle(index);
}

void TQelMapWidget::Toggle(int AIndex)
{
    TQelSgRow *row = DisplayRow(AIndex);
    // The edit event runs a command that may destroy this map or its page; the guarded pointers
    // then become null.
    QPointer<TQelMapWidget> self(this);
    QPointer<TQelPage> page(Parents.Page);
    const bool checked = !row->IsChecked();
    // The row takes its new state before the event runs, so a command that reads the row or
    // refreshes the map meets the new tick.
    row->SetIsChecked(checked);
    row->SetHasChanged(true);
    ClickRow = AIndex;
    const int refreshes = FRefreshCount;
    // The map shows the new state and ClickRow is -1 again also when the
    // change command fails; its error is reported after that.
    std::exception_ptr failure;
    try {
        TQelSgCell *cell =
            Field_IsChecked.isEmpty() ? nullptr : row->GetCellByFieldName(Field_IsChecked);
        if (cell && page) {
            QString text = checked ? QStringLiteral("Y") : QStringLiteral("N");
            bool abort = false;
            const TQelSgColumn *column = cell->Column();
            page->DoEditEvent(cell->Parents(), true, text, abort,
                              column ? column->CellChangeCommand : QString(), HasChanged());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // If the map was destroyed during the event, no member may be touched any more; only the local
    // failure is still used.
    if (self) {
        // A command that drew the map anew has drawn this row too.
        if (refreshes == FRefreshCount && AIndex < RowCount(rtDisplayData) &&
            DisplayRow(AIndex) == row)
            FPainter.RedrawAround(PaintBitmap(), BmpBack(), *this, AIndex);
        viewport()->update();
        ClickRow = -1;
        // The status is set only if the page still exists and the map still belongs to it.
        if (page && Parents.Page == page)
            page->SetStatus();
    }
    // Rethrown last, so the error reaches the event entry in mouseReleaseEvent with the map
    // already in order.
    if (failure)
        std::rethrow_exception(failure);
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

void TQelMapWidget::paintEvent(QPaintEvent *)
{
    QelPagePaintEntry([this] {
        ++FPaintCount;
        QPainter painter(viewport());
        QelScalePainter(painter, this);
        const QFont font = DesignFont();
        TQelMapHint hint;
        // The list can change between refreshes, so the index is checked again before the row is
        // read.
        if (FHintRow >= 0 && FHintRow < RowCount(rtDisplayData))
            hint = QelMapHintOf(*DisplayRow(FHintRow), ZoomView(), font);
        QelPaintMapDesk(painter, BmpPaint(), ZoomView(), hint, font);
    });
}

void TQelMapWidget::resizeEvent(QResizeEvent *AEvent)
{
    TQelMap::resizeEvent(AEvent);
    QelPageEventEntry([this] {
        if (TQelPageSegment *segment = Parents.Segment)
            QelSetDesignWidth(segment->HeaderPanel(), FrameDesignWidth());
    });
}

bool TQelMapWidget::viewportEvent(QEvent *AEvent)
{
    // Leaving is noticed on the viewport, which covers the map; the event still goes on to the
    // base class.
    if (AEvent->type() == QEvent::Leave)
        QelPageEventEntry([this] { SetHintRow(-1); });
    return TQelMap::viewportEvent(AEvent);
}

void TQelMapWidget::mousePressEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (AEvent->button() != Qt::LeftButton)
            return;
        FMouseDown = DeskPoint(AEvent->position());
        FMouseDownValid = true;
        View().LeftDown(FMouseDown);
    });
}

void TQelMapWidget::mouseReleaseEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (AEvent->button() != Qt::LeftButton)
            return;
        const QPointF up = DeskPoint(AEvent->position());
        const bool ctrl = AEvent->modifiers().testFlag(Qt::ControlModifier);
        // Qt sends press, release, double click, release. The double click clears the flag, so its
        // closing release does not tick the row a second time.
        const bool down = FMouseDownValid;
        FMouseDownValid = false;
        // Both distances must exceed the minimum of 20: a drag from (100,100) to (130,105) moves
        // 30 and 5, so it still counts as a click at the release point.
        const bool band = std::abs(up.x() - FMouseDown.x()) > TQelZoomView::BandMinimum &&
                          std::abs(up.y() - FMouseDown.y()) > TQelZoomView::BandMinimum;
        View().LeftUp(up, ctrl);
        ShowBars();
        viewport()->update();
        // Click comes last because its command may destroy the map; nothing after it uses a
        // member.
        if (down && !ctrl && !band)
            Click(up);
    });
}

void TQelMapWidget::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (AEvent->button() != Qt::LeftButton)
            return;
        FMouseDownValid = false;
        View().DoubleClick();
        ShowBars();
        viewport()->update();
    });
}

void TQelMapWidget::mouseMoveEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] { SetHintRow(HitAt(DeskPoint(AEvent->position()))); });
}

void TQelMapWidget::wheelEvent(QWheelEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (View().Wheel(AEvent->angleDelta().y())) {
            ShowBars();
            viewport()->update();
        }
    });
    // Not handled: the page scrolls as well.
    AEvent->ignore();
}

void QelRegisterMapWidget()
{
    // The lambda captures nothing; each map gets its references from the segment it is made for.
    QelSetMapMaker([](TQelPageSegment &ASegment, QWidget *AParent) -> TQelMap * {
        return new TQelMapWidget(ASegment.Parents, AParent);
    });
    QelRegisterMapBody();
}
