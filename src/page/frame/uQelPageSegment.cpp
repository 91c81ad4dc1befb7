// This file contains the segments (see uQelPageSegment.h).
#include "uQelPageSegment.h"

#include "uQelButtonDock.h"
#include "uQelError.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPageEvents.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageUtils.h"
#include "uQelScale.h"
#include "uQelSegmentBodies.h"
#include "uQelSegmentHistory.h"
#include "uQelSimpleGrid.h"
#include "foQelHistory.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Builds one segment of a category, keeps its body in step with its state, and sizes its panel.
// SetSegmentType creates the body once. Content changes then arrive through the memo, dock or grid
// methods and end in SetCalcedHeight, which stores the wanted height, limits it with ClampHeight,
// resizes the panel and has the primary division measure the category again. FGuard is the context
// of the Qt connections and the parent of the key filter, so both end with the segment although
// the widgets live on in the panel. TQelPageSegments owns the segments and hands out plain
// pointers.
bool IsGridType(TQelPageSegmentType AType)
{
    return AType == stValueList || AType == stGrid || AType == stXGrid || AType == stXXGrid ||
           AType == stSGrid;
}

// Diagram and map segments are as high as their open state says, whatever
// their body holds.
bool HasFixedHeight(TQelPageSegmentType AType)
{
    return AType == stDia || AType == stMap;
}

// Runs the caret follower on key presses of a memo, before the key moves
// the caret.
class TMemoKeys : public QObject {
public:
    TMemoKeys(QObject *AParent, TQelPageSegment *ASegment) : QObject(AParent), FSegment(ASegment) {}
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        // Only key presses matter here. The filter sees them before the memo does, so FollowCaret
        // still finds the caret at its old place and has to add the coming line step itself.
        if (AEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(AEvent)->key();
            QelPageEventEntry([&] { FSegment->FollowCaret(key); });
        }
        // False passes the key on to the memo; returning true would swallow the user's typing.
        return false;
    }

private:
    TQelPageSegment *FSegment; // not owned: the filter goes with the segment's guard
};

// The segment's guard object, which names its segment.
class TSegmentObject : public QObject {
public:
    explicit TSegmentObject(TQelPageSegment &ASegment) : Segment(ASegment) {}
    TQelPageSegment &Segment;
};

} // namespace

// --- Creation -------------------------------------------------------------------------

TQelPageSegment *TQelPageSegment::FromObject(QObject *AObject)
{
    // A dynamic_cast is needed because TSegmentObject has no Q_OBJECT macro, so qobject_cast could
    // not tell it apart. The cast gives nullptr for a null pointer and for any foreign object.
    auto *object = dynamic_cast<TSegmentObject *>(AObject);
    return object ? &object->Segment : nullptr;
}

TQelPageSegment::TQelPageSegment(TQelPageSegments &ACollection)
    : FGuard(std::make_unique<TSegmentObject>(*this))
{
    // The parents must be filled first: Category() and Page() read them, and the next lines
    // already ask the category for its scroll box.
    Parents.CreateFrom(ACollection.Parents);
    Parents.Segment = this;
    QWidget *box = Category()->ScrollBox()->Content();
    FPanel = new TQelPanel(box);
    QelSetDesignHeight(FPanel, 0);
    QelPlaceAligned(box, FPanel, TQelAlign::Top);
    // Add constructs the segment before storing it, so the first segment of a category sees a
    // count of 0 and gets 4 units of extra space on top. Later segments get 0.
    FTopAdd = ACollection.Count() == 0 ? 4 : 0;
    FHeaderParent = new TQelPanel(FPanel);
    QelPlaceAligned(FPanel, FHeaderParent, TQelAlign::Top);
    FHeaderPanel = new TQelPanel(FHeaderParent);
    QelSetDesignWidth(FHeaderPanel, 300);
    QelPlaceAligned(FHeaderParent, FHeaderPanel, TQelAlign::Left);
    FHeaderLabel = new QLabel(QStringLiteral("Header"), FHeaderPanel);
    QelPlaceAligned(FHeaderPanel, FHeaderLabel, TQelAlign::Client,
                    QMarginsF(24, FTopAdd + 7, 4, 1));
    // Without a title the header strip is only as high as the top space, the same value
    // HeaderHeight gives for an empty header.
    QelSetDesignHeight(FHeaderParent, FTopAdd);
}

TQelPageSegment::~TQelPageSegment()
{
    // The guard goes first, so that no signal or key press can enter the segment while the rest is
    // taken apart.
    FGuard.reset(); // every body connection and filter goes with it
    // The division frees the panels, and with them the grid, later: the grid
    // must not reach this segment meanwhile.
    if (TQelSimpleGrid *grid = SimpleGrid())
        grid->Parents.Segment = nullptr;
    if (FPic)
        FPic->SegmentGone();
    if (FDia)
        FDia->SegmentGone();
    if (FMap)
        FMap->SegmentGone();
    if (!FButtonDock)
        return;
    // These callbacks are plain function members, not Qt connections, so resetting the guard does
    // not remove them. OnHeightChange holds this, and the mouse callbacks hold the page. The dock
    // outlives the segment and could still call them.
    FButtonDock->OnHeightChange = nullptr;
    for (TQelButton *button : FButtonDock->findChildren<TQelButton *>(Qt::FindDirectChildrenOnly)) {
        button->OnMouseEnter = nullptr;
        button->OnMouseLeave = nullptr;
    }
}

void TQelPageSegment::PlaceBody(QWidget *ABody)
{
    QelPlaceAligned(FPanel, ABody, TQelAlign::Client, QMarginsF(24, 4, 4, 4));
}

void TQelPageSegment::CreateMemo()
{
    FMemo = new QPlainTextEdit(FPanel);
    FMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PlaceBody(FMemo);
    // The type decides the memo's style here, which is why SetSegmentType stores it before calling
    // CreateMemo. An stText memo returns early: it gets no change handler and no key filter, so
    // new text in it never marks the segment as changed.
    if (FSegmentType == stText) {
        FMemo->setReadOnly(true);
        FMemo->setObjectName(QStringLiteral("memolabelstyle"));
        FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return;
    }
    FMemo->setObjectName(QStringLiteral("memotextstyle"));
    // The connection stays for the memo's life; FMemoHandlerAttached switches its effect off while
    // the program itself fills in text.
    QObject::connect(FMemo, &QPlainTextEdit::textChanged, FGuard.get(), [this] {
        if (FMemoHandlerAttached)
            QelPageEventEntry([this] { MemoChanged(); });
    });
    FMemo->installEventFilter(new TMemoKeys(FGuard.get(), this));
}

void TQelPageSegment::SetSegmentType(TQelPageSegmentType AValue)
{
    // A second call only stores the new type and keeps the existing body. An stText memo that is
    // later set to stMemo thus stays the label-style memo without a change handler. Methods that
    // depend on both type and body therefore test both.
    const bool hasBody = FMemo || FButtonDock || FGrid || FDia || FMap || FPic;
    FSegmentType = AValue;
    if (hasBody)
        return;
    TQelSegmentBodyFactories &bodies = QelSegmentBodies();
    if (AValue == stText || AValue == stMemo) {
        CreateMemo();
    } else if (AValue == stButtons) {
        FButtonDock = new TQelButtonDock(FPanel);
        // The dock is top-aligned rather than filling the panel, because here the body sets the
        // panel's height and not the other way round. When the dock grows to 60 units under a 28
        // unit header, the callback makes the panel 88 high and then has the division measure the
        // category.
        QelPlaceAligned(FPanel, FButtonDock, TQelAlign::Top, QMarginsF(16, 0, 0, 0));
        FButtonDock->OnHeightChange = [this](TQelButtonDock *) {
            SetPanelHeight(HeaderHeight() + QelDesignHeight(FButtonDock));
            Parents.PrimaryDiv->CalcHeight(Category());
        };
    } else if (IsGridType(AValue)) {
        // Each of the grid, diagram, map and picture bodies comes from a registered factory. If
        // none is registered a placeholder takes its place, so the pointer is set and the segment
        // works without the real body.
        FGrid = bodies.Grid ? bodies.Grid(*this, FPanel) : new TQelGridPlaceholder(FPanel);
        PlaceBody(FGrid->Widget());
    } else if (AValue == stDia) {
        FDia = bodies.Dia ? bodies.Dia(*this, FPanel) : new TQelBodyPlaceholder(FPanel, AValue);
        PlaceBody(FDia->Widget());
    } else if (AValue == stMap) {
        FMap = bodies.Map ? bodies.Map(*this, FPanel) : new TQelBodyPlaceholder(FPanel, AValue);
        PlaceBody(FMap->Widget());
    } else if (AValue == stPic) {
        FPic = bodies.Pic ? bodies.Pic(*this, FPanel) : new TQelBodyPlaceholder(FPanel, AValue);
        PlaceBody(FPic->Widget());
    }
}

// --- Header ---------------------------------------------------------------------------

double TQelPageSegment::HeaderHeight() const
{
    // With a title the first segment's header is 4 + 28 = 32 high and a later one's 28; without a
    // title they are 4 and 0.
    return FHeader.isEmpty() ? FTopAdd : FTopAdd + 28;
}

void TQelPageSegment::SetHeader(const QString &AValue)
{
    FHeader = AValue;
    FHeaderLabel->setText(AValue);
    QelSetDesignHeight(FHeaderParent, HeaderHeight());
    LinesRefresh();
}

void TQelPageSegment::SetButtons(const QString &AValue)
{
    FButtons = AValue.toUpper();
    // The old buttons are hidden and detached at once but deleted later, since this may run inside
    // the click handler of one of them, and a sender must survive its own signal.
    for (QPushButton *b : FHeaderButtons) {
        b->hide();
        b->setParent(nullptr);
        b->deleteLater();
    }
    FHeaderButtons.clear();
    // Buttons align to the right, so the last letter is placed first and lies outermost. For "+HX"
    // the order of placing is X, H, +. Inserting each at the front keeps FHeaderButtons in reading
    // order. Letters without a code point get no button.
    for (int i = FButtons.size() - 1; i >= 0; --i) {
        const QChar letter = FButtons.at(i);
        const char32_t cp = TQelPageUtils::GetButtonCodePoint(letter, FSegmentType);
        if (!cp)
            continue;
        auto *button = new QPushButton(FHeaderPanel);
        button->setObjectName(QStringLiteral("donetoolbutton"));
        button->setFlat(true);
        button->setProperty("qelLetter", QString(letter));
        QelSetPageIconButton(button, cp, QString(letter));
        QelSetDesignWidth(button, 22);
        const double right = i == FButtons.size() - 1 ? 5 : 1;
        QelPlaceAligned(FHeaderPanel, button, TQelAlign::Right,
                        QMarginsF(1, FTopAdd + 6, right, 0));
        QObject::connect(button, &QPushButton::clicked, FGuard.get(), [this, letter] {
            QelPageEventEntry([this, letter] { HeaderButtonClick(letter); });
        });
        Page()->DropHints(button);
        FHeaderButtons.insert(FHeaderButtons.begin(), button);
    }
}

void TQelPageSegment::HeaderButtonClick(QChar ALetter)
{
    TQelPage *page = Page();
    // A map handles "+" itself; for other segments the click goes to the page's event, as "X" and
    // "Y" do for each segment. The event receives the letter in upper case, and letters not listed
    // do nothing.
    switch (ALetter.toUpper().unicode()) {
    case u'+':
        if (FMap)
            FMap->ZoomInOut(125);
        else if (page->OnHeaderButtonClickedEvent)
            page->OnHeaderButtonClickedEvent(Parents, u'+');
        break;
    case u'-':
        // Only a map zooms out; on other segments the button does nothing.
        if (FMap)
            FMap->ZoomInOut(80);
        break;
    case u'A':
        GridSellectAll(true);
        break;
    case u'I':
        GridSellectAll(false);
        break;
    case u'F':
        if (QelSegmentBodies().ShowFilter)
            QelSegmentBodies().ShowFilter(*this);
        break;
    case u'H':
        ShowHistory();
        break;
    case u'X':
    case u'Y':
        if (page->OnHeaderButtonClickedEvent)
            page->OnHeaderButtonClickedEvent(Parents, ALetter.toUpper());
        break;
    default:
        break;
    }
}

IQelHistorySegment &TQelPageSegment::HistoryView()
{
    // The view is made once and kept, so the returned reference stays valid as long as the segment
    // lives.
    if (!FHistoryView)
        FHistoryView = std::make_unique<TQelSegmentHistory>(*this);
    return *FHistoryView;
}

void TQelPageSegment::ShowHistory()
{
    // A registered entry point (tests, tools) takes the place of the window.
    if (QelSegmentBodies().ShowHistory)
        QelSegmentBodies().ShowHistory(*this);
    else
        TfrmQelHistory::ShowSegment(HistoryView());
}

// --- Dock buttons -----------------------------------------------------------------------

void TQelPageSegment::AddButton(const QString &ACaption, const QString &AHint,
                                const QString &ALineP, const QString &AStatusEnabled, int AWidth,
                                bool AReadOnly, bool ANewLine, TQelRight ARight)
{
    // Buttons need a dock, so SetSegmentType(stButtons) must come before this call; without it the
    // call has no effect.
    if (!FButtonDock)
        return;
    auto *button = new TQelButton(FButtonDock);
    button->setText(ACaption);
    button->setToolTip(AHint);
    QelSetDesignWidth(button, AWidth);
    button->setEnabled(!AReadOnly);
    button->StatusEnabled = AStatusEnabled;
    button->Right = ARight;
    button->LineP = ALineP;
    if (ANewLine)
        TQelButtonDock::SetTag(button, TQelButtonDock::CNewLineTag);
    QelScaleKeepGeometry(button); // the dock places it
    button->setVisible(true);
    QObject::connect(button, &QPushButton::clicked, FGuard.get(),
                     [this, button] { DockButtonClick(button); });
    TQelPage *page = Page();
    // The hint callbacks capture the page and not the segment. They look up the page's handler at
    // the moment of the event, so a handler set after the button was added still works.
    button->OnMouseEnter = [page](TQelButton *AButton) {
        if (page->OnHintMouseEnter)
            page->OnHintMouseEnter(AButton);
    };
    button->OnMouseLeave = [page](TQelButton *AButton) {
        if (page->OnHintMouseLeave)
            page->OnHintMouseLeave(AButton);
    };
    page->AddPageButton(button);
    // The dock is laid out before the division measures, because a new row of buttons can change
    // the dock's height and with it the panel's.
    FButtonDock->PlaceControls();
    Parents.PrimaryDiv->CalcHeight(Category());
}

namespace {

// The scroll positions of every scroll area around a widget, put back on
// demand: disabling a focused button hands the focus on, and a scroll area
// scrolls to the widget that takes it.
class TScrollPositions {
public:
    explicit TScrollPositions(QWidget *AWidget)
    {
        // The walk starts at the parent and goes up to the window, so nested scroll areas are all
        // recorded, each with both of its bar values.
        for (QWidget *w = AWidget ? AWidget->parentWidget() : nullptr; w; w = w->parentWidget())
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
                FAreas.push_back({area, area->horizontalScrollBar()->value(),
                                  area->verticalScrollBar()->value()});
    }
    void Restore() const
    {
        for (const TEntry &e : FAreas)
            if (e.Area) {
                e.Area->horizontalScrollBar()->setValue(e.Horizontal);
                e.Area->verticalScrollBar()->setValue(e.Vertical);
            }
    }

private:
    struct TEntry {
        // A guarded pointer, since an area can be destroyed between recording and Restore; Restore
        // skips such entries.
        QPointer<QAbstractScrollArea> Area;
        int Horizontal, Vertical;
    };
    std::vector<TEntry> FAreas;
};

} // namespace

void TQelPageSegment::DockButtonClick(TQelButton *AButton)
{
    // The handler may clear the page and free this segment: after it only
    // locals are used, and the button only while it still exists.
    TQelPageParents parents = Parents;
    // The copy carries the clicked button to the page's handler, while the segment's own Parents
    // stays unchanged.
    parents.SegButton = AButton;
    TQelPage *page = Page();
    QPointer<TQelButton> button(AButton);
    const bool enabled = AButton->isEnabled();
    const bool focused = AButton->hasFocus();
    // The page stays where the user has it, whatever takes the focus.
    const TScrollPositions positions(AButton);
    // While disabled the button takes no second click, even if the handler runs its own event
    // loop. The positions were recorded before this line, as the disabling itself can scroll the
    // page.
    AButton->setEnabled(false);
    positions.Restore();
    QString error;
    bool failed = false;
    // The error text is fetched inside the catch block, while the exception is still current, but
    // reported only at the end. The button thus has its state and focus back before the error is
    // passed on.
    try {
        page->SegButtonClick(parents);
    } catch (...) {
        failed = true;
        error = QelCurrentErrorMessage();
    }
    if (button) {
        button->setEnabled(enabled);
        if (focused && enabled)
            button->setFocus(Qt::OtherFocusReason);
    }
    if (failed)
        QelPageEventError(error);
}

// --- Properties -------------------------------------------------------------------------

bool TQelPageSegment::ShownIn(bool AOpened) const
{
    // ocOnlyOpen shows the segment in the open category, ocOnlyClose in the closed one,
    // ocOpenAndClose in both. Any other value hides it in both states.
    if (AOpened)
        return FOpenClose == ocOnlyOpen || FOpenClose == ocOpenAndClose;
    return FOpenClose == ocOnlyClose || FOpenClose == ocOpenAndClose;
}

void TQelPageSegment::SetOpenClose(TQelOpenCloseType AValue)
{
    FOpenClose = AValue;
    FPanel->setVisible(ShownIn(Category()->Opened()));
}

void TQelPageSegment::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    if (FMemo)
        FMemo->setReadOnly(AValue);
}

void TQelPageSegment::SetSegRight(TQelRight AValue)
{
    // qrNone hides the memo, and only qrWrite lets the user edit it. SetReadOnly writes the same
    // memo property, so the later of the two calls decides.
    FSegRight = AValue;
    if (!FMemo)
        return;
    FMemo->setVisible(AValue != qrNone);
    FMemo->setReadOnly(AValue != qrWrite);
}

void TQelPageSegment::SetWordWrap(bool AValue)
{
    FWordWrap = AValue;
    if (FMemo)
        FMemo->setLineWrapMode(AValue ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TQelPageSegment::SetHasChanged(bool AValue)
{
    // Setting the flag touches only the segment; clearing it also resets the flags that grid and
    // map keep themselves.
    FHasChanged = AValue;
    if (AValue)
        return;
    if (FGrid)
        FGrid->ResetChangedFlags();
    if (FMap)
        FMap->ResetChangedFlags();
}

QString TQelPageSegment::ListGet(QStringList &AList, int AIndex)
{
    // Reading index 3 of a list with one entry appends three empty ones, so the list then has four
    // entries and the count methods report the larger size. A negative index leaves the list alone
    // and gives an empty string.
    while (AList.size() <= AIndex)
        AList.append(QString());
    return AIndex >= 0 ? AList.at(AIndex) : QString();
}

void TQelPageSegment::ListSet(QStringList &AList, int AIndex, const QString &AValue)
{
    if (AIndex < 0)
        return;
    // The read is made only for its side effect: it grows the list so that the assignment below
    // hits an existing entry.
    ListGet(AList, AIndex);
    AList[AIndex] = AValue.toLower();
}

QString TQelPageSegment::GetDataTable(int AIndex)
{
    return ListGet(FDataTable, AIndex);
}
void TQelPageSegment::SetDataTable(int AIndex, const QString &AValue)
{
    ListSet(FDataTable, AIndex, AValue);
}
QString TQelPageSegment::GetDataKey(int AIndex)
{
    return ListGet(FDataKey, AIndex);
}
void TQelPageSegment::SetDataKey(int AIndex, const QString &AValue)
{
    ListSet(FDataKey, AIndex, AValue);
}
QString TQelPageSegment::GetQelConName(int AIndex)
{
    return ListGet(FQelConName, AIndex);
}
void TQelPageSegment::SetQelConName(int AIndex, const QString &AValue)
{
    ListSet(FQelConName, AIndex, AValue);
}

// --- Memo -------------------------------------------------------------------------------

QStringList TQelPageSegment::Lines() const
{
    QStringList lines;
    if (!FMemo)
        return lines;
    for (QTextBlock b = FMemo->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

double TQelPageSegment::MemoContentHeight() const
{
    const int n = FMemo ? FMemo->document()->blockCount() : 0;
    // Text blocks are counted, so a wrapped line counts once. Three lines give 48; with 34 for the
    // frame and a 28 unit header the memo callers below ask for 110. Without a memo one line is
    // assumed.
    return std::max(n, 1) * 16.0;
}

void TQelPageSegment::MemoChanged()
{
    // The height follows each change, whatever the data source. Only the three sources tested next
    // go on to mark the segment and the linked cell as changed and to refresh the page's status.
    SetCalcedHeight(MemoContentHeight() + 34 + HeaderHeight());
    if (DataQuelle != dqData && DataQuelle != dqLink && DataQuelle != dqFile)
        return;
    SetHasChanged(true);
    if (LinkedCell && QelSegmentBodies().FlagCellChanged)
        QelSegmentBodies().FlagCellChanged(LinkedCell);
    Page()->SetStatus();
}

namespace {

// Detaches the memo change handler for its lifetime.
struct TDetachMemo {
    bool &Attached;
    explicit TDetachMemo(bool &AAttached) : Attached(AAttached) { Attached = false; }
    // The flag is set to true, not back to its former value, so two of these must not be nested on
    // one flag: the inner one would attach the handler too early.
    ~TDetachMemo() { Attached = true; }
};

} // namespace

void TQelPageSegment::AddLineUnchanged(const QString &AText)
{
    if (!FMemo)
        return;
    {
        TDetachMemo detach(FMemoHandlerAttached);
        FMemo->appendPlainText(AText);
    }
    // The detached handler would normally update the height, so it is done here. This must happen
    // outside the block only for the text change; the height step itself marks nothing as changed.
    SetCalcedHeight(MemoContentHeight() + 34 + HeaderHeight());
}

void TQelPageSegment::SetLinkedText(const QString &AText)
{
    if (!FMemo)
        return;
    {
        TDetachMemo detach(FMemoHandlerAttached);
        FMemo->setPlainText(AText);
    }
    SetCalcedHeight(MemoContentHeight() + 34 + HeaderHeight());
}

void TQelPageSegment::SetLinkedPicture(const QString &AFileName)
{
    // An unchanged file name returns early, which spares loading the same picture again.
    if (!FPic || FPic->PictureFileName() == AFileName)
        return;
    // A refused file of one row is the row's problem, not the selection's:
    // it is logged and the picture stays empty.
    try {
        // Only EQelError is caught; any other exception reaches the caller. After a refused file
        // the picture is still repainted, so the view matches its new state.
        FPic->SetPictureFileName(AFileName);
    } catch (const EQelError &AError) {
        QelPageLogLine(QStringLiteral("W"), AError.Message());
    }
    FPic->Repaint();
}

void TQelPageSegment::FollowCaret(int AKey)
{
    if (!FMemo)
        return;
    TQelVertScrollBox *box = Category()->ScrollBox();
    // Pixel values are divided by the scale, so that they compare with the design units of the
    // scroll box.
    const double f = QelScaleOf(FMemo);
    double y = FMemo->cursorRect().top() / f;
    if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter || AKey == Qt::Key_Down)
        y += 16;
    else if (AKey == Qt::Key_Up)
        y -= 16;
    // g is the memo's offset in the scrolled content, so y + g is the caret's place there. With v
    // = 500, h = 400 and g = 100, a caret at y = 850 lies below the limit of 784, and the target
    // becomes 850 + 100 - 400 + 30 = 580. At y = 380 it lies above 400, and the target is 450.
    const double g = (FPanel->y() + FMemo->y()) / f;
    const double v = box->ScrollTop();
    const double h = box->ViewDesignHeight();
    double target = v;
    if (v - g > y)
        target = y + g - 30;
    if (y > v + h - g - 16)
        target = y + g - h + 30;
    // Moves of 3 units or less are dropped, so the page does not jitter while typing.
    if (std::abs(target - v) > 3)
        box->SetScrollTop(target);
}

// --- Heights ----------------------------------------------------------------------------

void TQelPageSegment::SetPanelHeight(double AValue)
{
    FPanelHeight = AValue;
    QelSetDesignHeight(FPanel, AValue);
}

void TQelPageSegment::LinesRefresh()
{
    if (!FMemo)
        return;
    SetCalcedHeight(MemoContentHeight() + 34 + HeaderHeight());
    // Memo segments have their header panel fill the whole line instead of the 300 units it starts
    // with.
    QelSetAlign(FHeaderPanel, TQelAlign::Client);
}

bool TQelPageSegment::HasGridBody() const
{
    return FGrid != nullptr;
}

TQelSimpleGrid *TQelPageSegment::SimpleGrid() const
{
    return FGrid ? FGrid->SimpleGrid() : nullptr;
}

void TQelPageSegment::GridCalcHeight()
{
    // One header row, ten display rows and one line per record without a horizontal bar give 11 *
    // 22 + 14 = 256, plus the header. An empty grid still counts one row.
    if (FGrid && IsGridType(FSegmentType)) {
        const int rows =
            FGrid->RowCount(rtHeader) + FGrid->RowCount(rtDisplayData) + FGrid->RowCount(rtFooter);
        const int r = std::max(rows * FGrid->LinesPerRecord(), 1);
        const double h = r * 22.0 + (FGrid->WithoutHorizontalScrollBar() ? 14 : 34);
        SetCalcedHeight(h + HeaderHeight());
    } else if (HasFixedHeight(FSegmentType)) {
        SetCalcedHeight(FixedHeight(Category()->Opened()));
    } else if (FSegmentType == stPic) {
        SetCalcedHeight(Category()->Opened() ? MaxHeightOpened : MaxHeightClosed);
    }
}

double TQelPageSegment::FixedHeight(bool AOpened) const
{
    const double max = AOpened ? MaxHeightOpened : MaxHeightClosed;
    return max > 0 ? max : (AOpened ? HeightOpened : HeightClosed);
}

void TQelPageSegment::SetCalcedHeight(double AValue)
{
    // The wanted height is stored even when the panel already has it, since RefreshHeight works
    // from it later. The early return then spares the division a new measurement. With a limit of
    // 300 and a wanted 410, the panel gets 300 and FCalcedHeight keeps 410.
    FCalcedHeight = AValue;
    if (FPanelHeight == AValue)
        return;
    RefreshHeight();
    SetPanelHeight(ClampHeight(AValue));
    Parents.PrimaryDiv->CalcHeight(Category());
}

void TQelPageSegment::RefreshHeight()
{
    // Applies the stored height again under the category's present open state. It does not tell
    // the division, so a caller that needs the new category height must call CalcHeight itself, as
    // SetCalcedHeight does.
    if (FSegmentType == stButtons && FButtonDock)
        SetPanelHeight(HeaderHeight() + QelDesignHeight(FButtonDock));
    else
        SetPanelHeight(ClampHeight(FCalcedHeight));
    // The scroll bars depend on the room the grid has, so they come after the panel's new height.
    if (FGrid)
        FGrid->CalcScrollbars();
}

double TQelPageSegment::ClampHeight(double AValue) const
{
    const bool open = Category()->Opened();
    // Autosize comes before all other rules and ignores AValue. In a view 600 high with two other
    // panels of 150 and 200, this one gets 250; if the others leave less than 42, it gets 42.
    if ((open && AutoSizeOpened) || (!open && AutoSizeClosed)) {
        double h = Category()->ScrollBox()->ViewDesignHeight();
        TQelPageSegments *segs = Category()->Segments();
        for (int s = 0; s < segs->Count(); ++s)
            if (segs->Items(s) != this)
                h -= segs->Items(s)->PanelHeight();
        return std::max(h, 42.0);
    }
    if (HasFixedHeight(FSegmentType))
        return FixedHeight(open);
    if (FSegmentType == stPic)
        return open ? HeightOpened : HeightClosed;
    if (open && MaxHeightOpened > 0 && AValue > MaxHeightOpened)
        return MaxHeightOpened;
    if (!open && MaxHeightClosed > 0 && AValue > MaxHeightClosed)
        return MaxHeightClosed;
    return AValue;
}

// --- Grid operations --------------------------------------------------------------------

void TQelPageSegment::SetColumnsOpenClose(bool AOpen)
{
    if (!FGrid || (FSegmentType != stGrid && FSegmentType != stXGrid && FSegmentType != stXXGrid))
        return;
    for (int c = 0; c < FGrid->ColumnCount(); ++c) {
        // A column of zero width stays hidden in both states. One 80 wide with ocOnlyClose is
        // shown when the category is closed and hidden when it is open. Columns with another
        // setting keep their visibility.
        const bool wide = FGrid->ColumnWidth(c) > 0;
        switch (FGrid->ColumnOpenClose(c)) {
        case ocOnlyOpen:
            FGrid->SetColumnVisible(c, wide && AOpen);
            break;
        case ocOnlyClose:
            FGrid->SetColumnVisible(c, wide && !AOpen);
            break;
        case ocOpenAndClose:
            FGrid->SetColumnVisible(c, wide);
            break;
        }
    }
}

void TQelPageSegment::GridSellectAll(bool ASelect)
{
    if (!FGrid || FGrid->SelectionColumn() < 0)
        return;
    const int col = FGrid->SelectionColumn();
    if (TQelSimpleGrid *grid = SimpleGrid()) {
        grid->SelectAll(col, ASelect);
        FGrid->Repaint();
        return;
    }
    // Row numbers count within a row type, so the count and the cell calls must use the same one.
    // Selecting writes "Y" to the rtDisplayData rows, clearing writes "N" to the rtData rows.
    const TQelGridRowType type = ASelect ? rtDisplayData : rtData;
    const int rows = FGrid->RowCount(type);
    for (int r = 0; r < rows; ++r)
        FGrid->SetCellTextChange(type, col, r, ASelect ? QStringLiteral("Y") : QStringLiteral("N"));
    FGrid->Repaint();
}

// --- TQelPageSegments -----------------------------------------------------------------

TQelPageSegments::TQelPageSegments(const TQelPageParents &AParents)
{
    // Each new segment copies these parents, so they must be complete, with Segments set, before
    // the first Add.
    Parents.CreateFrom(AParents);
    Parents.Segments = this;
}

TQelPageSegments::~TQelPageSegments()
{
    // The items are moved out first, so anything that asks this collection while the segments are
    // being destroyed finds it empty instead of half freed.
    std::vector<std::unique_ptr<TQelPageSegment>> items;
    items.swap(FItems);
}

TQelPageSegment *TQelPageSegments::Add()
{
    FItems.push_back(std::make_unique<TQelPageSegment>(*this));
    // The vector holds owning pointers, so the returned segment keeps its address when later calls
    // make the vector grow.
    return FItems.back().get();
}
