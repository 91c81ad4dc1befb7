// The spreadsheet export of a page read back by openpyxl: sheet titles,
// merged header cells, fills by cell colour, borders on header cells only,
// number formats of typed cells, column widths; the rights and masks that
// keep values out of the file.
#include "uPageExportTest.h"
#include "uQStringPrint.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uXlsTestTools.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qeltest;

namespace {

// One line per sheet (title and merged ranges), per used column (width)
// and per cell: value and its type, number format, fill, borders.
const char *const KDumpScript = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print('sheet|%s|%s' % (ws.title, ','.join(sorted(str(r) for r in ws.merged_cells.ranges))))
    for letter, dim in sorted(ws.column_dimensions.items()):
        print('width|%s|%.2f' % (letter, dim.width))
    for row in ws.iter_rows():
        for c in row:
            if type(c).__name__ == 'MergedCell' or (c.value is None and not c.has_style):
                continue
            b = c.border
            print('%s|%r|%s|%s|%s,%s,%s,%s' % (
                c.coordinate, c.value, c.number_format,
                c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else '-',
                b.top.style, b.left.style, b.right.style, b.bottom.style))
)";

class PageExportXls : public PageExportTest {
protected:
    // Exports the page into out.xlsx and dumps it.
    QStringList ExportAndDump()
    {
        const QString file = path(QStringLiteral("out.xlsx"));
        Services.SaveAnswers = {file};
        EXPECT_EQ(Run({QStringLiteral("#page_xls")}), QString()) << Log->dump().toStdString();
        EXPECT_EQ(Services.Opened, QStringList{file});
        return xlstest::runPython(QString::fromLatin1(KDumpScript), {file});
    }
};

const QStringList CItemsPage{
    "#frm y=page",
    "#page",
    "#page_prim",
    "#page_cat",
    "#grd_seg n=Items hrc=2",
    "#grd_col f=name w=100 c1=Article xcs1=3 c2=Name",
    "#grd_col f=id w=0 c1=hidden c2=Id",
    "#grd_col f=qty y=int a=r w=60 c2=Qty",
    "#grd_col f=price y=curr a=d2 w=80 xw=120 xhcl=0x00FF00 c1=Price c2=EUR",
    "#grd_col f=day y=date w=90 c1=Day c2=Date",
    "#grd_col f=stamp y=datemin w=110 c1=When c2=Time",
    "#grd_col f=note w=100 xw=0 c1=Note c2=Note",
    "#grd_seg n=Items",
    "#grd_col f=name c1=Name",
    "#page_ready",
};

TEST_F(PageExportXls, SheetsKeepTitlesSpansFillsBordersFormatsAndWidths)
{
    ASSERT_EQ(Run(CItemsPage), QString()) << Log->dump().toStdString();
    TQelSimpleGrid &items = Grid(QStringLiteral("Items"));
    Fill(items, {{"Anker", "ID1", "1234", "1234,5", "05.03.2024", "05.03.2024 08:09", "n1"},
                 {"=SUM(A1:A2)", "ID2", "-7", "", "", "", "n2"}});
    items.Cells(rtData, 0, 0)->SetCellColorString(QStringLiteral("red"));
    items.Cells(rtData, 2, 0)->SetCellColorString(QStringLiteral("yellow"));
    items.Cells(rtData, 3, 0)->SetCellColorString(QStringLiteral("green"));
    items.Cells(rtData, 4, 0)->SetCellColorString(QStringLiteral("header"));
    items.Cells(rtData, 3, 1)->SetCellColorString(QStringLiteral("header"));
    items.Cells(rtData, 5, 1)->SetCellColorString(QStringLiteral("ix3")); // no fill
    const QStringList expected = {
        // The group of three grid columns covers the two sheet columns its
        // written columns occupy; the hidden one takes none.
        "sheet|Items|A1:B1",
        // Pixels as libxlsxwriter turns them into character widths (7 a
        // character): 100 and 60 from the grid, 120 from xw, 90 and 110
        // from the grid.
        "width|A|14.29",
        "width|B|8.57",
        "width|C|17.14",
        "width|D|12.86",
        "width|E|15.71",
        // Header cells: their texts, the default header colour, thin borders.
        "A1|'Article'|General|FFBBCCFF|thin,thin,thin,thin",
        "C1|'Price'|General|FF00FF00|thin,thin,thin,thin",
        "D1|'Day'|General|FFBBCCFF|thin,thin,thin,thin",
        "E1|'When'|General|FFBBCCFF|thin,thin,thin,thin",
        "A2|'Name'|General|FFBBCCFF|thin,thin,thin,thin",
        "B2|'Qty'|General|FFBBCCFF|thin,thin,thin,thin",
        "C2|'EUR'|General|FF00FF00|thin,thin,thin,thin",
        "D2|'Date'|General|FFBBCCFF|thin,thin,thin,thin",
        "E2|'Time'|General|FFBBCCFF|thin,thin,thin,thin",
        // Data cells: typed, coloured by their cell colour, no borders.
        "A3|'Anker'|General|FFFF0000|None,None,None,None",
        "B3|1234|0|FFFFFF00|None,None,None,None",
        "C3|1234.5|0.00|FF008000|None,None,None,None",
        "D3|datetime.datetime(2024, 3, 5, 0, 0)|dd.mm.yyyy|FFBBCCFF|None,None,None,None",
        "E3|datetime.datetime(2024, 3, 5, 8, 9)|dd.mm.yyyy hh:mm|-|None,None,None,None",
        // A text that looks like a formula stays a text.
        "A4|'=SUM(A1:A2)'|General|-|None,None,None,None",
        "B4|-7|0|-|None,None,None,None",
        "C4|0|0.00|FF00FF00|None,None,None,None",
        "D4|None|dd.mm.yyyy|-|None,None,None,None",
        "E4|None|dd.mm.yyyy hh:mm|-|None,None,None,None",
        "sheet|Items (2)|",
        "width|A|14.29",
        "A1|'Name'|General|FFBBCCFF|thin,thin,thin,thin",
    };
    EXPECT_EQ(ExportAndDump(), expected);
    EXPECT_EQ(Services.Dialogs, QStringList{"Excel workbook (*.xlsx)"});
}

// An amount shown grouped ("1 234", "1 234,50") arrives as its number; a
// GUID gives its stored text (the grid shows a mask), a password cell of a
// value list its mask; invisible value-list cells are written empty.
TEST_F(PageExportXls, ShownTextsBecomeValuesWithoutRevealingMaskedOnes)
{
    Services.Admin = false;
    ASSERT_EQ(
        Run({"#rights n=frm r_staff=w", "#rights n=secret r_other=w", "#frm y=page", "#page",
             "#page_prim", "#page_cat", "#grd_seg n=Amounts", "#grd_col f=g y=guid c1=Guid",
             "#grd_col f=i y=int a=r c1=Int", "#grd_col f=c y=curr a=d2 c1=Curr",
             "#vl_seg n=Card w1=100 w2=100", "#vl_line c1=Pin z2=4711 pw2=Y",
             "#vl_line c1=Secret z2=hidden r2=secret", "#vl_line c1=Open z2=shown", "#page_ready"}),
        QString())
        << Log->dump().toStdString();
    TQelSimpleGrid &amounts = Grid(QStringLiteral("Amounts"));
    Fill(amounts, {{"6F9619FF-8B86-D011-B42D-00C04FC964FF", "1234", "1234,5"}});
    ASSERT_EQ(amounts.Cells(rtData, 0, 0)->GetDisplayText(true), QString(3, QChar(0xB0)));
    ASSERT_EQ(amounts.Cells(rtData, 1, 0)->GetDisplayText(true), "1 234");
    ASSERT_EQ(amounts.Cells(rtData, 2, 0)->GetDisplayText(true), "1 234,50");
    const QStringList dump = ExportAndDump();
    const QStringList expected = {
        "sheet|Amounts|",
        "width|A|14.29",
        "width|B|14.29",
        "width|C|14.29",
        "A1|'Guid'|General|FFBBCCFF|thin,thin,thin,thin",
        "B1|'Int'|General|FFBBCCFF|thin,thin,thin,thin",
        "C1|'Curr'|General|FFBBCCFF|thin,thin,thin,thin",
        "A2|'6F9619FF-8B86-D011-B42D-00C04FC964FF'|General|-|None,None,None,None",
        "B2|1234|0|-|None,None,None,None",
        "C2|1234.5|0.00|-|None,None,None,None",
        "sheet|Card|",
        "width|A|14.29",
        "width|B|14.29",
        "A1|'Pin'|General|-|None,None,None,None",
        "B1|'****'|General|-|None,None,None,None",
        "A2|'Secret'|General|-|None,None,None,None",
        "A3|'Open'|General|-|None,None,None,None",
        "B3|'shown'|General|-|None,None,None,None",
    };
    EXPECT_EQ(dump, expected);
}

// A column without right is left out whatever its xw; a segment without
// right exports nothing, its xls command neither.
TEST_F(PageExportXls, ColumnsAndSegmentsWithoutRightExportNothing)
{
    Services.Admin = false;
    ASSERT_EQ(Run({"#rights n=frm r_staff=w", "#rights n=secret r_other=w", "#frm y=page", "#page",
                   "#page_prim", "#page_cat", "#grd_seg n=Open", "#grd_col f=a c1=Shown",
                   "#grd_col f=b r=secret xw=100 c1=Secret", "#grd_seg n=Closed r=secret",
                   "#grd_col f=a c1=Closed", "#grd_seg n=Command r=secret xc=\"#logi never\"",
                   "#page_ready"}),
              QString())
        << Log->dump().toStdString();
    Fill(Grid(QStringLiteral("Open")), {{"a1", "b1"}});
    Fill(Grid(QStringLiteral("Closed")), {{"c1"}});
    EXPECT_EQ(ExportAndDump(), (QStringList{"sheet|Open|", "width|A|14.29",
                                            "A1|'Shown'|General|FFBBCCFF|thin,thin,thin,thin",
                                            "A2|'a1'|General|-|None,None,None,None"}));
    EXPECT_FALSE(Log->dump().contains(QStringLiteral("never")));

    // The closed segment alone: nothing to export, no dialog.
    Services.Dialogs.clear();
    Services.Opened.clear();
    ASSERT_EQ(Run({"#xls_start", "#xls_grid i=closed", "#logi [$XLS_COUNT(sheets)]"}), QString());
    EXPECT_EQ(Log->texts("I").last(), "[0]");
    FRoot->ExportSegmentXls(Segment(QStringLiteral("Closed")).Object());
    EXPECT_EQ(Log->texts("W").last(), "xls export, nothing to export");
    EXPECT_TRUE(Services.Dialogs.isEmpty());
    EXPECT_TRUE(Services.Opened.isEmpty());
}

// A save that fails midway (a file size limit) leaves the chosen file as it
// was, opens nothing and discards the workbook.
TEST_F(PageExportXls, AFailingSaveKeepsTheFileAndDiscardsTheWorkbook)
{
    ASSERT_EQ(Run(CItemsPage), QString());
    Fill(Grid(QStringLiteral("Items")), QList<QStringList>(200, {"Anker", "ID1", "1234"}));
    const QString file = writeFile(QStringLiteral("kept.xlsx"), "old");
    Services.SaveAnswers = {file};
    QString error;
    {
        const FileSizeLimit limit(2048);
        error = Run({"#page_xls"});
    }
    EXPECT_TRUE(error.startsWith("Error: xls export, Cannot create file")) << error.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("kept.xlsx")), "old");
    EXPECT_TRUE(Services.Opened.isEmpty());
    EXPECT_EQ(Run({"#logi [$XLS_COUNT(sheets)]"}), QString());
    EXPECT_EQ(Log->texts("I").last(), "[0]");
}

} // namespace
