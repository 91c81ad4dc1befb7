// This file contains the page and segment exports of the "xls" module
// (see uQelXlsModule.h): the export of a page or a segment into a new
// workbook, "#xls_page", "#xls_grid" and the grid-to-sheet transfer.
//
// A grid becomes a sheet row by row: its header rows, its rows as shown
// (filtered, sorted), its footer rows.  Column parameters of the column's
// definition line decide what a column gives:
//
//   | parameter | meaning                                   | default  |
//   |-----------|-------------------------------------------|----------|
//   | xw        | width in the sheet; below 0 the grid's    | -1       |
//   | xop       | "n": an empty stored value, an empty cell | empty    |
//   | xcsK      | span of the cell in header row K          | 1        |
//   | xhcl      | header background (raw), also ccHeader    | 0xFFCCBB |
//
// A column of width 0 (hidden, or xw=0) or without right is left out of
// every row; a header span counts grid columns, and its merged range
// covers the sheet columns that its written columns occupy.  Data cells
// are typed by the column's cell type from their display text read
// without digit grouping ("1234" shown "1 234" arrives as 1234); GUIDs
// give their stored text, passwords their mask.  Texts stay texts: one
// that begins with "=" is no formula.
#include "uQelXlsModule.h"

#include "uQelColors.h"
#include "uQelCustomInterpreter.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPageExports.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelValues.h"

#include <vector>

namespace {

const QString KExport = QStringLiteral("xls export");
constexpr TColor KHeaderColor = 0xFFCCBB;

// What one grid column gives the sheet.
struct TSheetColumn {
    double Width = 0;        // pixels; 0: the column is left out
    bool EmptyStays = false; // xop "n"
    TColor HeaderColor = KHeaderColor;
    std::vector<int> Spans; // xcsK, by header row
    TQelPageCellType Type = ctText;
};

// The background of a data cell by its colour; none for ccNone and ccIndex.
quint32 background(TQelCellColor AColor, TColor AHeaderColor)
{
    static const TColor green = StrToColor(QStringLiteral("green"));
    static const TColor yellow = StrToColor(QStringLiteral("yellow"));
    static const TColor red = StrToColor(QStringLiteral("red"));
    switch (AColor) {
    case ccGreen:
        return green;
    case ccYellow:
        return yellow;
    case ccRed:
        return red;
    case ccHeader:
        return AHeaderColor;
    case ccNone:
    case ccIndex:
        break;
    }
    return KXlsNoColor;
}

// The text and type a shown or footer cell is written with.
struct TCellValue {
    QString Text;
    TQelPageCellType Type = ctText;
};

TCellValue cellValue(const TQelSgCell &ACell, const TSheetColumn &AColumn, bool AFooter,
                     bool AShown)
{
    if (!AShown)
        return {};
    const QString display = ACell.GetDisplayText(false);
    if (AFooter && display.isEmpty())
        return {};
    if (ACell.Password())
        return {display, ctText};
    if (AColumn.Type == ctGuid)
        return {ACell.Text(), ctText};
    if (AColumn.EmptyStays && ACell.Text().isEmpty())
        return {};
    return {display, AColumn.Type};
}

} // namespace

// --- The exports -------------------------------------------------------------------------

void TQelXlsModule::ExportPageXls(QObject *APage)
{
    if (const TQelSegmentWalk walk = QelPageWalk(APage))
        ExportSegments(walk);
}

void TQelXlsModule::ExportSegmentXls(QObject *ASegment)
{
    if (const TQelSegmentWalk walk = QelSegmentWalk(ASegment))
        ExportSegments(walk);
}

// The workbook is the export's from its start: a script's open workbook
// goes, and none is left on any way out.
void TQelXlsModule::ExportSegments(const TQelSegmentWalk &AWalk)
{
    if (FExporting)
        Fail(KExport + QStringLiteral(", not allowed during an export"));
    const TQelExportScope exporting(FExporting);
    const TDiscardGuard discard(*this);
    NewWorkbook();
    AWalk([this](TQelPageSegment &ASegment) { XlsExportSegment(ASegment); });
    if (!FWorkbook || FWorkbook->SheetCount() == 0) {
        FInter->DoLog(QStringLiteral("W"), KExport + QStringLiteral(", nothing to export"));
        return;
    }
    Guarded(KExport, [this] { OfferWorkbook(QStringLiteral("qel_export"), true); });
}

void TQelXlsModule::XlsExportSegment(TQelPageSegment &ASegment)
{
    if (ASegment.SegRight() == qrNone)
        return;
    if (!ASegment.XlsCommand.isEmpty()) {
        TQelInterpreterLevel::ExecInNewLevel(ASegment.XlsCommand, FExecInter, FInter);
        return;
    }
    if (TQelSimpleGrid *grid = QelSegmentGrid(ASegment))
        Guarded(KExport, [&] { XlsGridToSheet(*grid, QString()); });
}

// --- The grid's sheet --------------------------------------------------------------------

void TQelXlsModule::XlsGridToSheet(TQelSimpleGrid &AGrid, const QString &ATitle)
{
    TQelPageSegment *segment = AGrid.Parents.Segment;
    AppendSheet(ATitle.isEmpty() && segment ? segment->SegmentName : ATitle);

    const int headerRows = AGrid.RowCount(rtHeader);
    const TQelSgColumns &gridColumns = AGrid.Columns();
    std::vector<TSheetColumn> columns(size_t(gridColumns.Count()));
    for (int c = 0; c < gridColumns.Count(); ++c) {
        const TQelSgColumn &gridColumn = *gridColumns.Items(c);
        TSheetColumn &column = columns[size_t(c)];
        const QString &line = gridColumn.LineP;
        const double width = FindParamSingleReplaced(line, QStringLiteral("xw"), -1);
        column.Width = gridColumn.CellRight == qrNone ? 0 : width < 0 ? gridColumn.Width() : width;
        column.EmptyStays =
            FindParamStringReplaced(line, QStringLiteral("xop"), QString()).contains(u'n');
        const QString headerColor = FindParamString(line, QStringLiteral("xhcl"), QString());
        column.HeaderColor = headerColor.isEmpty() ? KHeaderColor : StrToColor(headerColor);
        for (int k = 1; k <= headerRows; ++k)
            column.Spans.push_back(
                FindParamIntegerReplaced(line, QStringLiteral("xcs") + IntToStr(k), 1));
        column.Type = gridColumn.CellType();
    }
    const auto written = [&columns](int AColumn) {
        return AColumn >= 0 && size_t(AColumn) < columns.size() &&
               columns[size_t(AColumn)].Width > 0;
    };

    // Each sheet column gets its width once: every cell of a grid column
    // would give it the same.
    std::vector<bool> widthSet;
    const auto setWidth = [&](int ASheetColumn, double APixels) {
        if (size_t(ASheetColumn) >= widthSet.size())
            widthSet.resize(size_t(ASheetColumn) + 1, false);
        if (widthSet[size_t(ASheetColumn)])
            return;
        widthSet[size_t(ASheetColumn)] = true;
        SetCellWidth(ASheetColumn, APixels);
    };

    TQelXlsStyle headerStyle;
    for (TQelXlsBorder &border : headerStyle.Borders)
        border = xbThin;
    for (int k = 0; k < headerRows; ++k) {
        AppendRow();
        int skip = 0;
        for (int c = 0; c < gridColumns.Count(); ++c, --skip) {
            if (!written(c) || skip > 0)
                continue;
            const TSheetColumn &column = columns[size_t(c)];
            const int span = column.Spans[size_t(k)];
            headerStyle.Background = column.HeaderColor;
            const int sheetColumn =
                XlsCellValue(AGrid.Cells(rtHeader, c, k)->Text(), ctText, -1, headerStyle);
            int sheetSpan = 0;
            for (int g = c; g < c + span && g < gridColumns.Count(); ++g)
                sheetSpan += written(g) ? 1 : 0;
            if (sheetSpan > 1)
                SetCellSpan(sheetColumn, sheetSpan);
            setWidth(sheetColumn, column.Width);
            skip = span;
        }
    }

    const bool valueList = segment && segment->SegmentType() == stValueList;
    const auto writeRows = [&](TQelGridRowType AType) {
        const bool footer = AType == rtFooter;
        const int count = AGrid.RowCount(AType);
        for (int r = 0; r < count; ++r) {
            AppendRow();
            for (int c = 0; c < gridColumns.Count(); ++c) {
                if (!written(c))
                    continue;
                const TSheetColumn &column = columns[size_t(c)];
                const TQelSgCell &cell = *AGrid.Cells(AType, c, r);
                const TCellValue value =
                    cellValue(cell, column, footer, footer || !valueList || cell.Visible());
                TQelXlsStyle style;
                style.Background = background(cell.CellColor(), column.HeaderColor);
                setWidth(XlsCellValue(value.Text, value.Type, -1, style), column.Width);
            }
        }
    };
    writeRows(rtDisplayData);
    writeRows(rtFooter);
}

// --- Commands ----------------------------------------------------------------------------

void TQelXlsModule::CmdPage(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    QObject *page = AModule.ExecInter()->GetFormObject(foPage);
    if (!QelExportPage(page))
        AModule.Fail(QStringLiteral("#xls_page, no page"));
    AModule.ExportPageXls(page);
}

// The sheet joins the script's workbook; a segment without right adds none.
void TQelXlsModule::CmdGrid(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#xls_grid");
    const QString name = AModule.FindParamStringReplaced(QStringLiteral("i"), QString());
    const QString title = AModule.FindParamStringReplaced(QStringLiteral("n"), name);
    AModule.NeedWorkbook(word);
    TQelPage *page = QelExportPage(AModule.ExecInter()->GetFormObject(foPage));
    if (!page)
        AModule.Fail(word + QStringLiteral(", no page"));
    TQelPageSegment *segment = page->PrimaryDivs()->FindSegmentByName(name);
    if (!segment)
        AModule.Fail(word + QStringLiteral(", segment not found: ") + name);
    TQelSimpleGrid *grid = QelSegmentGrid(*segment);
    if (!grid)
        AModule.Fail(word + QStringLiteral(", segment has no grid: ") + name);
    if (segment->SegRight() == qrNone)
        return;
    AModule.Guarded(word, [&] { AModule.XlsGridToSheet(*grid, title); });
}
