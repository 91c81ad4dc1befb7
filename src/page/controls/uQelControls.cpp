// This file contains the small controls (see uQelControls.h).
#include "uQelControls.h"

#include "uQelError.h"
#include "uQelIconFont.h"
#include "uQelPageEvents.h"
#include "uQelScale.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <utility>

// --- TQelPanel ----------------------------------------------------------------------

TQelPanel::TQelPanel(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("pushpanel"));
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Passing the panel to the layout installs it, and the panel then owns it.
    new TQelAlignLayout(this);
}

TQelPanel *TQelPanel::Place(QWidget *AParent, TQelAlign AAlign)
{
    auto *panel = new TQelPanel(AParent);
    QelPlaceAligned(AParent, panel, AAlign);
    return panel;
}

void TQelPanel::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    // Runs after the base class has handled the resize; the handler is optional.
    if (OnResized)
        QelPageEventEntry([&] { OnResized(); });
}

void QelSetPageIconButton(QPushButton *AButton, char32_t ACodePoint, const QString &AFallback)
{
    // The button's font changes only when the icon fonts are there, so the fallback text appears
    // in the normal font.
    if (QelLoadIconFonts()) {
        QFont f = QelIconFont(AButton->font());
        f.setWeight(QFont::Black);
        AButton->setFont(f);
        AButton->setText(QString::fromUcs4(&ACodePoint, 1));
    } else {
        AButton->setText(AFallback);
    }
}

// --- TQelSplitterBar ----------------------------------------------------------------

TQelSplitterBar::TQelSplitterBar(QWidget *AParent, bool AHorz) : QWidget(AParent), FHorz(AHorz)
{
    // AHorz describes the bar itself: a horizontal bar is dragged up and down, hence the vertical
    // cursor.
    setCursor(AHorz ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

TQelSplitterBar *TQelSplitterBar::Place(QWidget *AParent, bool AHorz)
{
    auto *bar = new TQelSplitterBar(AParent, AHorz);
    QelSetDesignSize(bar, AHorz ? Qt::Vertical : Qt::Horizontal, 5);
    QelPlaceAligned(AParent, bar, AHorz ? TQelAlign::Top : TQelAlign::Left);
    return bar;
}

QWidget *TQelSplitterBar::Previous() const
{
    QLayout *l = parentWidget() ? parentWidget()->layout() : nullptr;
    if (!l)
        return nullptr;
    const TQelAlign side = FHorz ? TQelAlign::Top : TQelAlign::Left;
    QWidget *previous = nullptr;
    // Walks the layout in order and remembers the latest visible control on the bar's side until
    // it meets the bar. With left-aligned A, a hidden B and then the bar, the result is A.
    for (int i = 0; i < l->count(); ++i) {
        QWidget *w = l->itemAt(i)->widget();
        if (w == this)
            return previous;
        if (w && !w->isHidden() && QelAlignOf(w) == side)
            previous = w;
    }
    return nullptr;
}

void TQelSplitterBar::mousePressEvent(QMouseEvent *AEvent)
{
    QWidget *previous = Previous();
    if (!previous || AEvent->button() != Qt::LeftButton)
        return;
    const double f = QelScaleOf(this);
    // Measured in the parent, because the bar moves along with the control it resizes and a
    // position inside the bar would shift during the drag.
    const QPointF p = mapToParent(AEvent->position());
    FStartPos = (FHorz ? p.y() : p.x()) / f;
    FStartSize = FHorz ? QelDesignHeight(previous) : QelDesignWidth(previous);
    FDragging = true;
}

void TQelSplitterBar::mouseMoveEvent(QMouseEvent *AEvent)
{
    // The neighbour is looked up at every move and not kept as a pointer, so a control that was
    // freed during the drag is not touched.
    QWidget *previous = FDragging ? Previous() : nullptr;
    if (!previous)
        return;
    const double f = QelScaleOf(this);
    const QPointF p = mapToParent(AEvent->position());
    // The start size plus the distance moved, not below 0. At scale 2, with size 100 and a press
    // at 105, a mouse at pixel 270 is at 135, so the new size is 100 + 135 - 105 = 130.
    const double size = std::max(0.0, FStartSize + (FHorz ? p.y() : p.x()) / f - FStartPos);
    if (FHorz)
        QelSetDesignHeight(previous, size);
    else
        QelSetDesignWidth(previous, size);
}

void TQelSplitterBar::mouseReleaseEvent(QMouseEvent *)
{
    FDragging = false;
}

// --- TQelVertScrollBox ----------------------------------------------------------------

TQelVertScrollBox::TQelVertScrollBox(QWidget *AParent) : QScrollArea(AParent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not size the content itself; RefreshContent does that.
    setWidgetResizable(false);
    // Created without a parent, as setWidget hands it to the scroll area.
    FContent = new QWidget;
    new TQelAlignLayout(FContent);
    setWidget(FContent);
    // A change among the children reaches the content as a LayoutRequest event, on which
    // eventFilter sizes it again.
    FContent->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int) { VertScrollChanged(); });
}

double TQelVertScrollBox::ContentDesignHeight() const
{
    // The cast relies on the content keeping the layout that the constructor gave it.
    auto *l = static_cast<TQelAlignLayout *>(FContent->layout());
    return l->ContentHeight();
}

double TQelVertScrollBox::ViewDesignHeight() const
{
    return viewport()->height() / QelScaleOf(this);
}

double TQelVertScrollBox::ScrollTop() const
{
    return verticalScrollBar()->value() / QelScaleOf(this);
}

void TQelVertScrollBox::SetScrollTop(double ATop)
{
    // The bar holds whole pixels, so ScrollTop may differ slightly: 10.3 at scale 1.5 is 15.45,
    // stored as 15 and read back as 10. Values outside the bar's range are limited by the bar.
    verticalScrollBar()->setValue(int(std::lround(ATop * QelScaleOf(this))));
}

void TQelVertScrollBox::RefreshContent()
{
    const double f = QelScaleOf(this);
    // Rounded up so that the last control is not cut off: 100.2 units at scale 1.25 are 125.25
    // pixels and give 126.
    const int need = int(std::ceil(ContentDesignHeight() * f));
    const int h = std::max(need, viewport()->height());
    // The scroll bar's width changes the viewport: decide with the need.
    if (FContent->width() != viewport()->width() || FContent->height() != h)
        FContent->resize(viewport()->width(), h);
}

void TQelVertScrollBox::resizeEvent(QResizeEvent *AEvent)
{
    QScrollArea::resizeEvent(AEvent);
    RefreshContent();
}

bool TQelVertScrollBox::eventFilter(QObject *AObject, QEvent *AEvent)
{
    // Only the size is adjusted here; the event still goes on to the base class.
    if (AObject == FContent && AEvent->type() == QEvent::LayoutRequest)
        RefreshContent();
    return QScrollArea::eventFilter(AObject, AEvent);
}

// --- TQelButton -----------------------------------------------------------------------

TQelButton::TQelButton(QWidget *AOwner) : QPushButton(AOwner)
{
    QelSetDesignHeight(this, 30);
}

bool TQelButton::StatusAllows(const QString &AStatusEnabled, TQelGridStatus AGridStatus)
{
    // "be" allows browsing and editing but not the changed status. A failed check accepts either
    // "p" or "f", and a value outside these cases allows nothing.
    switch (AGridStatus) {
    case gsBrowse:
        return AStatusEnabled.contains(u'b');
    case gsChanged:
        return AStatusEnabled.contains(u'c');
    case gsEditing:
        return AStatusEnabled.contains(u'e');
    case gsCheckFailed:
        return AStatusEnabled.contains(u'p') || AStatusEnabled.contains(u'f');
    }
    return false;
}

void TQelButton::OpEnabled(TQelGridStatus AGridStatus)
{
    // Decides from the right and the status alone, so it overrides any earlier setEnabled.
    setEnabled(Right == qrWrite && StatusAllows(StatusEnabled, AGridStatus));
}

void TQelButton::enterEvent(QEnterEvent *AEvent)
{
    QPushButton::enterEvent(AEvent);
    if (OnMouseEnter)
        QelPageEventEntry([this] { OnMouseEnter(this); });
}

void TQelButton::leaveEvent(QEvent *AEvent)
{
    QPushButton::leaveEvent(AEvent);
    if (OnMouseLeave)
        QelPageEventEntry([this] { OnMouseLeave(this); });
}

// --- TQelCheckBox ---------------------------------------------------------------------

TQelCheckBox::TQelCheckBox(QWidget *AOwner) : QCheckBox(AOwner)
{
    setObjectName(QStringLiteral("checkboxstyle"));
    QelSetDesignHeight(this, 23);
}

QString TQelCheckBox::Value() const
{
    return isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

void TQelCheckBox::SetValue(const QString &AValue)
{
    setChecked(StrToBoolJN(AValue));
}

// --- TQelTreeView -------------------------------------------------------------------

namespace {

[[noreturn]] void RaiseIndex(int AIndex)
{
    throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

} // namespace

TQelTreeViewItem *QelTreeViewItemCast(QTreeWidgetItem *AItem)
{
    if (!AItem)
        return nullptr;
    // The type number stands for the class and makes the static_cast below valid. A plain
    // QTreeWidgetItem has another number and raises.
    if (AItem->type() != TQelTreeViewItem::CItemType)
        throw EQelError(QStringLiteral("Invalid class typecast"));
    return static_cast<TQelTreeViewItem *>(AItem);
}

TQelTreeViewItem::TQelTreeViewItem(QTreeWidget *AOwner, TQelTreeViewItem *AParent,
                                   const QString &ACaption)
    : QTreeWidgetItem(CItemType), FOwner(AOwner)
{
    // The caption is set before the item joins a tree, so the tree does not first get it empty.
    setText(0, ACaption);
    // With a parent, AOwner is only recorded and does not get the item as a top-level one. With
    // neither, the item stays unattached and its creator has to free it.
    if (AParent)
        AParent->addChild(this);
    else if (AOwner)
        AOwner->addTopLevelItem(this);
}

TQelTreeViewItem::~TQelTreeViewItem()
{
    // Qt frees the children after this body: they tell their data objects
    // now, children first, and so never again.
    ForgetData();
}

void TQelTreeViewItem::ForgetData()
{
    // Children report before their parent. An item of another class is passed over together with
    // everything below it.
    for (int i = 0; i < childCount(); ++i)
        if (child(i)->type() == CItemType)
            static_cast<TQelTreeViewItem *>(child(i))->ForgetData();
    // The reference is emptied before the call, so when a child's own destructor runs later it
    // finds nothing left to report.
    if (TQelTreeData *data = std::exchange(FQelData, nullptr))
        data->TreeItemGone(this);
}

TQelTreeViewItem *TQelTreeViewItem::GetItemByIndex(int AIndex) const
{
    if (AIndex < 0 || AIndex >= childCount())
        RaiseIndex(AIndex);
    return QelTreeViewItemCast(child(AIndex));
}

void TQelTreeViewItem::SetIsExpanded(bool AValue)
{
    // Read before setExpanded changes it; ReportExpanded needs both states.
    const bool was = isExpanded();
    auto *tree = dynamic_cast<TQelTreeView *>(FOwner);
    // setExpanded makes the tree signal the change, which would reach Clicked and be reported a
    // second time. In another tree widget the cast gives nullptr and there is nothing to silence.
    if (tree)
        tree->FSettingExpanded = true;
    setExpanded(AValue);
    if (tree)
        tree->FSettingExpanded = false;
    // The flag is down again before any handler runs, so a change that a handler makes to another
    // item is still reported.
    ReportExpanded(was);
}

void TQelTreeViewItem::ReportExpanded(bool AWasExpanded)
{
    auto *tree = dynamic_cast<TQelTreeView *>(FOwner);
    // An item that is in no tree reads as not expanded and so takes the collapse pair.
    if (isExpanded() && !AWasExpanded) {
        // The item's own handler must not free the item, because the tree's handler is given it
        // next.
        if (OnChangeExpanded)
            OnChangeExpanded(this);
        if (tree && tree->OnItemExpand)
            tree->OnItemExpand(tree, this);
        return;
    }
    if (OnChangeCollapsed)
        OnChangeCollapsed(this);
    if (tree && tree->OnItemCollapse)
        tree->OnItemCollapse(tree, this);
}

TQelTreeView::TQelTreeView(QWidget *AParent) : QTreeWidget(AParent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Qt sends both signals for clicks and for changes made in code; Clicked sorts out those
    // already reported.
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *AItem) { Clicked(AItem, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *AItem) { Clicked(AItem, false); });
    // Bound to the current item, so a move to no item raises OnChange too.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        if (OnChange)
            QelPageEventEntry([&] { OnChange(this); });
    });
}

TQelTreeView *TQelTreeView::Place(QWidget *AParent)
{
    auto *tree = new TQelTreeView(AParent);
    QelPlaceAligned(AParent, tree, TQelAlign::Client, QMarginsF(8, 8, 8, 8));
    return tree;
}

TQelTreeViewItem *TQelTreeView::QelSelected() const
{
    // The current item stands for the selection here, matching the signal that raises OnChange.
    return QelTreeViewItemCast(currentItem());
}

void TQelTreeView::SetQelSelected(TQelTreeViewItem *AItem)
{
    setCurrentItem(AItem);
    // Having no current item is not enough by itself, so the highlighted rows are cleared as well.
    if (!AItem)
        clearSelection();
}

TQelTreeViewItem *TQelTreeView::GetQelItem(int AIndex) const
{
    if (AIndex < 0 || AIndex >= topLevelItemCount())
        RaiseIndex(AIndex);
    return QelTreeViewItemCast(topLevelItem(AIndex));
}

// A click on the branch toggles the state: the item reports as SetIsExpanded
// would (the state before is the opposite of the new one).
void TQelTreeView::Clicked(QTreeWidgetItem *AItem, bool AExpanded)
{
    // SetIsExpanded reports by itself, and items of another class have no ReportExpanded to call.
    if (FSettingExpanded || !AItem || AItem->type() != TQelTreeViewItem::CItemType)
        return;
    auto *item = static_cast<TQelTreeViewItem *>(AItem);
    // A click that opens the item passes false as the state before and gives the expand pair; one
    // that closes it passes true and gives the collapse pair.
    QelPageEventEntry([&] { item->ReportExpanded(!AExpanded); });
}
