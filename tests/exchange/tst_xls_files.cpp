// Workbooks written by the "xls" module, read back by openpyxl: values,
// number formats, fills, borders, fonts, alignment, spans, frozen panes,
// row heights, column widths and sheet titles.
#include "uQStringPrint.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"
#include "uXlsTestTools.h"

#include <gtest/gtest.h>

namespace {

// Prints one line per sheet and one per cell of the named sheet's first rows.
const char *const KDumpScript = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print('sheet|%s|%s|%s' % (ws.title, ws.freeze_panes,
          ','.join(sorted(str(r) for r in ws.merged_cells.ranges))))
ws = wb.worksheets[0]
for r in range(1, 4):
    print('row|%d|%s' % (r, ws.row_dimensions[r].height))
for letter in ('A', 'K'):
    print('width|%s|%.2f' % (letter, ws.column_dimensions[letter].width))
for row in ws.iter_rows(min_row=1, max_row=1):
    for c in row:
        if type(c).__name__ == 'MergedCell':
            print('%s|merged' % c.coordinate)
            continue
        b = c.border
        f = c.font
        print('%s|%r|%s|%s|%s,%s,%s,%s|%s,%s|%s%s%s%s|%s' % (
            c.coordinate, c.value, c.number_format,
            c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else '-',
            b.top.style, b.left.style, b.right.style, b.bottom.style,
            c.alignment.horizontal, c.alignment.vertical,
            'b' if f.b else '', 'i' if f.i else '', 'u' if f.u else '', 's' if f.strike else '',
            f.color.rgb if f.color is not None and f.color.type == 'rgb' else '-'))
)";

class XlsFileTest : public qeltest::TempDirTest {
protected:
    // AScript must leave its workbook open, because the closing #xls_stop is appended here. The
    // answer comes from openpyxl reading the finished file, so the checks see what reached the
    // disk and not the module's own model.
    QStringList writeAndDump(const QString &AScript)
    {
        qeltest::QslRoot root;
        const QString file = path(QStringLiteral("out.xlsx"));
        // With o=N the written file is not handed to the desktop. This is an EXPECT because ASSERT
        // needs a function returning void, so the dump still runs after a failed script.
        EXPECT_EQ(root.run(AScript + QStringLiteral("\n#xls_stop fn=") + file + " o=N"), QString())
            << root.Log->dump().toStdString();
        return xlstest::runPython(QString::fromLatin1(KDumpScript), {file});
    }
};

TEST_F(XlsFileTest, CellsKeepTheirValuesFormatsAndStyles)
{
    // The cells fill row 1 from column A on. The span with cs=3 takes K1 to M1, so the next cell
    // is N1; n=16 counts from zero and lands in Q1, which leaves P1 as a gap without style. The
    // last line goes back to row 1 without an h, and the height expected there is 20, not the 35
    // the row was made with.
    const QStringList dump = writeAndDump(QStringLiteral(R"(#xls_start
#xls_sheet c=Daten fr=1 fc=2
#xls_row h=35
#xls_cell z=12,5 y=curr
#xls_cell z=12,5 y=int
#xls_cell z=1,23456 y=curr4
#xls_cell z=24.12.2024 y=date
#xls_cell z="24.12.2024 13:14" y=datemin
#xls_cell z="24.12.2024 13:14:15" y=datesek
#xls_cell z=nodate y=date
#xls_cell z=Blue cl=0xFFCCBB
#xls_cell z=Red cl=red fc=blue fs=bius
#xls_cell z=White cl=white bt=none bb=medium bl=dashed br=mediumdotted a=r va=c
#xls_cell z=span cs=3 w=120 a=c va=b bt=auto bl=hair br=xyz bb=double
#xls_cell frml=A1*2 y=text
#xls_cell frml=A1*2 y=curr4
#xls_cell frml=A1+1 n=16 a=el
#xls_cell z=j a=d2
#xls_row h=30
#xls_row n=0)"));
    // A numeric colour holds blue in its high byte: 0xFFCCBB is red BB, green CC, blue FF and
    // comes back as FFBBCCFF, alpha first. Borders are listed top, left, right, bottom, and the
    // unknown style xyz ends as thin. Values that do not fit their type raise no error: 12,5 as
    // int is written as 0, nodate as an empty cell that keeps the date format. The width 120
    // becomes 120 / 7 = 17.14.
    const QStringList expected = {
        QStringLiteral("sheet|Daten|C2|K1:M1"),
        QStringLiteral("row|1|20.0"),
        QStringLiteral("row|2|30.0"),
        QStringLiteral("row|3|None"),
        QStringLiteral("width|A|13.00"),
        QStringLiteral("width|K|17.14"),
        QStringLiteral("A1|12.5|0.00|-|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("B1|0|0|-|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("C1|1.2346|0.0000|-|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("D1|datetime.datetime(2024, 12, 24, 0, "
                       "0)|dd.mm.yyyy|-|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("E1|datetime.datetime(2024, 12, 24, 13, 14)|dd.mm.yyyy "
                       "hh:mm|-|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("F1|datetime.datetime(2024, 12, 24, 13, 14, 15)|dd.mm.yyyy "
                       "hh:mm:ss|-|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("G1|None|dd.mm.yyyy|-|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("H1|'Blue'|General|FFBBCCFF|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("I1|'Red'|General|FFFF0000|thin,thin,thin,thin|None,top|bius|FF0000FF"),
        QStringLiteral("J1|'White'|General|-|None,dashed,dashDot,medium|right,center||FF000000"),
        // Bottom is the file format's default and not written.
        QStringLiteral("K1|'span'|General|-|thin,hair,thin,double|center,None||FF000000"),
        QStringLiteral("L1|merged"),
        QStringLiteral("M1|merged"),
        QStringLiteral("N1|'=A1*2'|0.00|-|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("O1|'=A1*2'|0.0000|-|thin,thin,thin,thin|None,top||FF000000"),
        QStringLiteral("P1|None|General|-|None,None,None,None|None,None||-"),
        QStringLiteral("Q1|'=A1+1'|General|-|thin,thin,thin,thin|left,top||FF000000"),
        QStringLiteral("R1|'j'|General|-|thin,thin,thin,thin|justify,top||FF000000"),
    };
    // The whole dump is compared, so an extra or missing cell in row 1 fails too.
    EXPECT_EQ(dump, expected) << dump.join(u'\n').toStdString();
}

// Titles follow the file format's rules; "#xls_sheet n=5" on two sheets
// appends a third titled c.
TEST_F(XlsFileTest, SheetTitlesFollowTheFileFormatsRules)
{
    const QStringList dump = writeAndDump(QStringLiteral(R"(#xls_start
#xls_sheet c=Daten
#xls_sheet c="a[b]c:d*e?f/g\h"
#xls_sheet n=5 c='quoted'
#xls_sheet c=
#xls_sheet c=DATEN
#xls_sheet c=daten
#xls_sheet c=0123456789012345678901234567890123456789
#xls_sheet c=0123456789012345678901234567890123456789
#xls_sheet c=''')"));
    // Only the title lines matter here; the full dump is kept for the failure message.
    const QStringList sheets = dump.filter(QStringLiteral("sheet|"));
    // Each forbidden character becomes one underscore. Titles must differ by more than case, so
    // DATEN and daten get (2) and (3) after Daten. The limit of 31 characters includes the suffix:
    // the first title of 40 digits is cut to 31, its double to 27 plus the four of " (2)". A title
    // that is empty or only quotes becomes Sheet and its position, here 4 and 9.
    const QStringList expected = {
        QStringLiteral("sheet|Daten|None|"),
        QStringLiteral("sheet|a_b_c_d_e_f_g_h|None|"),
        QStringLiteral("sheet|quoted|None|"),
        QStringLiteral("sheet|Sheet4|None|"),
        QStringLiteral("sheet|DATEN (2)|None|"),
        QStringLiteral("sheet|daten (3)|None|"),
        QStringLiteral("sheet|0123456789012345678901234567890|None|"),
        QStringLiteral("sheet|012345678901234567890123456 (2)|None|"),
        QStringLiteral("sheet|Sheet9|None|"),
    };
    EXPECT_EQ(sheets, expected) << dump.join(u'\n').toStdString();
}

} // namespace
