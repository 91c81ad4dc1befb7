// This file contains the owner-drawn grid widget (see uQelSimpleGridWidget.h).
#include "uQelSimpleGridWidget.h"

#include "uQelAlignLayout.h"
#include "uQelGridEditors.h"
#include "uQelGridMouse.h"
#include "uQelGridMoves.h"
#include "uQelPage.h"
#include "uQelDataCache.h"
#include "uQelDataServices.h"
#include "uQelGridCache.h"
#include "uQelPageEvents.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"
#include "uQelStyleColors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <functional>

namespace {
// Shows a grid in a scrolling viewport by painting it into FLastImage and copying that image to
// the screen. paintEvent compares LayoutKey with the key of the last layout and runs GridLayout,
// which ends in CalcScrollbars, before RenderDesk passes the scroll position and selection to the
// painter. Layout and painting work in design units, so pointer positions are divided by the scale
// factor. Mouse and key events are passed on to the helpers, and a new selection made through the
// setters reaches linked segments and the page's OnSelectCell.
constexpr int CWheelNotch = 120;
} // namespace

TQelSimpleGridWidget::TQelSimpleGridWidget(QWidget *AParent, const TQelPageParents &AParents,
                                           TQelPageSegmentType ASegmentType)
    : TQelDeskFrame(AParent), FGrid(AParents, ASegmentType)
{
    FEditors = std::make_unique<TQelGridEditors>(*this);
    FMouse = std::make_unique<TQelGridMouse>(*this);
    // Without tracking, Qt sends move events only while a button is held, and FMouse could not
    // follow the hovering pointer.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Rows that leave the lists must not stay behind as painted cells, and
    // an open edit is committed into its row while the row still exists.
    FGrid.BeforeRowsChange = [this] {
        FEditors->HideEdit(true);
        FMouse->Forget();
        FPainter.ClearPainted();
    };
    FGrid.AfterFilter = [this] { FilterApplied(); };
}

// Both hooks capture this widget, and one of them uses the editors, so they are cleared before the
// editors are destroyed. The editors go here in the body, while the grid and the widget they refer
// to still exist.
TQelSimpleGridWidget::~TQelSimpleGridWidget()
{
    FGrid.BeforeRowsChange = nullptr;
    FGrid.AfterFilter = nullptr;
    FEditors.reset();
}

void TQelSimpleGridWidget::HideEdit(bool ASave)
{
    FEditors->HideEdit(ASave);
}

TQelClientEditComp TQelSimpleGridWidget::VisibleEditComp() const
{
    return FEditors->Visible();
}

const TQelSgCell *TQelSimpleGridWidget::HoverCell() const
{
    return FMouse->HoverCell();
}

QRect TQelSimpleGridWidget::CellWidgetRect(const TQelSgCell *ACell) const
{
    const double factor = ScaleFactor();
    const QRectF rect = FPainter.DisplayRect(ACell);
    const QRectF scaled(rect.left() * factor, rect.top() * factor, rect.width() * factor,
                        rect.height() * factor);
    return scaled.toAlignedRect().translated(viewport()->geometry().topLeft());
}

// At least 1, because CalcScrollbars divides by it.
int TQelSimpleGridWidget::LinesPerRecord() const
{
    return std::max(FGrid.Columns().RowCount(), 1);
}

// Breaks the columns into lines, sets the horizontal bar, lets the segment adjust its height and
// header, then counts the row slots. The flag blocks nested runs: the new bar range and segment
// height can lead to ScrollChanged or resizeEvent, which both ask for a layout again.
void TQelSimpleGridWidget::GridLayout()
{
    if (FInLayout)
        return;
    FInLayout = true;
    QScrollBar *bar = horizontalScrollBar();
    const TQelGridLayoutResult result = FGrid.Columns().GridHeaderLineBreak(
        FrameDesignWidth(), bar->value(), HorzBarDesignHeight());
    if (result.ScrollBarVisible) {
        // Rounded up so that the last fraction of a unit can still be scrolled into view: 1000.4
        // wide with 600 visible gives a maximum of 401.
        bar->setRange(
            0, std::max(0, int(std::ceil(result.ScrollBarMax - result.ScrollBarViewportSize))));
        bar->setPageStep(std::max(1, int(result.ScrollBarViewportSize)));
    } else {
        bar->setRange(0, 0);
    }
    if (TQelPageSegment *segment = FGrid.Parents.Segment) {
        segment->GridCalcHeight();
        QelSetDesignWidth(segment->HeaderPanel(), result.HeaderPanelWidth);
    }
    FInLayout = false;
    CalcScrollbars();
    // Taken at the end, so that changes the layout itself made to the hashed values do not trigger
    // another layout at the next paint.
    FLaidOutKey = LayoutKey();
}

// Condenses the layout's inputs into one number that paintEvent can compare cheaply. Only a change
// in a value mixed in here leads to a layout by itself, so a new column property that affects the
// layout has to be mixed in too.
quint64 TQelSimpleGridWidget::LayoutKey() const
{
    quint64 key = 1469598103934665603ULL; // FNV-1a over the values
    const auto mix = [&key](double AValue) {
        key = (key ^ quint64(std::hash<double>{}(AValue))) * 1099511628211ULL;
    };
    const TQelSgColumns &columns = FGrid.Columns();
    mix(columns.Count());
    mix(columns.LineType);
    mix(columns.FixedColsCount);
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        mix(column.GetWidthValue());
        mix(column.Stretch());
        mix(column.CellVisible);
    }
    mix(FGrid.RowCount(rtHeader));
    mix(FGrid.RowCount(rtDisplayData));
    mix(FGrid.RowCount(rtFooter));
    return key;
}

// Only whole records count. A desk 450 high with two lines per record holds 450 / 44, so 10 slots.
// With 1 header, 30 display and 1 footer row the total is 32 and the bar runs from 0 to 22. At 22
// the 8 slots left for display rows show exactly the last 8 of the 30.
void TQelSimpleGridWidget::CalcScrollbars()
{
    const int total =
        FGrid.RowCount(rtHeader) + FGrid.RowCount(rtDisplayData) + FGrid.RowCount(rtFooter);
    FRowCount = int(DeskDesignHeight() / (LinesPerRecord() * TQelGridPainter::LineHeight));
    FVertShown = FRowCount < total;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, FVertShown ? total - FRowCount : 0);
    bar->setPageStep(std::max(1, FRowCount));
    viewport()->update();
}

// Scrolls nothing yet; the next RenderDesk brings the selected row into view and clears the flag.
void TQelSimpleGridWidget::SetKeyChange()
{
    FKeyChange = true;
    viewport()->update();
}

// APos is in viewport pixels and is answered from the last paint pass. At factor 1.5, y = 60
// becomes 40, which lies on the second line (22 to 44).
bool TQelSimpleGridWidget::Mouse2Cell(QPointF APos, TQelGridRowType &ARowType, int &ACol,
                                      int &ARow) const
{
    const double factor = ScaleFactor();
    return FPainter.Mouse2Cell(APos.x() / factor, APos.y() / factor, ARowType, ACol, ARow);
}

void TQelSimpleGridWidget::ResetChangedFlags()
{
    FGrid.SetHasChanged(false);
    // Goes through rtData rather than rtDisplayData, so records that are not displayed at the
    // moment are reset as well.
    for (int r = 0; r < FGrid.RowCount(rtData); ++r) {
        TQelSgRow *row = FGrid.RowIfAny(rtData, r);
        for (int c = 0; c < row->Count(); ++c)
            row->CellIfAny(c)->StoreHasChanged(false);
    }
}

void TQelSimpleGridWidget::SetCellTextChange(TQelGridRowType AType, int ACol, int ARow,
                                             const QString &AText)
{
    // The three flags are, in order: always changed, change while loading, and lookup as text.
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

// Lays out at once, so ColumnCalcedRect is up to date on return without waiting for a paint.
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

// Moves the linked memos and pictures to the cells of ANewRow. A row outside the display list,
// such as -1, empties them and leaves them without a cell. Only memos are written back; going from
// row 3 to row 5, an edited memo is first stored in its cell of row 3 and then shows the text of
// row 5.
void TQelSimpleGridWidget::UpdateLinkedSegments(int ANewRow)
{
    TQelSgColumns &columns = FGrid.Columns();
    const bool inList = ANewRow >= 0 && ANewRow < FGrid.RowCount(rtDisplayData);
    for (int c = 0; c < columns.Count(); ++c) {
        TQelPageSegment *segment = columns.Items(c)->LinkedSegment;
        if (!segment)
            continue;
        TQelSgCell *cell = inList ? FGrid.Cells(rtDisplayData, c, ANewRow) : nullptr;
        if (segment->SegmentType() == stMemo) {
            // The memo goes back into the cell it was loaded from.
            if (segment->HasChanged() && segment->LinkedCell)
                segment->LinkedCell->SetTextChange(segment->Lines().join(u'\n'), true, false,
                                                   false);
            // Has to follow the write-back above, since it replaces the lines that are saved
            // there.
            segment->SetLinkedText(cell ? cell->Text() : QString());
        } else if (segment->SegmentType() == stPic) {
            segment->SetLinkedPicture(cell ? cell->Text() : QString());
        } else {
            continue;
        }
        segment->LinkedCell = cell;
        // Cleared after loading, so that only a later edit makes the next row change write the
        // memo back.
        segment->SetHasChanged(false);
    }
    if (TQelPage *page = FGrid.Parents.Page)
        page->SetStatus();
}

// Tells the page about the selected cell only if both indexes lie within the grid. The upper
// bounds are tested because the rows may have become fewer since the selection was made.
void TQelSimpleGridWidget::RaiseSelectCell()
{
    TQelPage *page = FGrid.Parents.Page;
    if (FSelectedRow < 0 || FSelectedCol < 0 || !page || !page->OnSelectCell ||
        FSelectedRow >= FGrid.RowCount(rtDisplayData) || FSelectedCol >= FGrid.Columns().Count())
        return;
    if (TQelSgCell *cell = FGrid.Cells(rtDisplayData, FSelectedCol, FSelectedRow))
        page->OnSelectCell(cell->Parents());
}

void TQelSimpleGridWidget::FilterApplied()
{
    QPointer<TQelSimpleGridWidget> alive(this);
    GridLayout();
    if (TQelPageSegment *segment = FGrid.Parents.Segment)
        segment->RefreshHeight();
    FGrid.RecalcCells();
    // The widget may have been destroyed during RecalcCells, and then no member may be touched any
    // more.
    if (!alive)
        return;
    // The same display position may now show another record: the row
    // setter runs again, so that linked memos and pictures follow it.
    const int rows = FGrid.RowCount(rtDisplayData);
    // Row 7 with 5 rows left becomes row 4; no selection, or an empty list, gives -1.
    const int row = FSelectedRow < 0 || rows == 0 ? -1 : std::min(FSelectedRow, rows - 1);
    ChangeSelectedRow(row);
}

void TQelSimpleGridWidget::SetSelectedRow(int AValue)
{
    if (AValue != FSelectedRow)
        ChangeSelectedRow(AValue);
}

// Runs even when the row number stays the same, which FilterApplied relies on. Linked segments are
// updated first, and the new row is stored before the event, so that a handler already sees it as
// selected.
void TQelSimpleGridWidget::ChangeSelectedRow(int AValue)
{
    if (FGrid.Columns().HasLinkedColumns)
        UpdateLinkedSegments(AValue);
    FSelectedRow = AValue;
    // The OnSelectCell handler may close the page and this widget with it, so the widget is
    // touched afterwards only if it still exists.
    QPointer<TQelSimpleGridWidget> alive(this);
    RaiseSelectCell();
    if (alive)
        viewport()->update();
}

void TQelSimpleGridWidget::SetSelectedCol(int AValue)
{
    if (AValue == FSelectedCol)
        return;
    FSelectedCol = AValue;
    QPointer<TQelSimpleGridWidget> alive(this);
    RaiseSelectCell();
    if (alive)
        viewport()->update();
}

// Moves the selection without updating linked segments or raising OnSelectCell, unlike the two
// setters above.
void TQelSimpleGridWidget::SetSelectionDirect(int ACol, int ARow)
{
    FSelectedCol = ACol;
    FSelectedRow = ARow;
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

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
    // The image is sized in device pixels: a 400 by 200 viewport at ratio 1.5 needs 600 by 300.
    // With the ratio set on the image, painting still uses logical coordinates.
    const QSize size = viewport()->size() * ratio;
    if (FLastImage.size() != size)
        FLastImage = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FLastImage.setDevicePixelRatio(ratio);
    QelPagePaintEntry([&] {
        if (FKeyChange && FVertShown) {
            const int v = std::max(
                0, std::min(FGrid.RowCount(rtDisplayData),
                            FRowCount - FGrid.RowCount(rtHeader) - FGrid.RowCount(rtFooter)));
            QScrollBar *bar = verticalScrollBar();
            // A value change made while painting must stay silent, or ScrollChanged would request
            // yet another paint. The bar is moved before PaintState reads its value, so this very
            // pass shows the selected row.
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
        // Columns or rows changed since the last layout: laid out first.
        if (!FInLayout && LayoutKey() != FLaidOutKey)
            GridLayout();
        // While a confirmation is showing, the previous image is shown again and the grid is not
        // painted anew, unless there is no image yet.
        if (!QelShellServices().ConfirmationVisible() || FLastImage.isNull())
            RenderDesk();
        QPainter desk(viewport());
        desk.drawImage(QPointF(0, 0), FLastImage);
    });
    // The editor follows its cell only after this paint event has ended, using the rectangles just
    // painted. Since this widget is the context object, Qt drops the queued call if the widget is
    // destroyed first.
    if (FEditors->Visible() != ecNone)
        QMetaObject::invokeMethod(
            this, [this] { QelPageEventEntry([this] { FEditors->FollowCell(); }); },
            Qt::QueuedConnection);
}

void TQelSimpleGridWidget::resizeEvent(QResizeEvent *AEvent)
{
    TQelDeskFrame::resizeEvent(AEvent);
    QelPageEventEntry([this] {
        const double width = FrameDesignWidth();
        // Compares with the width of the last full layout here, so small steps add up: 800 to
        // 800.6 only recounts the slots, and a further step to 801.2 lays out again. A change in
        // height alone needs just the scroll bars.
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
    // Ignored unless rows can scroll, so that at either end of the list the wheel passes on to the
    // parent.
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
    // Collects the small steps of fine-grained wheels and touchpads until a full notch is reached.
    // Three deltas of -50 add up to -150, which moves the bar one record down and keeps -30 for
    // the next event. The division truncates towards zero, so both directions behave alike.
    FWheelRest += delta;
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

// The columns are placed using the horizontal bar's value, so moving it needs a layout; vertical
// scrolling needs only a repaint.
void TQelSimpleGridWidget::ScrollChanged(bool AHorizontal)
{
    QelPageEventEntry([&] {
        if (AHorizontal)
            GridLayout();
        viewport()->update();
    });
}

bool TQelSimpleGridWidget::event(QEvent *AEvent)
{
    // Tab and Backtab arrive here; the basic handling would move the focus.
    if (AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            QelPageEventEntry([&] { QelGridKeyPress(*this, key); });
            return true;
        }
    }
    return TQelDeskFrame::event(AEvent);
}

// While an editor is open the grid does not interpret keys, and they go to the base class like
// those the grid has no use for.
void TQelSimpleGridWidget::keyPressEvent(QKeyEvent *AEvent)
{
    bool used = false;
    if (FEditors->Visible() == ecNone)
        QelPageEventEntry([&] { used = QelGridKeyPress(*this, AEvent); });
    if (used)
        AEvent->accept();
    else
        TQelDeskFrame::keyPressEvent(AEvent);
}

void TQelSimpleGridWidget::mousePressEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] { FMouse->Press(AEvent); });
}

void TQelSimpleGridWidget::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] { FMouse->DoubleClick(AEvent); });
}

void TQelSimpleGridWidget::mouseMoveEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] { FMouse->Move(AEvent); });
}

void TQelSimpleGridWidget::mouseReleaseEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] { FMouse->Release(AEvent); });
}

bool TQelSimpleGridWidget::viewportEvent(QEvent *AEvent)
{
    // Leave is caught here because the pointer leaves the viewport, which is a widget of its own.
    // The base class still receives the event.
    if (AEvent->type() == QEvent::Leave)
        QelPageEventEntry([this] { FMouse->Leave(); });
    return TQelDeskFrame::viewportEvent(AEvent);
}

// Installs the two functions through which segments create a grid widget and save its rows, so it
// must run before the first grid segment needs its body. Nothing is saved for a segment without a
// grid or while there is no data cache.
void QelRegisterGridBody()
{
    QelSegmentBodies().Grid = [](TQelPageSegment &ASegment, QWidget *AParent) -> IQelSegmentGrid * {
        return new TQelSimpleGridWidget(AParent, ASegment.Parents, ASegment.SegmentType());
    };
    // The page keeps a grid's rows under its cache key before it is cleared.
    QelSegmentBodies().SaveGridCache = [](TQelPageSegment &ASegment) {
        TQelSimpleGrid *grid = ASegment.SimpleGrid();
        if (grid && DataCache)
            SaveGridCache(*DataCache, *grid);
    };
}
