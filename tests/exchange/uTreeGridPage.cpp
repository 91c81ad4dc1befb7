// This file contains the test page of the tree grid tests (see
// uTreeGridPage.h).
#include "uTreeGridPage.h"

#include "uQelMap.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

namespace {

// The placeholder grid body with the real grid model behind it.
class TModelGrid : public TQelGridPlaceholder {
public:
    // The model takes the segment's type once, at construction; it is a member, so it lives
    // exactly as long as this body.
    TModelGrid(TQelPageSegment &ASegment, QWidget *AParent)
        : TQelGridPlaceholder(AParent), Grid(ASegment.Parents, ASegment.SegmentType())
    {
    }
    TQelSimpleGrid *SimpleGrid() override { return &Grid; }
    int RowCount(TQelGridRowType AType) const override { return Grid.RowCount(AType); }

    TQelSimpleGrid Grid;
};

} // namespace

TTreeGridPage::TTreeGridPage() : FHost(std::make_unique<QWidget>())
{
    // The factory must be in place before a grid segment needs its body. The cast makes the lambda
    // return the interface pointer rather than the concrete class.
    QelSegmentBodies().Grid = [](TQelPageSegment &ASegment, QWidget *AParent) {
        return static_cast<IQelSegmentGrid *>(new TModelGrid(ASegment, AParent));
    };
    QelRegisterMapBody();
    TQelPage *page = TQelPage::Place(FHost.get(), FHost.get());
    FCategory = page->PrimaryDivs()->Add()->Categories()->Add();
}

TTreeGridPage::~TTreeGridPage()
{
    // The host goes first, explicitly: left to the member's own destruction it would outlive the
    // reset of the global factories below. FCategory is invalid from here on.
    FHost.reset();
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

TQelPageSegment &TTreeGridPage::AddSegment(TQelPageSegmentType AType)
{
    TQelPageSegment *segment = FCategory->Segments()->Add();
    // The type decides which body the segment has, so GridOf suits only grid segments and the map
    // helpers only map segments; they dereference the body without a check.
    segment->SetSegmentType(AType);
    return *segment;
}

TQelSimpleGrid &TTreeGridPage::GridOf(TQelPageSegment &ASegment)
{
    return *ASegment.Grid()->SimpleGrid();
}

TQelSgColumns &TTreeGridPage::MapColumnsOf(TQelPageSegment &ASegment)
{
    return *ASegment.Map()->Columns();
}

int TTreeGridPage::MapRowCount(TQelPageSegment &ASegment)
{
    return ASegment.Map()->DataRowCount();
}
