// This file contains what the page tests share: a shown offscreen host
// panel with a page on it, a page builder for divisions, categories and
// segments, and a small grid that stands in for the real grid behind the
// segment's grid interface (its numbers are set by the test).
#pragma once

#include "uQelAlignLayout.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace qeltest {

// A grid whose row counts, lines per record, bar, editor and columns the
// test sets; it records what the segment asks of it.
class TTestGrid : public QWidget, public IQelSegmentGrid {
public:
    explicit TTestGrid(QWidget *AParent) : QWidget(AParent) {}
    QWidget *Widget() override { return this; }
    int RowCount(TQelGridRowType AType) const override
    {
        auto it = Rows.find(AType);
        return it == Rows.end() ? 0 : it->second;
    }
    int LinesPerRecord() const override { return Lines; }
    bool WithoutHorizontalScrollBar() const override { return NoHorzBar; }
    void CalcScrollbars() override { ++ScrollbarCalcs; }
    void HideEdit(bool ASave) override
    {
        HideEditCalls.push_back(ASave);
        EditComp = ecNone;
    }
    TQelClientEditComp VisibleEditComp() const override { return EditComp; }
    void ResetChangedFlags() override
    {
        HasChanged = false;
        for (auto &cell : CellChanged)
            cell.second = false;
    }
    void RecalcCells() override { ++Recalcs; }
    QString GridCache() const override { return Cache; }
    int SelectionColumn() const override { return SelCol; }
    void SetCellTextChange(TQelGridRowType AType, int ACol, int ARow, const QString &AText) override
    {
        // Display rows map onto data rows through DisplayToData.
        const int dataRow = AType == rtDisplayData ? DisplayToData.at(size_t(ARow)) : ARow;
        Texts[{ACol, dataRow}] = AText;
    }
    int ColumnCount() const override { return int(Columns.size()); }
    TQelOpenCloseType ColumnOpenClose(int ACol) const override
    {
        return Columns[size_t(ACol)].OpenClose;
    }
    double ColumnWidth(int ACol) const override { return Columns[size_t(ACol)].Width; }
    void SetColumnVisible(int ACol, bool AVisible) override
    {
        Columns[size_t(ACol)].Visible = AVisible;
    }
    QString ColumnFieldName(int ACol) const override { return Columns[size_t(ACol)].Field; }
    QRectF ColumnCalcedRect(int ACol) const override { return Columns[size_t(ACol)].Rect; }
    double PanelDeskHeight() const override { return DeskHeight; }
    void Repaint() override { ++Repaints; }

    struct TColumn {
        QString Field;
        double Width = 100;
        TQelOpenCloseType OpenClose = ocOpenAndClose;
        bool Visible = true;
        QRectF Rect;
    };
    std::map<TQelGridRowType, int> Rows;
    int Lines = 1;
    bool NoHorzBar = true;
    TQelClientEditComp EditComp = ecNone;
    bool HasChanged = false;
    std::map<std::pair<int, int>, bool> CellChanged;
    QString Cache;
    int SelCol = -1;
    std::vector<int> DisplayToData;
    std::map<std::pair<int, int>, QString> Texts; // (column, data row)
    std::vector<TColumn> Columns;
    double DeskHeight = 0;
    int ScrollbarCalcs = 0;
    int Recalcs = 0;
    int Repaints = 0;
    std::vector<bool> HideEditCalls;
};

// A shown host panel of 1200 x 800 with a page filling it; grid segments
// get a TTestGrid.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(1200, 800);
        FHost->show();
        FPage = TQelPage::Place(FHost.get(), FHost.get());
        QelSegmentBodies().Grid = [](TQelPageSegment &, QWidget *AParent) -> IQelSegmentGrid * {
            return new TTestGrid(AParent);
        };
        QelActivateLayouts(FHost.get());
    }
    void TearDown() override
    {
        QelSegmentBodies() = TQelSegmentBodyFactories();
        FHost.reset();
    }
    TQelPagePrimaryDiv *AddDiv(bool AAutoSize = true, double ASize = -1)
    {
        TQelPagePrimaryDiv *div = FPage->PrimaryDivs()->Add();
        div->AutoSize = AAutoSize;
        div->SetSize(ASize);
        return div;
    }
    TQelPageCategory *AddCat(TQelPagePrimaryDiv *ADiv, double ASize = 100, bool AAutoSize = true,
                             bool AOpened = true)
    {
        TQelPageCategory *cat = ADiv->Categories()->Add();
        cat->AutoSize = AAutoSize;
        cat->SetSize(ASize);
        cat->SetOpened(AOpened);
        return cat;
    }
    TQelPageSegment *AddSeg(TQelPageCategory *ACat, TQelPageSegmentType AType,
                            const QString &AHeader = QString())
    {
        TQelPageSegment *seg = ACat->Segments()->Add();
        seg->SetSegmentType(AType);
        if (!AHeader.isEmpty())
            seg->SetHeader(AHeader);
        return seg;
    }
    static TTestGrid *GridOf(TQelPageSegment *ASegment)
    {
        return dynamic_cast<TTestGrid *>(ASegment->Grid());
    }
    // Lays the page out as "#page_ready" does.
    void Ready()
    {
        FPage->SetAutoSize();
        FPage->Resize();
        QelActivateLayouts(FHost.get());
    }

    std::unique_ptr<QWidget> FHost;
    TQelPage *FPage = nullptr; // owned by the host
};

} // namespace qeltest
