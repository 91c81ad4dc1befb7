// This file contains the page and segment exports of the "pdf" module (see
// uQelPdfModule.h) and its default grid export.
//
// The grid export prints what the grid shows: its rows as shown (filtered,
// sorted) with their display texts (lookup captions, grouped amounts).
// Columns are laid out from their screen widths (pixels x 0.29 + 6 mm, so
// a hidden column is 6 mm wide) inside the page frame (portrait margins
// 25/15/15/15 mm left, top, right, bottom; landscape 15/25/15/15); GUID,
// link and button columns and columns without right are left out.  Each
// vertical block of rows is printed once per horizontal page:
//
//     header rows     bold, each 1.2 line heights; a spanning header cell
//                     starts at the first column of its group
//     data rows       one line height each, while the position lies above
//                     the page height minus the bottom margin; every page
//                     takes at least one row
//     page number     size 8, its baseline 10 points above the bottom edge,
//                     ending 12 points from the right edge
//
// A text is cut to the characters that fit its column (a header text the
// columns of its group) less 2 points, so it never runs into the next one.  The current
// font and line height apply: a segment's PDF command before may have set
// them.  A grid without rows prints its header rows once per horizontal
// page.
#include "uQelPdfModule.h"

#include "uQelCustomInterpreter.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPageExports.h"
#include "uQelPageSegment.h"
#include "uQelPdfGridLayout.h"
#include "uQelSimpleGrid.h"
#include "uQelValues.h"

#include <QPointF>
#include <QScopeGuard>
#include <algorithm>
#include <utility>

namespace {

const QString KExport = QStringLiteral("pdf export");
constexpr float KPageScale = 0.29f; // millimetres per grid pixel
constexpr float KColumnAdd = 6;     // millimetres added to every column

// The page frame of the grid export in millimetres.
struct TPageFrame {
    float Left, Top, Right, Bottom;
};

TPageFrame pageFrame(bool ALandscape)
{
    return ALandscape ? TPageFrame{15, 25, 15, 15} : TPageFrame{25, 15, 15, 15};
}

bool leftOut(TQelPageCellType AType)
{
    return AType == ctGuid || AType == ctLink || AType == ctButton;
}

// The default grid export of one grid onto the open page and those after it.
class TGridExport {
public:
    TGridExport(TQelPdfModule &AModule, TQelSimpleGrid &AGrid)
        : FModule(AModule), FGrid(AGrid), FFrame(pageFrame(AModule.Landscape()))
    {
        const TQelPageSegment *segment = AGrid.Parents.Segment;
        FValueList = segment && segment->SegmentType() == stValueList;
        const float pageWidth = AModule.Landscape() ? 297 : 210;
        FPageWidthUse = pageWidth - FFrame.Left - FFrame.Right;
        Layout();
    }

    void Run()
    {
        const int rows = FGrid.RowCount(rtDisplayData);
        int row = 0;
        do {
            int last = row - 1;
            for (int p = 1; p <= FLayout.Pages; ++p) {
                HeaderStep(p, row);
                last = RowsStep(p, row);
            }
            row = last + 1;
        } while (row < rows);
    }

private:
    void Layout()
    {
        const TQelSgColumns &columns = FGrid.Columns();
        const int headerRows = FGrid.RowCount(rtHeader);
        std::vector<TQelPdfLayoutInput> input(size_t(columns.Count()));
        for (int j = 0; j < columns.Count(); ++j) {
            const TQelSgColumn &column = *columns.Items(j);
            TQelPdfLayoutInput &in = input[size_t(j)];
            if (column.CellRight != qrNone && !leftOut(column.CellType()))
                in.Width = float(column.Width()) * KPageScale + KColumnAdd;
            for (int k = 0; k < headerRows; ++k)
                in.Span = std::max(in.Span, FGrid.Cells(rtHeader, j, k)->ColSpan());
        }
        FLayout = QelPdfGridLayout(input, FFrame.Left, FPageWidthUse);
        FPageColumns.assign(size_t(FLayout.Pages) + 1, {});
        FLayoutOf.assign(size_t(columns.Count()), -1);
        for (size_t i = 0; i < FLayout.Columns.size(); ++i) {
            const TQelPdfGridColumn &column = FLayout.Columns[i];
            FPageColumns[size_t(column.Page)].push_back(&column);
            FLayoutOf[size_t(column.Index)] = int(i);
        }
    }

    void HeaderStep(int APage, int ARow)
    {
        if (APage > 1 || ARow > 0)
            FModule.PdfNewPage();
        FModule.SetColNum(0);
        const TQelPdfFontStyle style = FModule.FontStyle();
        TQelPdfFontStyle bold = style;
        bold.Embolden = true;
        FModule.SetFontStyle(bold);
        const int headerRows = FGrid.RowCount(rtHeader);
        for (int k = 0; k < headerRows; ++k) {
            HeaderRow(APage, k);
            FModule.SetY(FModule.Y() + FModule.LineHeight() * 1.2f);
        }
        TQelPdfFontStyle number = style;
        number.Embolden = false;
        number.Size = 8;
        FModule.SetFontStyle(number);
        const QString text = IntToStr(FModule.Page());
        const QSizeF size = FModule.PageSize();
        FModule.PdfDrawText(
            text, QPointF(size.width() - 12 - FModule.TextWidth(text), size.height() - 10));
        FModule.SetFontStyle(style);
    }

    // The header cells of row AK on the page: a cell spanning several
    // columns covers the cells after it and takes the width of its group.
    void HeaderRow(int APage, int AK)
    {
        const int count = FGrid.Columns().Count();
        int covered = 0;
        for (int j = 0; j < count; ++j) {
            if (j < covered)
                continue;
            TQelSgCell &cell = *FGrid.Cells(rtHeader, j, AK);
            covered = j + std::max(1, cell.ColSpan());
            const TQelPdfGridColumn *first = nullptr;
            const TQelPdfGridColumn *last = nullptr;
            for (int g = j; g < covered && g < count; ++g) {
                const int index = FLayoutOf[size_t(g)];
                if (index < 0 || FLayout.Columns[size_t(index)].Page != APage)
                    continue;
                first = first ? first : &FLayout.Columns[size_t(index)];
                last = &FLayout.Columns[size_t(index)];
            }
            if (first)
                DrawText(cell.GetDisplayText(true), first->Left, last->Right);
        }
    }

    // The rows from ARow on while the page has room (one at least); answers
    // the last row placed.
    int RowsStep(int APage, int ARow)
    {
        const int rows = FGrid.RowCount(rtDisplayData);
        const float limit = float(FModule.PageSize().height()) - FFrame.Bottom * FModule.Zoom();
        const std::vector<const TQelPdfGridColumn *> &columns = FPageColumns[size_t(APage)];
        int last = ARow - 1;
        for (int row = ARow; row < rows && (row == ARow || FModule.Y() < limit); ++row) {
            for (const TQelPdfGridColumn *column : columns) {
                const TQelSgCell &cell = *FGrid.Cells(rtDisplayData, column->Index, row);
                if (FValueList && !cell.Visible())
                    continue;
                DrawText(cell.GetDisplayText(true), column->Left, column->Right);
            }
            last = row;
            FModule.SetY(FModule.Y() + FModule.LineHeight());
        }
        return last;
    }

    // The text at the column's left edge, cut to the characters that end
    // 2 points before ARight (and the page frame's right edge).
    void DrawText(const QString &AText, float ALeft, float ARight)
    {
        if (AText.isEmpty())
            return;
        const float zoom = FModule.Zoom();
        const float right = std::min(ARight, FFrame.Left + FPageWidthUse);
        const double width = double((right - ALeft) * zoom) - 2;
        FModule.PdfDrawText(Fitted(AText, width), QPointF(double(ALeft * zoom), FModule.Y()));
    }

    QString Fitted(const QString &AText, double AWidth) const
    {
        if (FModule.TextFits(AText, AWidth))
            return AText;
        // The longest start that fits, never ending inside a surrogate pair.
        qsizetype low = 0, high = AText.size() - 1;
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (FModule.TextFits(AText.left(middle), AWidth))
                low = middle;
            else
                high = middle - 1;
        }
        if (low > 0 && AText.at(low - 1).isHighSurrogate())
            --low;
        return AText.left(low);
    }

    TQelPdfModule &FModule;
    TQelSimpleGrid &FGrid;
    TPageFrame FFrame;
    float FPageWidthUse = 0; // millimetres
    bool FValueList = false;
    TQelPdfGridLayout FLayout;
    std::vector<std::vector<const TQelPdfGridColumn *>> FPageColumns; // by page; into FLayout
    std::vector<int> FLayoutOf; // the layout column of each grid column, -1: none
};

} // namespace

// --- The exports -------------------------------------------------------------------------

void TQelPdfModule::ExportSegmentPdf(QObject *ASegment)
{
    if (const TQelSegmentWalk walk = QelSegmentWalk(ASegment))
        ExportSegments(walk);
}

void TQelPdfModule::ExportPagePdf(QObject *APage)
{
    if (const TQelSegmentWalk walk = QelPageWalk(APage))
        ExportSegments(walk);
}

// No script line runs during the export: the shared steps read no
// parameter (FExecInter is cleared), and the document is discarded when a
// step fails.
void TQelPdfModule::ExportSegments(const TQelSegmentWalk &AWalk)
{
    if (FExporting)
        Fail(KExport + QStringLiteral(", not allowed during an export"));
    if (FDocument)
        Fail(KExport + QStringLiteral(", a document is already open"));
    bool exportable = false;
    AWalk([&exportable](TQelPageSegment &ASegment) {
        exportable = exportable || PdfExportable(ASegment);
    });
    if (!exportable) {
        FInter->DoLog(QStringLiteral("W"), KExport + QStringLiteral(", nothing to export"));
        return;
    }
    if (!PdfSaveDialog(FPdfFileName))
        return;
    const TQelExportScope exporting(FExporting);
    TQelCustomInterpreter *const exec = std::exchange(FExecInter, nullptr);
    const auto restore = qScopeGuard([this, exec] { FExecInter = exec; });
    try {
        AWalk([this](TQelPageSegment &ASegment) { PdfExportSegment(ASegment); });
        CmdPdfStop(true);
    } catch (...) {
        DiscardDocument();
        throw;
    }
}

bool TQelPdfModule::PdfExportable(TQelPageSegment &ASegment)
{
    if (ASegment.SegRight() == qrNone)
        return false;
    return !ASegment.PdfCommand.isEmpty() ||
           (QelIsPdfGridType(ASegment.SegmentType()) && QelSegmentGrid(ASegment));
}

void TQelPdfModule::PdfPreparePage(TQelPageSegment &ASegment)
{
    FLandscape = FindParamBooleanReplaced(ASegment.LineP, QStringLiteral("pal"), false);
    if (FDocument)
        PdfNewPage();
    else
        CmdPdfStart(true, FLandscape, FPdfFileName);
}

void TQelPdfModule::PdfExportSegment(TQelPageSegment &ASegment)
{
    if (!PdfExportable(ASegment))
        return;
    if (!ASegment.PdfCommand.isEmpty()) {
        const QString command = ASegment.PdfCommand;
        PdfPreparePage(ASegment);
        TQelInterpreterLevel::ExecInNewLevel(command, FInter, FInter);
        return;
    }
    TQelSimpleGrid &grid = *QelSegmentGrid(ASegment);
    PdfPreparePage(ASegment);
    PdfGridExport(grid);
}

void TQelPdfModule::PdfGridExport(TQelSimpleGrid &AGrid)
{
    TGridExport(*this, AGrid).Run();
}
