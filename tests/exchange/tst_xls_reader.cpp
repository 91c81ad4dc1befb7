// The reader of "#xls_load": hand-made workbook parts (sheet order and
// part names from the relationships, rich and inline strings, booleans,
// errors, formulas with and without a cached value, date formats) and
// files that openpyxl writes (inline strings, sparse cells, 1904 dates).
#include "uQStringPrint.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"
#include "uXlsTestTools.h"

#include <gtest/gtest.h>

namespace {

// Logs the row counts of the sheets, then each row's cells: "#show S R N"
// selects sheet S, row R and logs its cell count and its first N cells.
QString walk(const QStringList &ARows)
{
    // The text starts with a line break because callers append it to a script line. Sheets 0 and 1
    // are both selected whatever ARows holds, so the workbook needs at least two sheets.
    QString text = QStringLiteral("\n#xls_sheet n=0\n#logi rows [$XLS_COUNT(rows)]\n#xls_sheet "
                                  "n=1\n#logi rows [$XLS_COUNT(rows)]");
    for (const QString &row : ARows) {
        const QStringList parts = row.split(u' ');
        // "0 1 2" becomes "#xls_sheet n=0", "#xls_row n=1" and one #logi with the cell count and
        // cells 0 and 1. Each entry thus gives a single log line, in the order of ARows.
        text += QStringLiteral("\n#xls_sheet n=%1\n#xls_row n=%2\n#logi [$XLS_COUNT(cells)]:")
                    .arg(parts.at(0), parts.at(1));
        // N is the caller's number, not the row's real count. The count is logged beside it, so a
        // row with more cells than expected still shows; an N of 0 logs the count alone.
        for (int i = 0; i < parts.at(2).toInt(); ++i)
            text += QStringLiteral(" [$XLS_CELL(%1)]").arg(i);
    }
    return text;
}

class XlsReaderTest : public qeltest::TempDirTest {
protected:
    // Loads the file and walks it; answers the "I" lines.
    QStringList loadAndWalk(const QString &AFile, const QString &AWalk)
    {
        qeltest::QslRoot root;
        // AWalk follows the #logi line directly and must bring its own leading line break. The
        // sheet count is therefore the first of the lines answered.
        EXPECT_EQ(root.run(QStringLiteral("#xls_load fn=") + AFile + u'\n' +
                           QStringLiteral("#logi sheets [$XLS_COUNT(sheets)]") + AWalk),
                  QString())
            << root.Log->dump().toStdString();
        return root.Log->texts(QStringLiteral("I"));
    }
};

TEST_F(XlsReaderTest, HandMadePartsAreReadByTheirRelationships)
{
    const QString file = path(QStringLiteral("handmade.xlsx"));
    xlstest::zipFolder(xlstest::handmadeFolder(QStringLiteral("handmade")), file);
    // The length of cell 8 is logged as well, to show that its line break is one character:
    // "Zeile" 5, the break 1 and "zwei" 4 make the 10 expected last.
    const QStringList lines = loadAndWalk(
        file, walk({QStringLiteral("0 0 9"), QStringLiteral("0 1 0"), QStringLiteral("0 2 7"),
                    QStringLiteral("1 0 2")}) +
                  QStringLiteral("\n#xls_sheet n=0\n#xls_row n=0\n#logi [$LEN($XLS_CELL(8))]"));
    // The empty second row still counts, which keeps the row after it at index 2. Empty cells hold
    // their place in the same way, so that a cell's index remains its column. A true boolean reads
    // as 1, an error as its text, and a date at midnight without a time.
    const QStringList expected = {
        QStringLiteral("sheets [2]"),
        QStringLiteral("rows [3]"),
        QStringLiteral("rows [1]"),
        QStringLiteral("[9]: [Fett und normal] [inline] [] [1] [#DIV/0!] [] [cached] [6] "
                       "[Zeile\nzwei]"),
        QStringLiteral("[0]:"),
        QStringLiteral("[7]: [2024-02-29] [5] [1.5] [2024-02-29 12:00:01] [2024-03-01] "
                       "[2024-02-29 06:00:00] []"),
        QStringLiteral("[2]: [hinten] [-2.5]"),
        QStringLiteral("[10]"),
    };
    EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
}

TEST_F(XlsReaderTest, FilesOfOpenpyxlAreRead)
{
    const QString file = path(QStringLiteral("openpyxl.xlsx"));
    xlstest::runPython(QStringLiteral(R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Eins'
ws['A1'] = 'hi'
ws['C1'] = 5
ws['B2'] = datetime.date(2024, 2, 29)
ws['A3'] = datetime.datetime(2024, 3, 1, 8, 9, 10, 600000)
ws['B3'] = 12.25
ws2 = wb.create_sheet('Zwei')
ws2['B1'] = 'sparse'
wb.save(sys.argv[1])
)"),
                       {file});
    // The cells asked for in each row run to its last filled column, so the gaps before that
    // column are logged too.
    const QStringList lines =
        loadAndWalk(file, walk({QStringLiteral("0 0 3"), QStringLiteral("0 1 2"),
                                QStringLiteral("0 2 2"), QStringLiteral("1 0 2")}));
    // B1 was never written and is filled in as an empty cell between "hi" and 5. The count ends at
    // each row's own last cell: row 1 has two cells although the sheet reaches column C. The time
    // 08:09:10.6 is rounded to the nearest second, giving 08:09:11.
    const QStringList expected = {
        QStringLiteral("sheets [2]"),
        QStringLiteral("rows [3]"),
        QStringLiteral("rows [1]"),
        QStringLiteral("[3]: [hi] [] [5]"),
        QStringLiteral("[2]: [] [2024-02-29]"),
        QStringLiteral("[2]: [2024-03-01 08:09:11] [12.25]"),
        QStringLiteral("[2]: [] [sparse]"),
    };
    EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
}

TEST_F(XlsReaderTest, DatesOfA1904WorkbookAreShifted)
{
    const QString file = path(QStringLiteral("mac.xlsx"));
    xlstest::runPython(QStringLiteral(R"(
import sys, datetime, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
ws = wb.active
ws['A1'] = datetime.date(2024, 2, 29)
ws['B1'] = datetime.datetime(1904, 1, 2, 6, 0, 0)
wb.save(sys.argv[1])
)"),
                       {file});
    // The script is written out here because walk() would also select a second sheet, and this
    // workbook has one.
    const QStringList lines = loadAndWalk(
        file,
        QStringLiteral("\n#xls_sheet n=0\n#xls_row n=0\n#logi [$XLS_CELL(0)] [$XLS_CELL(1)]"));
    // A 1904 workbook counts days from 1904-01-01, 1462 days later than the usual count.
    // 2024-02-29 is stored as 43889 instead of 45351 and would read as 2020-02-28 if the flag were
    // ignored. 1904-01-02 06:00 is stored as 1.25.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("sheets [1]"),
                                  QStringLiteral("[2024-02-29] [1904-01-02 06:00:00]")}));
}

// Broken files fail the line with the file's name; no workbook was open
// before, and none is after.
TEST_F(XlsReaderTest, NoWorkbookFailsTheLoad)
{
    // The name ends in .xlsx, so it is the content that must be refused. The second file is a
    // proper zip file and gets one step further, to the search for the workbook part.
    const QString notZip = writeFile(QStringLiteral("text.xlsx"), "just text");
    const QString noBook = path(QStringLiteral("nobook.xlsx"));
    xlstest::runPython(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('hello.txt', 'hi')
)"),
                       {noBook});
    const struct {
        QString File;
        QString Error;
    } cases[] = {
        {notZip,
         QStringLiteral("Error: #xls_load, Cannot read file \"%1\". It is no .xlsx workbook")},
        {noBook,
         QStringLiteral(
             "Error: #xls_load, Cannot read file \"%1\". The part xl/workbook.xml is missing")},
    };
    for (const auto &c : cases) {
        // A new root for each case keeps one failed load from affecting the next.
        qeltest::QslRoot root;
        EXPECT_EQ(root.run(QStringLiteral("#xls_load fn=") + c.File), c.Error.arg(c.File));
        // Without a workbook the count is 0 and no error, so this line can run after the failed
        // load and show that nothing was left open.
        EXPECT_EQ(root.run(QStringLiteral("#logi [$XLS_COUNT(sheets)]")), QString());
        EXPECT_EQ(root.Log->texts(QStringLiteral("I")), QStringList{QStringLiteral("[0]")});
    }
}

} // namespace
