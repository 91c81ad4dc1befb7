// This file contains the categories (see uQelPageCategories.h).
#include "uQelPageCategories.h"

#include "uQelPage.h"
#include "uQelPageEvents.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelPageUtils.h"
#include "uQelSegmentBodies.h"

// Builds the categories of a division, each a panel with a header line over a scroll box, and
// keeps their open state, size and caption in step with the widgets. A click on the header button
// runs SetOpened, which updates the segments, tells the page, has the division measure itself
// again and queues a repaint and a diagram zoom. CalcHeight supplies the height the division needs
// for that. The collection owns its categories in the order they were added and, once the page has
// armed it, shares the division's width among the autosize ones.
TQelPageCategory::TQelPageCategory(TQelPageCategories &ACollection)
{
    Parents.CreateFrom(ACollection.Parents);
    Parents.Category = this;
    TQelPagePrimaryDiv *div = Parents.PrimaryDiv;
    // A category runs across its division: in a band this is true and SetSize sets a width, in a
    // column it is false and SetSize sets a height.
    FIsVertical = !div->IsVertical();
    QWidget *divPanel = div->Panel();
    // Add stores the category only after this constructor ends, so the count is still that of its
    // predecessors: the third category gets 2.
    FIndex = ACollection.Count();
    const bool first = FIndex == 0;
    FPanel = new TQelPanel(divPanel);
    if (div->IsVertical()) {
        if (!first)
            FSplitterBar = TQelSplitterBar::Place(divPanel, true);
        QelSetDesignHeight(FPanel, 300);
        QelPlaceAligned(divPanel, FPanel, TQelAlign::Top);
    } else {
        if (!first) {
            FSplitterBar = TQelSplitterBar::Place(divPanel, false);
            QelSetMargins(FSplitterBar, QMarginsF(2, 0, 0, 0));
        }
        QelSetDesignWidth(FPanel, 300);
        QelPlaceAligned(divPanel, FPanel, TQelAlign::Left, QMarginsF(1, 0, 0, 0));
    }
    FHeader = new TQelPanel(FPanel);
    QelSetDesignHeight(FHeader, 30);
    QelPlaceAligned(FPanel, FHeader, TQelAlign::Top);
    FHeaderLabel = new QLabel(QStringLiteral("Category"), FHeader);
    QFont bold = FHeaderLabel->font();
    bold.setBold(true);
    FHeaderLabel->setFont(bold);
    QelPlaceAligned(FHeader, FHeaderLabel, TQelAlign::Client, QMarginsF(2, 0, 0, 0));
    FHeaderButton = new QPushButton(FHeader);
    FHeaderButton->setObjectName(QStringLiteral("donetoolbutton"));
    FHeaderButton->setFlat(true);
    FHeaderButton->setText(QStringLiteral("+"));
    QelSetDesignWidth(FHeaderButton, 30);
    QelPlaceAligned(FHeader, FHeaderButton, TQelAlign::Left);
    // FHeader is the receiver, so the connection ends with it, and the destructor can cut it by
    // naming the same pair.
    QObject::connect(FHeaderButton, &QPushButton::clicked, FHeader,
                     [this] { QelPageEventEntry([this] { SetOpened(!FOpened); }); });
    FScrollBox = new TQelVertScrollBox(FPanel);
    QelPlaceAligned(FPanel, FScrollBox, TQelAlign::Client, QMarginsF(0, 0, 0, 8));
    Parents.Page->DropHints(FHeaderButton);
    // Comes last because the segments copy Parents, which must already name this category.
    FSegments = std::make_unique<TQelPageSegments>(Parents);
}

TQelPageCategory::~TQelPageCategory()
{
    // The header button's connection goes with the header panel; the
    // division frees the panels later.
    QObject::disconnect(FHeaderButton, nullptr, FHeader, nullptr);
    FSegments.reset();
}

double TQelPageCategory::CalcHeight()
{
    // The 8 matches the scroll box's bottom margin. With shown segments of 100 and 50 the result
    // is 30 + 8 + 150 = 188.
    double h = HeaderHeight() + 8;
    for (int s = 0; s < FSegments->Count(); ++s) {
        TQelPageSegment *seg = FSegments->Items(s);
        // isHidden tests the panel's own flag, so segments also count while the page itself is not
        // on screen yet.
        if (seg->Panel()->isHidden())
            continue;
        if (seg->SegmentType() == stDia || seg->SegmentType() == stMap)
            seg->SetPanelHeight(seg->ClampHeight(seg->CalcedHeight())); // autosize or fixed
        h += seg->PanelHeight();
    }
    return h;
}

void TQelPageCategory::SetOpened(bool AValue)
{
    // Set before the loop, since each segment decides by this state whether it shows. Nothing here
    // compares with the old value, so a call with the same state applies everything again.
    FOpened = AValue;
    QelSetPageIconButton(FHeaderButton, AValue ? QelIconCategoryOpen : QelIconCategoryClosed,
                         AValue ? QStringLiteral("-") : QStringLiteral("+"));
    for (int s = 0; s < FSegments->Count(); ++s) {
        TQelPageSegment *seg = FSegments->Items(s);
        seg->SetOpenClose(seg->OpenClose()); // shown or hidden by the new state
        seg->SetColumnsOpenClose(AValue);
    }
    TQelPage *page = Parents.Page;
    // Only a category with a non-empty OpenCloseIni reports its change.
    if (!OpenCloseIni.isEmpty() && page->OnOpenClose)
        page->OnOpenClose(Parents);
    // Must follow the loop: the sum counts only shown segment panels.
    Parents.PrimaryDiv->CalcHeight();
    page->AddTimerTask(QStringLiteral("repaint"));
    // The "dia_zoom0" task finds its category through this pointer. Both tasks run on later ticks,
    // the repaint ahead of the zoom.
    page->LastCatOpenClose = this;
    page->AddTimerTask(QStringLiteral("dia_zoom0"));
}

void TQelPageCategory::SetSize(double AValue)
{
    FSize = AValue;
    QelSetDesignSize(FPanel, FIsVertical ? Qt::Horizontal : Qt::Vertical, AValue);
}

void TQelPageCategory::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    FHeaderLabel->setText(AValue);
}

TQelPageCategories::TQelPageCategories(const TQelPageParents &AParents)
{
    Parents.CreateFrom(AParents);
    Parents.Categories = this;
}

TQelPageCategories::~TQelPageCategories() = default;

TQelPageCategory *TQelPageCategories::Add()
{
    auto cat = std::make_unique<TQelPageCategory>(*this);
    // The vector holds pointers, so a category keeps its address when later ones are added and the
    // returned pointer stays valid until the collection is destroyed.
    FItems.push_back(std::move(cat));
    return FItems.back().get();
}

void TQelPageCategories::SetAutoSize()
{
    if (!AutoSizeArmed)
        return;
    double fixed = 0, total = 0;
    TQelPageCategory *last = nullptr;
    for (const auto &cat : FItems) {
        if (cat->AutoSize) {
            total += cat->Size();
            last = cat.get();
        } else {
            fixed += cat->Size();
        }
    }
    if (!last)
        return;
    // The last autosize category fills whatever is left. That absorbs the splitter bars and
    // margins, which the shares below do not subtract.
    QelSetAlign(last->Panel(), TQelAlign::Client, QelMarginsOf(last->Panel()));
    const double w = QelDesignWidth(Parents.PrimaryDiv->Panel());
    if (total < 0)
        return;
    // Size acts as a weight and is not changed here, so repeated calls give the same shares. With
    // a width of 1000, a fixed category of 200 and weights 1 and 3, the computed widths are 200
    // and 600. With all weights 0 nothing is divided.
    for (const auto &cat : FItems)
        if (cat->AutoSize && total > 0)
            QelSetDesignWidth(cat->Panel(), (w - fixed) * cat->Size() / total);
}
