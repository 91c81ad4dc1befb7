// This file contains the page (see uQelPage.h).
#include "uQelPage.h"

#include "uQelPageCategories.h"
#include "uQelPageEvents.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelComboHelper.h"

#include <QEvent>
#include <algorithm>
#include <QTimer>

namespace {

// Keeps a screen's tree of divisions, categories and segments and runs the operations that span
// it. Most of these hand a small function to AllSegFunction, which walks the tree in page order
// and gathers the result. Work that must wait until the current event is over goes by name into a
// queue: AddTimerTask appends and starts the timer, and RunTimerTask takes one name per tick. What
// a task needs waits in fields such as FLinkParents, LastCatOpenClose and FPendingLiveFills, so
// Clear has to reset them before it frees the tree. Resizing enters through Resize, which
// refreshes segments and divisions in an order set by PageKind.
bool IsEditingGridType(TQelPageSegmentType AType)
{
    return AType == stValueList || AType == stGrid || AType == stXGrid || AType == stXXGrid;
}

} // namespace

QString QelDebugNumber(double AValue)
{
    // asprintf ignores the locale and writes a point, which then becomes the comma: 12.5 gives
    // "12,50" with three leading spaces, 8 characters in all.
    return QString::asprintf("%8.2f", AValue).replace(u'.', u',');
}

TQelPage::TQelPage(QWidget *AOwner) : TQelVertScrollBox(AOwner)
{
    // The collection only stores the page pointer at this point, so it can be given a page that is
    // still being constructed.
    FPrimaryDivs = std::make_unique<TQelPagePrimaryDivs>(this);
    FTimer = new QTimer(this);
    FTimer->setInterval(20);
    // The timer is only wired here, not started: AddTimerTask starts it, and the first tick that
    // finds the queue empty stops it.
    connect(FTimer, &QTimer::timeout, this,
            [this] { QelPageEventEntry([this] { RunTimerTask(); }); });
    DropHints(this);
    DropHints(Content());
}

TQelPage::~TQelPage()
{
    FTimer->stop();
    FPageButtonList.clear();
    CheckList.clear();
    // Freed in the destructor body, while the other members still exist. Left to member
    // destruction, the tree would go after the fields declared below it, such as the task list.
    FPrimaryDivs.reset();
}

TQelPage *TQelPage::Place(QWidget *AOwner, QWidget *AParent)
{
    auto *page = new TQelPage(AOwner);
    QelPlaceAligned(AParent, page, TQelAlign::Client, QMarginsF(8, 8, 8, 8));
    return page;
}

bool TQelPage::TimerActive() const
{
    return FTimer->isActive();
}

void TQelPage::AddPageButton(TQelButton *AButton)
{
    FPageButtonList.append(AButton);
    DropHints(AButton);
}

void TQelPage::HandOverViews()
{
    // The try block sits inside the walk, so a handler that throws costs only the rest of its own
    // segment; the following segments still hand over their views.
    AllSegFunction([](TQelPageSegment *ASegment) {
        try {
            if (IQelSegmentPic *pic = ASegment->Pic())
                pic->HandOverView();
            if (IQelSegmentMap *map = ASegment->Map())
                map->HandOverView();
        } catch (...) {
            QelPageLogLine(QStringLiteral("E"), QelCurrentErrorMessage());
        }
        return true;
    });
}

void TQelPage::Clear()
{
    // Comes first because the pictures and maps belong to the segments that FPrimaryDivs->Clear
    // frees below.
    HandOverViews();
    // Open editors go with their cells: closed unsaved, without edit events.
    AllSegFunction([](TQelPageSegment *ASegment) {
        if (ASegment->Grid())
            ASegment->Grid()->HideEdit(false);
        return true;
    });
    // Dropped are the tasks whose data point into the tree. A queued "repaint" may stay, as it
    // touches only the page's own widgets.
    FTimerTaskList.removeAll(QStringLiteral("link"));
    FTimerTaskList.removeAll(QStringLiteral("dia_zoom0"));
    FTimerTaskList.removeAll(QStringLiteral("lookuplive"));
    FPendingLiveFills.clear();
    FLinkParents = TQelPageParents();
    FLinkCommand.clear();
    // A plain pointer to a category about to be freed; the "dia_zoom0" task tests it for null
    // before use.
    LastCatOpenClose = nullptr;
    FPrimaryDivs->Clear();
    FPageButtonList.clear();
}

bool TQelPage::AllSegFunction(const TAllSegFunction &AFunc)
{
    bool result = true;
    for (int d = 0; d < FPrimaryDivs->Count(); ++d) {
        TQelPageCategories *cats = FPrimaryDivs->Items(d)->Categories();
        for (int c = 0; c < cats->Count(); ++c) {
            TQelPageSegments *segs = cats->Items(c)->Segments();
            // AFunc stands left of && on purpose: with the operands swapped, the first false
            // result would keep it from being called for the remaining segments.
            for (int s = 0; s < segs->Count(); ++s)
                result = AFunc(segs->Items(s)) && result;
        }
    }
    return result;
}

// An open editor outranks a change: with an editor visible in one segment and a change in another,
// the result is gsEditing. Only the four grid types of IsEditingGridType can count as editing.
TQelGridStatus TQelPage::ComputeStatus()
{
    bool editing = false, changed = false;
    AllSegFunction([&](TQelPageSegment *ASegment) {
        if (IsEditingGridType(ASegment->SegmentType()) && ASegment->Grid() &&
            ASegment->Grid()->VisibleEditComp() != ecNone)
            editing = true;
        if (ASegment->HasChanged())
            changed = true;
        return true;
    });
    return editing ? gsEditing : changed ? gsChanged : gsBrowse;
}

bool TQelPage::HasChanged()
{
    bool changed = false;
    AllSegFunction([&](TQelPageSegment *ASegment) {
        // The walk has no early exit, but once a change is found the short circuit keeps the
        // remaining segments from being asked. Unlike ComputeStatus, this does not look at open
        // editors.
        changed = changed || ASegment->HasChanged();
        return true;
    });
    return changed;
}

void TQelPage::SetStatus()
{
    // Stored before the event, so a handler that reads GridStatus sees the new value. The event is
    // raised on every call, also when the status is the same as before.
    GridStatus = ComputeStatus();
    if (OnStatus)
        OnStatus(this, GridStatus);
}

void TQelPage::SaveGridCache()
{
    // Saving goes through a hook in QelSegmentBodies; without the hook, or with an empty cache,
    // the segment is skipped.
    AllSegFunction([](TQelPageSegment *ASegment) {
        if (ASegment->Grid() && !ASegment->Grid()->GridCache().isEmpty() &&
            QelSegmentBodies().SaveGridCache)
            QelSegmentBodies().SaveGridCache(*ASegment);
        return true;
    });
}

void TQelPage::RecalcCells()
{
    AllSegFunction([](TQelPageSegment *ASegment) {
        if (ASegment->Grid())
            ASegment->Grid()->RecalcCells();
        return true;
    });
}

void TQelPage::RefreshOpenClose()
{
    AllSegFunction([](TQelPageSegment *ASegment) {
        ASegment->SetColumnsOpenClose(ASegment->Parents.Category->Opened());
        return true;
    });
}

void TQelPage::SetAutoSize()
{
    for (int d = 0; d < FPrimaryDivs->Count(); ++d) {
        TQelPageCategories *cats = FPrimaryDivs->Items(d)->Categories();
        // Arms the collection first, because its SetAutoSize returns at once until then. From here
        // on, resizes of the division panel share the width too.
        cats->AutoSizeArmed = true;
        cats->SetAutoSize();
    }
}

void TQelPage::HideAllEdits()
{
    // Passes true, where Clear passes false to close its editors unsaved.
    AllSegFunction([](TQelPageSegment *ASegment) {
        if (ASegment->Grid())
            ASegment->Grid()->HideEdit(true);
        return true;
    });
}

void TQelPage::SegButtonClick(const TQelPageParents &AParents)
{
    if (OnSegButtonClick)
        OnSegButtonClick(AParents);
}

// Only records the click; OnLinkClick runs on a later tick, after the click's own event has ended.
// A second click before that tick overwrites the first, so one event is raised, with the latest
// values. ALinkValue is not passed along; a handler reads it from LinkValue.
void TQelPage::LinkClick(const TQelPageParents &AParents, const QString &ACommand,
                         const QString &ALinkValue)
{
    FLinkValue = ALinkValue;
    FLinkParents = AParents;
    FLinkCommand = ACommand;
    AddTimerTask(QStringLiteral("link"));
}

// Raises one of the two edit events, chosen by AAfter. AText and AAbort are references through
// which the handler answers; with no handler bound they keep the caller's values.
void TQelPage::DoEditEvent(const TQelPageParents &ASender, bool AAfter, QString &AText,
                           bool &AAbort, const QString &ACommand, bool AChanged)
{
    // A copy: the handler may unbind or rebind the event while it runs.
    const TQelPageEditEvent event = AAfter ? AfterEdit : BeforeEdit;
    if (event)
        event(ASender, AText, AAbort, ACommand, AChanged);
}

void TQelPage::AddTimerTask(const QString &AName)
{
    // Lower case, because RunTimerTask compares with lower-case names.
    const QString name = AName.toLower();
    // Removing before appending keeps a name unique and moves it to the end: with "repaint",
    // "link" queued, a new "repaint" gives "link", "repaint".
    FTimerTaskList.removeAll(name);
    FTimerTaskList.append(name);
    // Starting a running timer restarts its interval, so the next tick comes 20 ms after the
    // latest request.
    FTimer->start();
}

void TQelPage::RunTimerTask()
{
    if (FTimerTaskList.isEmpty()) {
        FTimer->stop();
        return;
    }
    // Taken off the queue before it runs, so a task may queue itself again. A name that matches no
    // branch below is dropped without effect.
    const QString task = FTimerTaskList.takeFirst();
    if (task == u"repaint") {
        viewport()->update();
        Content()->update();
    } else if (task == u"dia_zoom0") {
        // Null when no category was opened or closed since the last Clear.
        if (!LastCatOpenClose)
            return;
        TQelPageSegments *segs = LastCatOpenClose->Segments();
        for (int s = 0; s < segs->Count(); ++s)
            if (IQelSegmentDia *dia = segs->Items(s)->Dia()) {
                dia->Zoom0();
                dia->Repaint();
            }
    } else if (task == u"link") {
        if (OnLinkClick)
            OnLinkClick(FLinkParents, FLinkCommand);
    } else if (task == u"lookuplive") {
        RunPendingLiveFills();
    }
}

void TQelPage::QueueLiveFill(TQelSgCell *ACell)
{
    if (!ACell)
        return;
    TQelSgRow *row = ACell->Row();
    // The key holds the row's serial and the column instead of the cell pointer, since the cell
    // may be gone by the time the task runs.
    const TPendingLiveFill fill{row->Grid(), row->Serial, row->RowType(), ACell->Col()};
    // Repeated paints of the same unfilled cell ask again and again; one entry per cell is enough.
    if (std::find(FPendingLiveFills.begin(), FPendingLiveFills.end(), fill) ==
        FPendingLiveFills.end())
        FPendingLiveFills.push_back(fill);
    AddTimerTask(QStringLiteral("lookuplive"));
}

// Looks up a waiting request in the present tree. Returns nullptr when the grid, row or cell is
// gone; ABody is still set if the grid was found but the cell was not.
TQelSgCell *TQelPage::FindPendingCell(const TPendingLiveFill &AFill, IQelSegmentGrid *&ABody)
{
    ABody = nullptr;
    AllSegFunction([&](TQelPageSegment *ASegment) {
        IQelSegmentGrid *body = ASegment->Grid();
        // The stored grid pointer is only compared, never followed, because its grid may have been
        // freed. All access goes through the body found here.
        if (!ABody && body && body->SimpleGrid() == AFill.Grid)
            ABody = body;
        return true;
    });
    if (!ABody)
        return nullptr;
    TQelSimpleGrid *grid = ABody->SimpleGrid();
    // Display rows are searched among the rtData rows; other row types are searched as they are.
    const TQelGridRowType type = AFill.RowType == rtDisplayData ? rtData : AFill.RowType;
    // Matching by serial instead of position finds the row even after its index has changed.
    for (int r = 0; r < grid->RowCount(type); ++r)
        if (TQelSgRow *row = grid->RowIfAny(type, r); row && row->Serial == AFill.RowSerial)
            return row->CellIfAny(AFill.Col);
    return nullptr;
}

// Each request finds its cell anew: a command before it may have changed
// or cleared the page.
void TQelPage::RunPendingLiveFills()
{
    // Takes the whole list over first, so requests raised while these fills run land in the
    // emptied member and wait for a later tick instead of changing the vector being walked.
    std::vector<TPendingLiveFill> fills = std::move(FPendingLiveFills);
    FPendingLiveFills.clear();
    for (const TPendingLiveFill &fill : fills) {
        IQelSegmentGrid *body = nullptr;
        TQelSgCell *cell = FindPendingCell(fill, body);
        if (!cell)
            continue;
        TQelComboHelper *list = nullptr;
        cell->GetLookupHelper(list, false);
        // Only a list that became filled is painted again: one left
        // unfilled would ask again at once, without end.
        if (list && list->Filled && FindPendingCell(fill, body) && body)
            body->Repaint();
    }
}

// Writes the tree as text, one "name: value" per line, in page order, with each level's count or
// size ahead of its children.
QString TQelPage::GetDebugInfos()
{
    QStringList lines;
    lines << QStringLiteral("Prim Count: %1").arg(FPrimaryDivs->Count());
    for (int d = 0; d < FPrimaryDivs->Count(); ++d) {
        TQelPagePrimaryDiv *div = FPrimaryDivs->Items(d);
        TQelPageCategories *cats = div->Categories();
        lines << QStringLiteral("Prim: %1").arg(d)
              << QStringLiteral("Size: ") + QelDebugNumber(div->Size())
              << QStringLiteral("Cat Count: %1").arg(cats->Count());
        for (int c = 0; c < cats->Count(); ++c) {
            TQelPageCategory *cat = cats->Items(c);
            TQelPageSegments *segs = cat->Segments();
            lines << QStringLiteral("Cat: %1").arg(c)
                  << QStringLiteral("Size: ") + QelDebugNumber(cat->Size())
                  << QStringLiteral("Seg Count: %1").arg(segs->Count());
            for (int s = 0; s < segs->Count(); ++s) {
                TQelPageSegment *seg = segs->Items(s);
                lines << QStringLiteral("Seg: %1").arg(s)
                      << QStringLiteral("CalcedHeight: ") + QelDebugNumber(seg->CalcedHeight());
                IQelSegmentGrid *grid = seg->Grid();
                // Other segment types end after their CalcedHeight line; column lines exist only
                // for the editing grid types.
                if (!grid || !IsEditingGridType(seg->SegmentType()))
                    continue;
                lines << QStringLiteral("FPanelDesk.Height: ") +
                             QelDebugNumber(grid->PanelDeskHeight());
                for (int i = 0; i < grid->ColumnCount(); ++i) {
                    const QRectF r = grid->ColumnCalcedRect(i);
                    lines << QStringLiteral("Col: %1").arg(i)
                          << QStringLiteral("Fieldname: ") + grid->ColumnFieldName(i)
                          << QStringLiteral("CalcedRect.Left: ") + QelDebugNumber(r.left())
                          << QStringLiteral("CalcedRect.Width: ") + QelDebugNumber(r.width())
                          << QStringLiteral("CalcedRect.Top: ") + QelDebugNumber(r.top())
                          << QStringLiteral("CalcedRect.Height: ") + QelDebugNumber(r.height());
                }
            }
        }
    }
    return lines.join(u'\n');
}

void TQelPage::Resize()
{
    // Setting sizes below can resize the page again and lead back here through resizeEvent; the
    // nested call returns at once, which ends the loop.
    if (FInResize)
        return;
    FInResize = true;
    // Clears the flag on every way out, exceptions included. A flag left set would block all later
    // layouts.
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset{FInResize};
    auto refreshHeights = [this] {
        AllSegFunction([](TQelPageSegment *ASegment) {
            ASegment->RefreshHeight();
            return true;
        });
    };
    // The order differs by kind. On pkPage the heights flow upwards, so segments are refreshed
    // before the divisions add them up. On pkDashHor the divisions first share out the page
    // height, then the segments are refreshed within them. On pkDashVert only the layouts are
    // activated.
    if (PageKind == pkPage) {
        refreshHeights();
        for (int d = 0; d < FPrimaryDivs->Count(); ++d)
            FPrimaryDivs->Items(d)->CalcHeight();
    } else if (PageKind == pkDashHor) {
        FPrimaryDivs->ResizeHorz();
        refreshHeights();
    }
    QelActivateLayouts(this);
}

void TQelPage::resizeEvent(QResizeEvent *AEvent)
{
    TQelVertScrollBox::resizeEvent(AEvent);
    QelPageEventEntry([this] { Resize(); });
}

void TQelPage::VertScrollChanged()
{
    // Queued instead of painted directly: many scroll steps between two ticks leave a single
    // "repaint" in the queue.
    QelPageEventEntry([this] { AddTimerTask(QStringLiteral("repaint")); });
}

void TQelPage::DropHints(QWidget *AWidget)
{
    AWidget->installEventFilter(this);
}

bool TQelPage::eventFilter(QObject *AObject, QEvent *AEvent)
{
    // Returning true ends the event here, so no tip appears. Only objects given to DropHints pass
    // through this filter.
    if (AEvent->type() == QEvent::ToolTip)
        return true;
    return TQelVertScrollBox::eventFilter(AObject, AEvent);
}
