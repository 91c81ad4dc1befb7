// This file contains the test page of the tree grid tests (see
// uTreeGridPage.h).
#include "uTreeGridPage.h"

#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

namespace {

// A grid body holding the real grid model and nothing of the widget.
class TModelGrid : public QWidget, public IQelSegmentGrid {
public:
    TModelGrid(TQelPageSegment &ASegment, QWidget *AParent)
        : QWidget(AParent), Grid(ASegment.Parents, ASegment.SegmentType())
    {
    }
    QWidget *Widget() override { return this; }
    TQelSimpleGrid *SimpleGrid() override { return &Grid; }
    int RowCount(TQelGridRowType AType) const override { return Grid.RowCount(AType); }
    int LinesPerRecord() const override { return 1; }
    bool WithoutHorizontalScrollBar() const override { return true; }
    void CalcScrollbars() override {}
    void HideEdit(bool) override {}
    TQelClientEditComp VisibleEditComp() const override { return ecNone; }
    void ResetChangedFlags() override {}
    void RecalcCells() override {}
    QString GridCache() const override { return QString(); }
    int SelectionColumn() const override { return -1; }
    void SetCellTextChange(TQelGridRowType, int, int, const QString &) override {}
    int ColumnCount() const override { return 0; }
    TQelOpenCloseType ColumnOpenClose(int) const override { return ocOpenAndClose; }
    double ColumnWidth(int) const override { return 0; }
    void SetColumnVisible(int, bool) override {}
    QString ColumnFieldName(int) const override { return QString(); }
    QRectF ColumnCalcedRect(int) const override { return QRectF(); }
    double PanelDeskHeight() const override { return 0; }
    void Repaint() override {}

    TQelSimpleGrid Grid;
};

} // namespace

TTreeGridPage::TTreeGridPage() : FHost(std::make_unique<QWidget>())
{
    QelSegmentBodies().Grid = [](TQelPageSegment &ASegment, QWidget *AParent) {
        return static_cast<IQelSegmentGrid *>(new TModelGrid(ASegment, AParent));
    };
    TQelPage *page = TQelPage::Place(FHost.get(), FHost.get());
    FCategory = page->PrimaryDivs()->Add()->Categories()->Add();
}

TTreeGridPage::~TTreeGridPage()
{
    FHost.reset();
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

TQelPageSegment &TTreeGridPage::AddSegment(TQelPageSegmentType AType)
{
    TQelPageSegment *segment = FCategory->Segments()->Add();
    segment->SetSegmentType(AType);
    return *segment;
}

TQelSimpleGrid &TTreeGridPage::GridOf(TQelPageSegment &ASegment)
{
    return *ASegment.Grid()->SimpleGrid();
}
