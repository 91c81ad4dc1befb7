// The CSV and spreadsheet script generator: its exact texts through
// toolsrun's gencsv and genxlsx steps, and the generated scripts run by the
// interpreter on a SQLite table (text list 1; a workbook read back).
#include "uListToolsRun.h"
#include "uOsStuff.h"
#include "uQelCsvXlsGenerator.h"
#include "uQelInterpreterServices.h"
#include "uQelStringList.h"
#include "uQelXlsReader.h"
#include "uQelXlsWorkbook.h"
#include "uQslTestSupport.h"
#include "uScratchDbTest.h"

#include <gtest/gtest.h>

using namespace qeltest;

TEST(CsvXlsGenerator, ExactTexts)
{
    // The arguments of gencsv are the separator, the connection, the SQL, the parameters and the
    // field lines; genxlsx takes the same without the separator. A field line is
    // "used;field;caption". A "\\n" here reaches the step as an escape and becomes a line break,
    // so the two-line SQL yields two "#sql" lines.
    struct {
        const char *Name;
        const char *Steps;
        const char *Out;
    } cases[] = {
        {"csv: every caption and value followed by the separator, unused rows left out",
         "gencsv , \"\" \"select id, name from t\" \"\" "
         "\"True;id;Id\\nFalse;x;X\\nTrue;name;Name\"\n",
         "#text_clear Id,Name,\\r\\n\\r\\n#cmd #text $DATA(dat,id),$DATA(dat,name),\\r\\n\\r\\n"
         "#sql select id, name from t\\r\\n\\r\\n#sql_open   n=dat   er=1   \\r\\n\\r\\n\n"},
        {"csv: no used row, no SQL text, no parameters",
         "gencsv ; \"\" \"\" \"\" \"False;id;Id\"\n",
         "#text_clear \\r\\n\\r\\n#cmd #text \\r\\n\\r\\n\\r\\n#sql_open   n=dat   er=1   "
         "\\r\\n\\r\\n\n"},
        {"csv: a connection, parameters, SQL lines, a longer separator",
         "gencsv \" | \" sales \"select a\\nfrom t where b = :kb\" \"kb=$VAL(1)\\nkc=x y\" "
         "\"True;a;A\"\n",
         "#text_clear A | \\r\\n\\r\\n#cmd #text $DATA(dat,a,,,sales) | \\r\\n\\r\\n"
         "#sql select a\\r\\n#sql from t where b = :kb\\r\\n\\r\\n"
         "#sql_open   n=dat   er=1   db=sales   kb=$VAL(1)   kc=x y   \\r\\n\\r\\n\n"},
        {"xlsx: header row, command list of cells, the workbook ended",
         "genxlsx \"\" \"select id, name from t\" \"\" \"True;id;Id\\nTrue;name;Name\"\n",
         "#xls_start\\r\\n#xls_sheet c=\"Export\"\\r\\n#xls_row\\r\\n"
         "#xls_cell   z=\"Id\"   \\r\\n#xls_cell   z=\"Name\"   \\r\\n\\r\\n#cmd_clear "
         "#xls_row\\r\\n"
         "#cmd #xls_cell   z=\"$DATA(dat,id)\"   \\r\\n#cmd #xls_cell   z=\"$DATA(dat,name)\"   "
         "\\r\\n"
         "\\r\\n#sql select id, name from t\\r\\n\\r\\n#sql_open   n=dat   er=1   \\r\\n\\r\\n"
         "#xls_stop\\r\\n\\r\\n\n"},
        {"xlsx: no used row, a connection", "genxlsx sales \"\" \"k=1\" \"\"\n",
         "#xls_start\\r\\n#xls_sheet c=\"Export\"\\r\\n#xls_row\\r\\n\\r\\n#cmd_clear "
         "#xls_row\\r\\n"
         "\\r\\n\\r\\n#sql_open   n=dat   er=1   db=sales   k=1   "
         "\\r\\n\\r\\n#xls_stop\\r\\n\\r\\n\n"},
        {"bad rows", "gencsv , \"\" \"\" \"k\" \"\"\ngenxlsx \"\" \"\" \"\" \"True;id\"\n",
         "ERROR\tparameter without \"=\": k\nERROR\tfield line is not used;field;caption: "
         "True;id\n"},
    };
    // No database is needed, since the generator only builds text. A failing step prints its error
    // and the next one still runs, which is why the last case expects two errors from one call.
    for (const auto &c : cases)
        EXPECT_EQ(RunListTools(QString::fromUtf8(c.Steps)).Out.toStdString(), c.Out) << c.Name;
}

namespace {

// Save dialogs answer one file; documents are not opened.
class TChosenFile : public IQelFileDialogService, public IQelDesktopService {
public:
    explicit TChosenFile(QString AFile) : FFile(std::move(AFile)) {}
    // Answers at once with the fixed file whatever the dialog was asked for, so a script that
    // wants a file name does not wait for a user.
    TOutcome ChooseFile(bool, const QString &, const QString &, QString &AFileName) override
    {
        AFileName = FFile;
        return fdChosen;
    }
    // Reports success without starting a program and counts the request, so a test can check that
    // the script asked for the document once.
    bool Run(const TShellOpenPlan &) override
    {
        ++Opened;
        return true;
    }
    int Opened = 0;

private:
    QString FFile;
};

class GeneratedScripts : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StartPlatform(Generation::qg303);
        // Row 1 is there to be filtered out by the parameter. Row 2 has a null, which must come
        // out as an empty value, and row 3 has "ë" and "€" to check that characters beyond ASCII
        // survive.
        Exec({"create table kunde (id int, name varchar(40), ort varchar(40))",
              "insert into kunde values (1, 'Jürgen', 'Köln')",
              "insert into kunde values (2, 'Anna', null)",
              "insert into kunde values (3, 'Zoë', '€')"});
    }
    // "id" is selected and used in the condition but marked unused, so it must appear in neither
    // the captions nor the values.
    const std::vector<TQelGenField> FFields{
        {true, "name", "Name"}, {false, "id", "Id"}, {true, "ort", "Ort"}};
    const std::vector<TQelGenParam> FParams{{"kmin", "2"}};
    // The line break makes the generator write two "#sql" lines, which the interpreter has to join
    // again. With kmin = 2 the statement gives Anna and Zoë, in that order.
    const QString FSql = "select id, name, ort from kunde\nwhere id >= :kmin order by id";
};
QEL_ON_BACKENDS(GeneratedScripts, Backend::Sqlite);

} // namespace

TEST_P(GeneratedScripts, CsvScriptCollectsTheCaptionsAndARowPerRecord)
{
    QslRoot root;
    const QString script = TQelCsvXlsGenerator::CreateCsv(FFields, FParams, FSql, "", ";");
    ASSERT_EQ(root.run(script), "") << root.Log->dump().toStdString();
    // Every value is followed by the separator, the last one too, so Anna with her null place
    // gives "Anna" + ";" + "" + ";".
    EXPECT_EQ(root.Root->GetTextStringList(1)->Lines(),
              QStringList({"Name;Ort;", "Anna;;", "Zoë;€;"}));
}

TEST_P(GeneratedScripts, XlsxScriptWritesAHeaderRowAndARowPerRecord)
{
    const QString file = path("export.xlsx");
    // One object serves both the file dialog and the desktop. It is declared before the two
    // registrations, so it is still alive when they end.
    TChosenFile chosen(file);
    TQelServiceRegistration<IQelFileDialogService> dialogs(QelFileDialogServiceSlot, chosen);
    TQelServiceRegistration<IQelDesktopService> desktop(QelDesktopServiceSlot, chosen);
    QslRoot root;
    const QString script = TQelCsvXlsGenerator::CreateXlsx(FFields, FParams, FSql, "");
    ASSERT_EQ(root.run(script), "") << root.Log->dump().toStdString();
    EXPECT_EQ(chosen.Opened, 1) << "the saved workbook is opened";

    // The workbook is read back from the saved file, so the check covers what was written to disk
    // and not just what the interpreter held in memory.
    const std::unique_ptr<TQelXlsWorkbook> book = QelLoadXlsx(file);
    // A fatal check, because the next line takes the first sheet and needs it to exist.
    ASSERT_EQ(book->SheetCount(), 1);
    const TQelXlsSheet &sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Title(), "Export");
    QStringList rows;
    for (const TQelXlsRow &row : sheet.Rows()) {
        QStringList cells;
        for (const TQelXlsCell &cell : row.Cells)
            cells << book->CellText(cell);
        // The bar makes the number of cells visible: "Anna|" means that the null still got a cell
        // of its own, while a missing cell would give just "Anna".
        rows << cells.join(u'|');
    }
    EXPECT_EQ(rows, QStringList({"Name|Ort", "Anna|", "Zoë|€"}));
}
