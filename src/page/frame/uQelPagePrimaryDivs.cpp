// This file contains the primary divisions (see uQelPagePrimaryDivs.h).
#include "uQelPagePrimaryDivs.h"

#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPageSegment.h"

#include <algorithm>

namespace {

// A widget that goes with its owner: out of the layout now, freed later
// (its own handler may be running).
void FreeLater(QWidget *AWidget)
{
    // Hidden first, because a widget without a parent would be a window of its own. deleteLater
    // then frees it once control is back in the event loop.
    AWidget->hide();
    AWidget->setParent(nullptr);
    AWidget->deleteLater();
}

} // namespace

TQelPagePrimaryDiv::TQelPagePrimaryDiv(TQelPagePrimaryDivs &ACollection)
{
    Parents.CreateFrom(ACollection.Parents);
    Parents.PrimaryDiv = this;
    TQelPage *page = Parents.Page;
    // Read once, at creation: PageKind must be set before the division is added, as a later change
    // does not turn it.
    FIsVertical = page->PageKind == pkDashVert;
    FPanel = new TQelPanel(page->Content());
    if (FIsVertical) {
        QelSetDesignWidth(FPanel, 300);
        QelPlaceAligned(page->Content(), FPanel, TQelAlign::Left);
    } else {
        QelSetDesignHeight(FPanel, 300);
        QelPlaceAligned(page->Content(), FPanel, TQelAlign::Top, QMarginsF(0, 0, 2, 0));
    }
    FPanel->OnResized = [this] { FCategories->SetAutoSize(); };
    FCategories = std::make_unique<TQelPageCategories>(Parents);
}

TQelPagePrimaryDiv::~TQelPagePrimaryDiv()
{
    // The panel outlives this object until its deferred deletion; a resize in that time would
    // otherwise call into categories that are gone.
    FPanel->OnResized = nullptr;
    // Goes before the panel, since the category destructors still use header widgets that live
    // inside it.
    FCategories.reset();
    FreeLater(FPanel);
}

void TQelPagePrimaryDiv::SetSize(double AValue)
{
    // An unchanged size ends here, which spares a new layout on each recalculation.
    if (AValue == FSize)
        return;
    FSize = AValue;
    QelSetDesignSize(FPanel, FIsVertical ? Qt::Horizontal : Qt::Vertical, AValue);
    FCategories->SetAutoSize();
}

void TQelPagePrimaryDiv::CalcHeight()
{
    if (!AutoSize || Parents.Page->PageKind != pkPage)
        return;
    // The heights are kept per category so that the overload below can measure just one of them
    // again.
    FCategoryHeights.clear();
    for (int c = 0; c < FCategories->Count(); ++c)
        FCategoryHeights.push_back(FCategories->Items(c)->CalcHeight());
    const double h = FCategoryHeights.empty()
                         ? 0
                         : *std::max_element(FCategoryHeights.begin(), FCategoryHeights.end());
    // The tallest category decides: 188 and 90 give 188. The floor of 38 is the height of a
    // category without segments, 30 + 8, and also serves a division without categories.
    SetSize(std::max(h, 38.0));
}

void TQelPagePrimaryDiv::CalcHeight(TQelPageCategory *AChanged)
{
    if (!AutoSize || Parents.Page->PageKind != pkPage)
        return;
    const int index = AChanged->Index();
    // The stored heights are usable only if there is one per category and AChanged really sits at
    // its index; otherwise everything is measured anew.
    if (int(FCategoryHeights.size()) != FCategories->Count() || index < 0 ||
        index >= FCategories->Count() || FCategories->Items(index) != AChanged) {
        CalcHeight();
        return;
    }
    FCategoryHeights[size_t(index)] = AChanged->CalcHeight();
    // Takes the maximum over all stored heights, so shrinking works too: if the 188 of 188 and 90
    // drops to 60, the result is 90.
    const double h = *std::max_element(FCategoryHeights.begin(), FCategoryHeights.end());
    SetSize(std::max(h, 38.0));
}

TQelPagePrimaryDivs::TQelPagePrimaryDivs(TQelPage *APage)
{
    // Start of the Parents chain: each level below copies it with CreateFrom and adds itself.
    Parents.Page = APage;
    Parents.PrimaryDivs = this;
}

TQelPagePrimaryDivs::~TQelPagePrimaryDivs()
{
    Clear();
}

TQelPagePrimaryDiv *TQelPagePrimaryDivs::Add()
{
    FItems.push_back(std::make_unique<TQelPagePrimaryDiv>(*this));
    return FItems.back().get();
}

void TQelPagePrimaryDivs::Clear()
{
    // Moved out first: a freed division's widgets may still ask the page.
    std::vector<std::unique_ptr<TQelPagePrimaryDiv>> items;
    // With FItems empty during the freeing, a walk over the page's segments finds none instead of
    // half-destroyed ones.
    items.swap(FItems);
    items.clear();
}

// Ignores case and returns the first match in page order, or nullptr when no segment has the name.
TQelPageSegment *TQelPagePrimaryDivs::FindSegmentByName(const QString &ASegmentName) const
{
    for (const auto &div : FItems) {
        TQelPageCategories *cats = div->Categories();
        for (int c = 0; c < cats->Count(); ++c) {
            TQelPageSegments *segs = cats->Items(c)->Segments();
            for (int s = 0; s < segs->Count(); ++s)
                if (segs->Items(s)->SegmentName.compare(ASegmentName, Qt::CaseInsensitive) == 0)
                    return segs->Items(s);
        }
    }
    return nullptr;
}

void TQelPagePrimaryDivs::ResizeHorz()
{
    int n = 0;
    double fixed = 0, sum = 0;
    for (const auto &div : FItems) {
        if (div->AutoSize)
            ++n;
        else
            fixed += div->Size();
        sum += div->Size();
    }
    // What the fixed divisions leave of the page height, in design units.
    const double free = Parents.Page->PageDesignHeight() - fixed;
    if (n == 0)
        return;
    if (n == Count()) {
        if (sum == 0)
            return; // no weights to share by
        // With every division on autosize, the present sizes are the weights: on a height of 600,
        // sizes 100 and 200 become 200 and 400. The sum was taken before the loop, so sizes set on
        // the way do not distort it.
        for (const auto &div : FItems)
            div->SetSize(div->Size() * free / sum);
        return;
    }
    // Beside fixed divisions the autosize ones get equal parts, whatever their size was: 600 less
    // a fixed 150 leaves 225 for each of two.
    for (const auto &div : FItems)
        if (div->AutoSize)
            div->SetSize(free / n);
}
