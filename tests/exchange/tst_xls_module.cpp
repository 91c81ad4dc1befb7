// The "xls" module with what C++ must set up or inspect: the file dialog and
// open services, a save that fails half-way, the loop variable, and the
// operations the page exports and the reports use.
#include "uQStringPrint.h"
#include "uQelError.h"
#include "uOsStuff.h"
#include "uQelExchangeServices.h"
#include "uQelInterpreterServices.h"
#include "uQelInterpreter.h"
#include "uQelXlsModule.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"
#include "uXlsTestTools.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Answers the file names it was given and records every call.
class TRecordingServices : public IQelFileDialogService, public IQelDesktopService {
public:
    TOutcome ChooseFile(bool ASave, const QString &AFilter, const QString &,
                        QString &AFileName) override
    {
        if (ASave) {
            Calls << QStringLiteral("save ") + QFileInfo(AFileName).completeBaseName() + u' ' +
                         AFilter;
            AFileName = SaveAnswer;
        } else {
            Calls << QStringLiteral("open dialog ") + AFilter;
            AFileName = OpenAnswer;
        }
        return AFileName.isEmpty() ? fdCancelled : fdChosen;
    }
    bool Run(const TShellOpenPlan &APlan) override
    {
        Calls << QStringLiteral("open ") + QUrl(APlan.Url).toLocalFile();
        return Opens;
    }
    bool Opens = true; // the desktop's answer
    QString SaveAnswer;
    QString OpenAnswer;
    QStringList Calls;

private:
    TQelServiceRegistration<IQelFileDialogService> FDialogRegistration{QelFileDialogServiceSlot,
                                                                       *this};
    TQelServiceRegistration<IQelDesktopService> FDesktopRegistration{QelDesktopServiceSlot, *this};
};

TQelXlsModule &xlsModule(qeltest::QslRoot &ARoot)
{
    return dynamic_cast<TQelXlsModule &>(*ARoot.Root->GetModule(QStringLiteral("xls")));
}

class XlsModuleTest : public qeltest::TempDirTest {};

TEST_F(XlsModuleTest, DialogsAndOpeningGoThroughTheServices)
{
    TRecordingServices services;
    services.SaveAnswer = path(QStringLiteral("picked.xlsx"));
    services.OpenAnswer = services.SaveAnswer;
    qeltest::QslRoot root;
    EXPECT_EQ(root.run(QStringLiteral("#xls_start\n#xls_sheet c=A\n#xls_row\n#xls_cell z=hi\n"
                                      "#xls_stop\n#logi [$XLS_COUNT(sheets)]\n"
                                      "#xls_load\n#xls_sheet n=0\n#xls_row n=0\n"
                                      "#logi [$XLS_CELL(0)]\n#xls_stop fn=") +
                       path(QStringLiteral("second.xlsx")) + QStringLiteral(" o=N")),
              QString())
        << root.Log->dump().toStdString();
    EXPECT_EQ(root.Log->texts(QStringLiteral("I")),
              (QStringList{QStringLiteral("[0]"), QStringLiteral("[hi]")}));
    const QString filter = QStringLiteral("Excel workbook (*.xlsx)");
    EXPECT_EQ(services.Calls, (QStringList{QStringLiteral("save qel_export ") + filter,
                                           QStringLiteral("open ") + services.SaveAnswer,
                                           QStringLiteral("open dialog ") + filter}));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("second.xlsx"))));
}

// A written workbook that the desktop cannot open is named in the log.
TEST_F(XlsModuleTest, AWorkbookTheDesktopCannotOpenIsNamedInTheLog)
{
    TRecordingServices services;
    services.Opens = false;
    const QString file = path(QStringLiteral("book.xlsx"));
    qeltest::QslRoot root;
    EXPECT_EQ(root.run(QStringLiteral("#xls_start\n#xls_sheet c=A\n#xls_stop fn=") + file),
              QString());
    EXPECT_EQ(root.Log->texts(QStringLiteral("W")),
              QStringList{QStringLiteral("The desktop could not open ") + file +
                          QStringLiteral("; the file is written there")});
    EXPECT_TRUE(QFile::exists(file));
}

// A file chosen in the dialog must be an .xlsx file too; the workbook stays.
TEST_F(XlsModuleTest, ADialogAnswerOfAnotherTypeIsRefused)
{
    TRecordingServices services;
    services.SaveAnswer = path(QStringLiteral("picked.ods"));
    qeltest::QslRoot root;
    EXPECT_EQ(root.run(QStringLiteral("#xls_start\n#xls_stop")),
              QStringLiteral("Error: #xls_stop, only .xlsx files can be written: ") +
                  services.SaveAnswer);
    EXPECT_NE(xlsModule(root).Workbook(), nullptr);
}

// The disk fills up while the file is written: the old file stays as it was,
// no temporary file is left, and the workbook stays open.
TEST_F(XlsModuleTest, AFailedSaveKeepsTheOldFileAndTheWorkbook)
{
    const QByteArray old(20000, 'o');
    const QString file = writeFile(QStringLiteral("keep.xlsx"), old);
    QString script = QStringLiteral("#xls_start\n#xls_sheet c=A\n");
    for (int i = 0; i < 400; ++i)
        script += QStringLiteral("#xls_row\n#xls_cell z=text%1-%2\n").arg(i).arg(i * 7919 % 1000);
    qeltest::QslRoot root;
    ASSERT_EQ(root.run(script), QString());

    QString error;
    {
        const qeltest::FileSizeLimit limit(2048);
        error = root.run(QStringLiteral("#xls_stop fn=") + file + QStringLiteral(" o=N"));
    }

    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: #xls_stop, Cannot create file \"") + file +
                                 QStringLiteral("\". ")))
        << error.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("keep.xlsx")), old);
    EXPECT_EQ(QDir(FDir->path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.xlsx")});
    EXPECT_EQ(root.run(QStringLiteral("#logi [$XLS_COUNT(sheets)]")), QString());
    EXPECT_EQ(root.Log->texts(QStringLiteral("I")).value(0), QStringLiteral("[1]"));
}

// A sheet far larger than the file size limit packs into a zip file well
// below it: the library's scratch file of the sheet is cut at the limit
// while the zip file is written whole.  The save must fail all the same and
// leave the old file, not replace it by a workbook with a cut sheet.
TEST_F(XlsModuleTest, ASheetCutShortInTheScratchFileFailsTheSave)
{
    QString script = QStringLiteral("#xls_start\n#xls_sheet c=A\n");
    for (int i = 0; i < 3000; ++i)
        script += QStringLiteral("#xls_row\n#xls_cell z=same text\n");
    qeltest::QslRoot root;
    ASSERT_EQ(root.run(script), QString());
    const QString probe = path(QStringLiteral("probe.xlsx"));
    ASSERT_EQ(root.run(QStringLiteral("#xls_stop fn=") + probe + QStringLiteral(" o=N")),
              QString());
    const qint64 zipSize = QFileInfo(probe).size();
    ASSERT_GT(zipSize, 0);
    ASSERT_LT(zipSize, 40000) << "the sheet must pack well below its own size";

    const QByteArray old(100, 'o');
    const QString file = writeFile(QStringLiteral("keep.xlsx"), old);
    ASSERT_EQ(root.run(script), QString());
    QString error;
    {
        const qeltest::FileSizeLimit limit((unsigned long)(zipSize + 4096));
        error = root.run(QStringLiteral("#xls_stop fn=") + file + QStringLiteral(" o=N"));
    }
    EXPECT_EQ(error, QStringLiteral("Error: #xls_stop, Cannot create file \"") + file +
                         QStringLiteral("\". The part xl/worksheets/sheet1.xml was not written "
                                        "whole (disk full or file too large)"));
    EXPECT_EQ(readFile(QStringLiteral("keep.xlsx")), old);
    EXPECT_EQ(QDir(FDir->path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("keep.xlsx"), QStringLiteral("probe.xlsx")}));
}

TEST_F(XlsModuleTest, TheLoopSetsItsVariableToTheRowIndex)
{
    qeltest::QslRoot root;
    EXPECT_EQ(root.run(QStringLiteral("#xls_start\n#xls_sheet c=A\n#xls_row\n#xls_row\n#xls_row\n"
                                      "#xls_row\n#xls_looprows n=k m=3 er=#logi")),
              QString());
    EXPECT_EQ(root.Root->GetVariable(QStringLiteral("k")), QStringLiteral("2"));
    EXPECT_EQ(root.Log->texts(QStringLiteral("I")).last(),
              QStringLiteral("#xls_looprows, Max (3) reached, loop aborted"));
}

// The operations of the exports: a workbook made, filled cell by cell,
// offered in the dialog and discarded at the end, also after a failure.
TEST_F(XlsModuleTest, ExportOperationsBuildStyledCells)
{
    TRecordingServices services;
    services.SaveAnswer = path(QStringLiteral("export.xlsx"));
    qeltest::QslRoot root;
    TQelXlsModule &module = xlsModule(root);
    {
        TQelXlsModule::TDiscardGuard guard(module);
        module.NewWorkbook();
        EXPECT_EQ(module.AppendSheet(QStringLiteral("a/b")).Title(), QStringLiteral("a_b"));
        module.AppendRow();
        EXPECT_EQ(module.XlsCellValue(QStringLiteral("12,5"), ctCurr), 0);
        module.SetCellSpan(0, 2);
        EXPECT_EQ(module.XlsCellValue(QStringLiteral("x"), ctText), 2);
        EXPECT_EQ(module.XlsCellValue(QStringLiteral("01.02.2024"), ctDate, 4), 4);
        module.SetCellBackground(2, 0xFFCCBB);
        module.SetCellBorders(2, xbThin, xbThin, xbThin, xbThin);
        module.SetCellWidth(2, 50);
        EXPECT_EQ(module.CurrentRow()->Cells.size(), 5u);
        EXPECT_TRUE(module.OfferWorkbook(QStringLiteral("flugtabelle"), true));
    }
    EXPECT_EQ(module.Workbook(), nullptr);
    EXPECT_EQ(services.Calls.value(0).section(u' ', 0, 1), QStringLiteral("save flugtabelle"));
    const QStringList dump = xlstest::runPython(QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(ws.title, ws.merged_cells.ranges)
for c in ('A1', 'C1', 'E1'):
    x = ws[c]
    print(c, repr(x.value), x.number_format, x.fill.fgColor.rgb if x.fill.fill_type else '-',
          x.border.top.style, x.border.left.style, x.border.right.style, x.border.bottom.style)
)"),
                                                {services.SaveAnswer});
    EXPECT_EQ(dump,
              (QStringList{
                  QStringLiteral("a_b [<MergedCellRange A1:B1>]"),
                  QStringLiteral("A1 12.5 0.00 - None None None None"),
                  QStringLiteral("C1 'x' General FFBBCCFF thin thin thin thin"),
                  QStringLiteral(
                      "E1 datetime.datetime(2024, 2, 1, 0, 0) dd.mm.yyyy - None None None None"),
              }));

    try {
        TQelXlsModule::TDiscardGuard guard(module);
        module.NewWorkbook();
        module.AppendRow(); // no sheet yet
        FAIL() << "a row without a sheet";
    } catch (const EQelError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("xls, no sheet"));
    }
    EXPECT_EQ(module.Workbook(), nullptr);
}

} // namespace
