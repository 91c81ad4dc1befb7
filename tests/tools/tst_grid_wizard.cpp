// The "SimpleGrid Wizard" page of the code editor and its grid wizard on a
// scratch database: the statement's parameters, the sample rows with their
// widths, the configuration, the generated code with its connection, the
// page flow, and the grid wizard's preview driven through toolsrun; in the
// test process the preview's mouse events, the code it writes run again in
// a root interpreter of its own, and a screenshot.
#include "uWizardTest.h"

#include "foQelCode.h"
#include "foQelCodeWizGridWiz.h"
#include "foQelCodeWizPage.h"
#include "uPlatformTables.h"
#include "uQelComboHelper.h"
#include "uQelDataCache.h"
#include "uQelGridPainter.h"
#include "uQelInterpreterServices.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSgCell.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace qeltest;

namespace {

class GridWizard : public WizardTest {
protected:
    void SetUp() override
    {
        if (!SetUpWizardPlatform())
            return;
        QStringList numbers;
        for (int i = 1; i <= 100; ++i)
            numbers << QString("(%1)").arg(i);
        Exec({"create table kunde (id int, USER_NAME varchar(30), plz varchar(100), "
              "datechg timestamp null, n int)",
              "insert into kunde values (1, 'Anna', '12345', null, 5)",
              "insert into kunde values (2, 'Bert', null, null, 7)",
              "insert into kunde values (3, 'Cleo', '10:30', null, 9)",
              "create table zahl (nr int)", "insert into zahl values " + numbers.join(',')});
    }

    // The lines toolsrun prints for the steps, as an administrator.
    QStringList Run(const QString &ASteps) const { return RunLines(ASteps); }
    QString UserNameAsReported() const
    {
        return FBackend == Backend::Postgres ? "user_name" : "USER_NAME";
    }
};
QEL_ON_EVERY_BACKEND(GridWizard);

class GridWizardSqlite : public GridWizard {};
QEL_ON_BACKENDS(GridWizardSqlite, Backend::Sqlite);

const char *const CConfigCaptions =
    "A\tFieldname\tCaption\tWidth\tStretch\tLength\tType\tAlign\tR\tData";

} // namespace

// The statement runs without its value part, its parameters bound by name;
// the configuration lower-cases the names and marks datechg unused.
TEST_P(GridWizard, SampleRowsAndConfigurationFromTheStatement)
{
    const QStringList out = Run(
        "wiz sql \"select id, USER_NAME, plz, datechg from kunde where id >= :lo{'2'} and n < :hi "
        "order by id\"\n"
        "wiz param 2 9\n"
        "wiz open\n"
        "wiz config\n");
    EXPECT_EQ(out, QStringList({"lo\t2", "hi\t", "id\t" + UserNameAsReported() + "\tplz\tdatechg",
                                "2\tBert\t\t", CConfigCaptions, "True\tid\tId\t\t\t\t\t\tTrue\t2",
                                "True\tuser_name\tUser Name\t\t\t\t\t\tFalse\tBert",
                                "True\tplz\tPlz\t\t\t\t\t\tFalse\t",
                                "False\tdatechg\tDatechg\t\t\t\t\t\tFalse\t"}));
}

// A value in braces is taken up to its "}" whatever it holds: a colon, a
// comment sign or a lone quote there starts no parameter and hides none of
// the later ones, so the statement runs with every parameter bound.
TEST_P(GridWizard, BraceValuesHoldAnything)
{
    const QStringList out =
        Run("wiz sql \"select id, USER_NAME from kunde where USER_NAME <> :c{Bad:Homburg} and "
            "plz <> :d{--'x} and n < :hi{9} order by id\"\n"
            "wiz open\n");
    EXPECT_EQ(out, QStringList({"c\tBad:Homburg", "d\t--x", "hi\t9", "id\t" + UserNameAsReported(),
                                "1\tAnna"}));
}

// At most 42 of the 100 rows are read, the first is current.
TEST_P(GridWizard, SampleShowsAtMost42Rows)
{
    const QStringList out =
        Run("wiz sql \"select nr from zahl order by nr\"\nwiz open\nwiz config\n");
    ASSERT_EQ(out.size(), 1 + 42 + 2);
    EXPECT_EQ(out.at(0), "nr");
    EXPECT_EQ(out.at(1), "1");
    EXPECT_EQ(out.at(42), "42");
    EXPECT_EQ(out.at(44), "True\tnr\tNr\t\t\t\t\t\tTrue\t1");
}

// Character columns are 7 per character of their size (at most 40) when
// that is wider than the header; others as wide as the header + 10.
TEST_P(GridWizard, SampleColumnsAreAsWideAsTheirSize)
{
    TAdminRights rights;
    TfrmQelCode code;
    TfrmWizPage &page = *code.WizardPage();
    page.PrepareWizardPage();
    page.memWizSql->setPlainText("select id, USER_NAME, plz from kunde");
    page.btnWizSqlPrepareClick();
    page.btnWizOpenClick();
    ASSERT_EQ(page.sgWizData->columnCount(), 3);
    EXPECT_LT(page.sgWizData->columnWidth(0), 100);
    // varchar(30) is 30 characters on every database.
    EXPECT_EQ(page.sgWizData->columnWidth(1), 210);
    EXPECT_EQ(page.sgWizData->columnWidth(2), 280);
    EXPECT_EQ(page.sgWizData->currentRow(), 0);
}

// The first show fills the connection box and chooses its first entry;
// every show returns to "SQL"; no choice means "default".
TEST_P(GridWizard, ShowsStartAtTheStatement)
{
    TAdminRights rights;
    TfrmQelCode code;
    TfrmWizPage &page = *code.WizardPage();
    EXPECT_EQ(page.cmbWizCon->count(), 0);
    code.show();
    QApplication::processEvents();
    QStringList names;
    for (int i = 0; i < page.cmbWizCon->count(); ++i)
        names << page.cmbWizCon->itemText(i);
    EXPECT_EQ(names, QStringList({"default", "second"}));
    EXPECT_EQ(page.cmbWizCon->currentIndex(), 0);
    page.cmbWizCon->setCurrentIndex(1);
    page.memWizSql->setPlainText("select id from kunde");
    page.btnWizSqlPrepareClick();
    EXPECT_EQ(page.tcWizard->tabText(page.tcWizard->currentIndex()), "Params");
    code.hide();
    code.show();
    QApplication::processEvents();
    EXPECT_EQ(page.tcWizard->tabText(page.tcWizard->currentIndex()), "SQL");
    EXPECT_EQ(page.GetWizConName(), "second");
    EXPECT_EQ(page.cmbWizCon->count(), 2);
    page.cmbWizCon->setCurrentIndex(-1);
    EXPECT_EQ(page.GetWizConName(), "default");
}

// The field names and the sample values are read-only, and so is the
// read-only mark of the first column.
TEST_P(GridWizardSqlite, ConfigurationCellsTheUserCannotChange)
{
    const QStringList out = Run("wiz sql \"select id, plz from kunde order by id\"\nwiz open\n"
                                "wiz config\nwiz cell 1 8 False\nwiz cell 1 1 x\n"
                                "wiz cell 2 9 x\nwiz cell 2 8 True\nwiz cell 1 0 False\n"
                                "wiz cell 1 3 40\nwiz create grid\n");
    EXPECT_EQ(out.mid(7), QStringList({"ERROR\twiz cell: read-only", "ERROR\twiz cell: read-only",
                                       "ERROR\twiz cell: read-only",
                                       "CLIP\t#grd_seg   frc=0   fcc=1   clt=ss   n=grid   \\r\\n"
                                       "#grd_col   f=plz   c1=\"Plz\"   ro=Y\\r\\n"
                                       "#sql select id, plz from kunde order by id\\r\\n"
                                       "#grd_data   q=sql   t=   \\r\\n"}));
}

// The placeholder rule of the data layer: a name at a line end, in
// brackets or beside a time in a string is found as the statement has it,
// so the statement runs.
TEST_P(GridWizardSqlite, PreparedNamesAreTheStatementsOwn)
{
    const struct {
        const char *Steps;
        QStringList Out;
    } cases[] = {
        {"wiz sql \"select id from kunde where id = :id\\n\"\nwiz param 1 2\nwiz open\n",
         {"id\t", "id", "2"}},
        {"wiz sql \"select id from kunde where id in (:a,:b) order by id\"\nwiz param 1 1\n"
         "wiz param 2 3\nwiz open\n",
         {"a\t", "b\t", "id", "1", "3"}},
        {"wiz sql \"select id from kunde where plz = '10:30' or id = :x{'1'} order by id\"\n"
         "wiz open\n",
         {"x\t1", "id", "1", "3"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Run(c.Steps), c.Out) << c.Steps;
}

// An error shows and leaves no rows; "Config" before "SQL Open" is empty.
TEST_P(GridWizardSqlite, FailingOpenLeavesNoRows)
{
    const QStringList out = Run("wiz config\n"
                                "wiz sql \"select id from kunde\"\nwiz open\n"
                                "wiz sql \"select nosuch from kunde\"\nwiz open\nwiz data\n"
                                "wiz con nosuch\n");
    EXPECT_EQ(out.mid(0, 5), QStringList({CConfigCaptions, "id", "1", "2", "3"}));
    EXPECT_EQ(out.mid(5), QStringList({"ERROR\tno such column: nosuch", "id",
                                       "ERROR\twiz con: no entry nosuch"}));
}

// The buttons lead through the pages; every "Restart" returns to "SQL".
TEST_P(GridWizardSqlite, PagesFollowTheButtons)
{
    const QStringList out = Run("wiz page\nwiz sql \"select id from kunde\"\nwiz page\n"
                                "wiz restart\nwiz page\nwiz sql \"select id from kunde\"\n"
                                "wiz open\nwiz page\nwiz config\nwiz page\nwiz create vl\n"
                                "wiz page\nwiz restart\nwiz page\n"
                                "gw start\nwiz page\ngw tab Code\ngw click btnAddPage\n"
                                "gw click Restart\nwiz page\ngw start\nwiz page\n"
                                "gw list lbColumns\n");
    QStringList pages;
    for (const QString &line : out)
        if (QStringList({"SQL", "Params", "Data", "Config", "Code", "Grid Wizard"}).contains(line))
            pages << line;
    EXPECT_EQ(pages, QStringList({"SQL", "Params", "SQL", "Data", "Config", "Code", "SQL",
                                  "Grid Wizard", "SQL", "Grid Wizard"}));
    // The wizard's panel goes into the page again, with a new preview.
    ASSERT_GE(out.size(), 4);
    EXPECT_EQ(out.last(), "> [100] id");
    // "Add #page, #prim, #cat" puts the three lines before the code.
    EXPECT_EQ(out.at(out.size() - 4),
              "CLIP\t#page   \\r\\n#prim  as=Y\\r\\n#cat  as=Y      c=\"\"\\r\\n"
              "#grd_seg   hrc=1   fcc=1   clt=ss   n=grid\\r\\n"
              "#grd_col   f=id   w=100   ro=Y   c1=\"Id\"\\r\\n#sql select id from kunde\\r\\n"
              "#grd_data   q=sql   t=   \\r\\n");
}

// Grid and value-list code take the connection as chosen, the export
// scripts none for "default"; the clipboard gets exactly the text.
TEST_P(GridWizardSqlite, CreatedCodeNamesTheConnection)
{
    const QString select = "#sql select id from kunde where id = :id\\r\\n";
    const struct {
        const char *Con;
        const char *Kind;
        QString Clip;
    } cases[] = {
        {"second", "grid",
         "#grd_seg   frc=0   fcc=1   clt=ss   n=grid   \\r\\n#grd_col   f=id   c1=\"Id\"   "
         "ro=Y\\r\\n" +
             select + "#grd_data   q=sql   db=second   t=   id=1   \\r\\n"},
        {"", "grid",
         "#grd_seg   frc=0   fcc=1   clt=ss   n=grid   \\r\\n#grd_col   f=id   c1=\"Id\"   "
         "ro=Y\\r\\n" +
             select + "#grd_data   q=sql   t=   id=1   \\r\\n"},
        {"second", "vl",
         "#vl_seg   cc=2   clt=ss   w1=100   w2=300   wst2=300  n=vl\\r\\n"
         "#vl_line   c1=\"Id\"   f2=id   ro2=Y\\r\\n" +
             select + "#vl_data   q=sql   t=   id=1      db=second\\r\\n"},
        {"second", "csv |",
         "#text_clear Id|\\r\\n\\r\\n#cmd #text $DATA(dat,id,,,second)|\\r\\n\\r\\n" + select +
             "\\r\\n#sql_open   n=dat   er=1   db=second   id=1   \\r\\n\\r\\n"},
        {"", "csv",
         "#text_clear Id;\\r\\n\\r\\n#cmd #text $DATA(dat,id);\\r\\n\\r\\n" + select +
             "\\r\\n#sql_open   n=dat   er=1   id=1   \\r\\n\\r\\n"},
        {"", "xlsx",
         "#xls_start\\r\\n#xls_sheet c=\"Export\"\\r\\n#xls_row\\r\\n#xls_cell   z=\"Id\"   \\r\\n"
         "\\r\\n#cmd_clear #xls_row\\r\\n#cmd #xls_cell   z=\"$DATA(dat,id)\"   \\r\\n\\r\\n" +
             select + "\\r\\n#sql_open   n=dat   er=1   id=1   \\r\\n\\r\\n#xls_stop\\r\\n\\r\\n"},
    };
    for (const auto &c : cases) {
        const QStringList out =
            Run(QString("wiz con \"%1\"\nwiz sql \"select id from kunde where id = :id{1}\"\n"
                        "wiz open\nwiz config\nwiz create %2\n")
                    .arg(c.Con, c.Kind));
        EXPECT_EQ(out.last(), "CLIP\t" + c.Clip) << c.Con << " " << c.Kind;
    }
}

// A used first column ending in "_id" becomes the ID column; an alignment
// is followed by "a1=l".
TEST_P(GridWizardSqlite, FirstIdColumnAndAlignment)
{
    const QStringList out = Run("wiz sql \"select id as Order_ID, plz from kunde\"\nwiz open\n"
                                "wiz config\nwiz cell 2 7 r\nwiz create grid\n");
    EXPECT_EQ(out.last(), "CLIP\t#grd_seg   frc=0   fcc=1   clt=ss   n=grid   \\r\\n"
                          "#grd_col   f=order_id   c1=ID   w=30   y=guid   ro=Y\\r\\n"
                          "#grd_col   f=plz   c1=\"Plz\"   a=r   a1=l\\r\\n"
                          "#sql select id as Order_ID, plz from kunde\\r\\n"
                          "#grd_data   q=sql   t=   \\r\\n");
}

// Names and values go into the code as QSL reads them back: one with a
// blank is quoted, so that it adds no parameter; a caption with a line
// break (or a double quote) has no QSL form and is refused by name.
TEST_P(GridWizardSqlite, CodeQuotesWhatItCannotWriteBare)
{
    const QStringList out =
        Run("wiz sql \"select id as \\\"x   z=$var(p)\\\", plz from kunde where plz <> :p\"\n"
            "wiz param 1 \"a b\"\nwiz open\nwiz config\nwiz create grid\n"
            "wiz cell 2 2 \"Post\\ncode\"\nwiz create grid\nwiz create vl\n");
    ASSERT_GE(out.size(), 3);
    EXPECT_EQ(out.at(out.size() - 3),
              "CLIP\t#grd_seg   frc=0   fcc=1   clt=ss   n=grid   \\r\\n"
              "#grd_col   f=\"x   z=$var(p)\"   c1=\"X   z=$var(p)\"   ro=Y\\r\\n"
              "#grd_col   f=plz   c1=\"Plz\"\\r\\n"
              "#sql select id as \"x   z=$var(p)\", plz from kunde where plz <> :p\\r\\n"
              "#grd_data   q=sql   t=   p=\"a b\"   \\r\\n");
    const QString refused = "ERROR\tCannot write «Post\\ncode» into a QSL line: it holds a "
                            "double quote or a line break";
    EXPECT_EQ(out.mid(out.size() - 2), QStringList({refused, refused}));
}

namespace {

// The steps up to the grid wizard on id, user_name, datechg (unused) and
// plz, the caption of plz changed to Postcode.
const char *const CWizardStart =
    "wiz sql \"select id, USER_NAME, datechg, plz from kunde order by id\"\n"
    "wiz open\nwiz config\nwiz cell 4 2 Postcode\ngw start\n";
// The lines those steps print: the sample and the configuration.
constexpr int CWizardStartLines = 9;

} // namespace

// The preview shows the configured columns; the lists start at the first
// entry; "Copy FieldNames" takes the caption of the row of the same field.
TEST_P(GridWizard, PreviewColumnsAndHeaderCaptions)
{
    const QStringList out =
        Run(QString(CWizardStart) + "gw list lbColumns\ngw grid\n"
                                    "gw click Clear\ngw grid\n"
                                    "gw click \"Copy FieldNames to this row\"\ngw grid\n");
    EXPECT_EQ(out.mid(CWizardStartLines),
              QStringList({"> [100] id", "[100] user_name", "[100] plz",
                           "h1\tId\tUser Name\tPostcode", "d1\t1\tAnna\t12345", "d2\t2\tBert\t",
                           "d3\t3\tCleo\t10:30", "h1\t\t\t", "d1\t1\tAnna\t12345", "d2\t2\tBert\t",
                           "d3\t3\tCleo\t10:30", "h1\tId\tUser Name\tPostcode",
                           "d1\t1\tAnna\t12345", "d2\t2\tBert\t", "d3\t3\tCleo\t10:30"}));
}

// The Code tab writes what the preview holds now: a second header row
// filled without a click on "Column" is written; a footer command is
// written as "fc" and the preview's footer shows its sum over the caption
// typed; "l" writes "el"; a button without a caption gives c=" "; no
// header rows leave the list with the footer rows alone.
TEST_P(GridWizard, CodeFromThePreview)
{
    const QStringList out =
        Run(QString(CWizardStart) +
            "gw set sbWizGridWizHeaderRowCount 2\ngw set sbWizGirdWizHeaderRow 2\n"
            "gw click btnWizGridWizHeaderFieldNames\ngw set cbBtnXls yes\n"
            "gw set sbWizGridWizFooterRowCount 1\n"
            "gw tab Column\ngw list lbHf\ngw set lbHf f1\ngw click Sum\n"
            "gw set edtHfCaption ignored\n"
            "gw set lbColumns \"[100] plz\"\ngw set cmbCellAlign l\ngw set sbWidth 70\n"
            "gw set sbWidthStretch 50\ngw list lbColumns\n"
            "gw tab Code\n"
            "gw tab Grid\ngw set sbWizGridWizHeaderRowCount 0\ngw tab Column\ngw list lbHf\n"
            "gw grid\n");
    const QString clip =
        "CLIP\t#grd_seg   hrc=2   frc=1   fcc=1   clt=ss   n=grid   c=\" \"   b=X\\r\\n"
        "#grd_col   f=id   w=100   ro=Y   c1=\"Id\"   c2=\"Id\"   fc1=\"$PVAL(grid,id,sum)\"\\r\\n"
        "#grd_col   f=user_name   w=100   c1=\"User Name\"   c2=\"User Name\"\\r\\n"
        "#grd_col   f=plz   w=70   wst=50   a=el   c1=\"Postcode\"   c2=\"Postcode\"\\r\\n"
        "#sql select id, USER_NAME, datechg, plz from kunde order by id\\r\\n"
        "#grd_data   q=sql   t=   \\r\\n";
    EXPECT_EQ(
        out.mid(CWizardStartLines),
        QStringList({"> h1", "h2", "f1", "[100] id", "[100] user_name", "> [70] plz", clip, "> f1",
                     "d1\t1\tAnna\t12345", "d2\t2\tBert\t", "d3\t3\tCleo\t10:30", "f1\t6,00\t\t"}));
}

// A preview program that cannot be written shows its error; the editors
// then change nothing and the code has no column.
TEST_P(GridWizardSqlite, FailingPreviewLeavesNoGrid)
{
    // A caption that would end the column line and start a data line
    // without its query is refused.
    const QStringList out = Run("wiz sql \"select id from kunde\"\nwiz open\nwiz config\n"
                                "wiz cell 1 2 \"x\\n#grd_data q=nosuch\"\ngw start\ngw grid\n"
                                "gw list lbColumns\ngw set sbWidth 50\ngw tab Code\n");
    ASSERT_EQ(out.size(), 9) << out.join('\n').toStdString();
    EXPECT_EQ(out.at(6), "ERROR\tCannot write «x\\n#grd_data q=nosuch» into a QSL line: it holds a "
                         "double quote or a line break");
    EXPECT_EQ(out.at(7), "ERROR\tgw grid: no preview grid");
    EXPECT_EQ(out.at(8), "CLIP\t#grd_seg   hrc=1   fcc=1   clt=ss   n=grid\\r\\n"
                         "#sql select id from kunde\\r\\n#grd_data   q=sql   t=   \\r\\n");
}

namespace {

// The grid wizard in the test process, shown offscreen in the editor.
class GridWizardWindow : public GridWizard {
protected:
    void SetUp() override
    {
        GridWizard::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenWizardPage("select id, USER_NAME, plz, n from kunde order by id");
        FCode->WizardPage()->btnWizWizardGridClick();
        QApplication::processEvents();
        FWizard = FCode->WizardPage()->GridWizard();
        ASSERT_NE(FWizard, nullptr);
        ASSERT_NE(FWizard->Grid(), nullptr);
        FWidget = dynamic_cast<TQelSimpleGridWidget *>(FWizard->Grid()->Parents.Segment->Grid());
        ASSERT_NE(FWidget, nullptr);
    }
    void TearDown() override
    {
        FCode.reset();
        GridWizard::TearDown();
    }
    QRectF CellRect(TQelGridRowType AType, int ACol, int ARow) const
    {
        return FWidget->Painter().DisplayRect(FWizard->Grid()->CellIfAny(AType, ACol, ARow));
    }
    QString ChosenColumn() const
    {
        return FWizard->lbColumns->currentItem() ? FWizard->lbColumns->currentItem()->text()
                                                 : QString();
    }
    TAdminRights FRights;
    TfrmWizGridWiz *FWizard = nullptr;
    TQelSimpleGridWidget *FWidget = nullptr;
};
QEL_ON_BACKENDS(GridWizardWindow, Backend::Sqlite);

} // namespace

// Clicking a preview cell chooses its column; dragging a column's edge
// writes its width and a stretch of 0 into the editors.
TEST_P(GridWizardWindow, PreviewMouseChoosesAndSizesColumns)
{
    EXPECT_EQ(ChosenColumn(), "[100] id");
    const QPoint cell = CellRect(rtDisplayData, 2, 1).center().toPoint();
    QTest::mousePress(FWidget->Desk(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(FWidget->Desk(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(ChosenColumn(), "[100] plz");
    EXPECT_EQ(FWizard->EditedColumn()->CellFieldName(), "plz");

    FWizard->sbWidthStretch->setValue(50);
    const QRectF header = CellRect(rtHeader, 1, 0);
    const QPoint edge(int(header.right()) - 1, int(header.center().y()));
    QTest::mouseMove(FWidget->Desk(), edge);
    QTest::mousePress(FWidget->Desk(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(FWidget->Desk(), edge + QPoint(40, 0));
    QTest::mouseRelease(FWidget->Desk(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    TQelSgColumn *sized = FWizard->Grid()->Columns().Items(1);
    EXPECT_EQ(FWizard->EditedColumn(), sized);
    EXPECT_EQ(FWizard->sbWidth->value(), qRound(sized->GetWidthValue()));
    EXPECT_EQ(FWizard->sbWidthStretch->value(), 0);
    EXPECT_EQ(ChosenColumn(),
              "[" + QString::number(qRound(sized->GetWidthValue())) + "] user_name");
    FWizard->tabCodeClick();
    const QString code = FWizard->memWizGridWizCode->toPlainText();
    EXPECT_TRUE(code.contains("f=user_name   w=" + QString::number(qRound(sized->GetWidthValue())) +
                              "   c1="))
        << code.toStdString();
}

// One refresh per change; the Grid tab's reset refreshes once.
TEST_P(GridWizardWindow, EachChangeRefreshesOnce)
{
    const int before = FWizard->RefreshCount();
    FWizard->sbWidth->setValue(60);
    EXPECT_EQ(FWizard->RefreshCount(), before + 1);
    FWizard->cbNoData->setChecked(true);
    EXPECT_EQ(FWizard->RefreshCount(), before + 2);
    FCode->WizardPage()->btnWizWizardGridClick();
    EXPECT_EQ(FWizard->RefreshCount(), before + 3);
}

namespace {

struct TGridShape {
    QStringList Columns; // field, rounded width and stretch, type, alignment
    QStringList Rows;    // header and footer cells: text, command, type
    bool operator==(const TGridShape &) const = default;
};

TGridShape Shape(TQelSimpleGrid &AGrid)
{
    TGridShape shape;
    for (int c = 0; c < AGrid.Columns().Count(); ++c) {
        const TQelSgColumn &col = *AGrid.Columns().Items(c);
        shape.Columns << QString("%1 %2 %3 %4 %5")
                             .arg(col.CellFieldName())
                             .arg(qRound(col.GetWidthValue()))
                             .arg(qRound(col.Stretch()))
                             .arg(CellTypeToStr(col.CellType()), AlignmentToStr(col.CellAlignment));
    }
    for (TQelGridRowType type : {rtHeader, rtFooter})
        for (int r = 0; r < AGrid.RowCount(type); ++r)
            for (int c = 0; c < AGrid.Columns().Count(); ++c) {
                const TQelSgCell *cell = AGrid.CellIfAny(type, c, r);
                // A footer's text is what its command calculates.
                const QString text = type == rtFooter || !cell ? QString() : cell->Text();
                shape.Rows << (cell ? text + "|" + cell->Command() + "|" +
                                          CellTypeToStr(cell->CellType())
                                    : QString("-"));
            }
    return shape;
}

} // namespace

// The code the Code tab writes builds, in a root interpreter of its own on
// the same data, a grid equal to the preview.
TEST_P(GridWizardWindow, WrittenCodeBuildsTheGridOfThePreview)
{
    FWizard->sbWizGridWizFooterRowCount->setValue(1);
    FWizard->sbWizGridWizHeaderRowCount->setValue(2);
    FWizard->sbWizGirdWizHeaderRow->setValue(2);
    FWizard->btnWizGridWizHeaderFieldNamesClick();
    FWizard->tcWizGridWiz->setCurrentIndex(1);
    FWizard->lbColumns->setCurrentRow(3);
    FWizard->cmbCellType->setCurrentIndex(FWizard->cmbCellType->findText("int"));
    FWizard->sbWidth->setValue(80);
    FWizard->lbHf->setCurrentRow(2);
    FWizard->cmbHfType->setCurrentIndex(FWizard->cmbHfType->findText("int"));
    FWizard->FHfAggregateButtons[1]->click();
    FWizard->lbColumns->setCurrentRow(1);
    FWizard->sbWidthStretch->setValue(150);
    FWizard->tcWizGridWiz->setCurrentIndex(2);
    const QString code = FWizard->memWizGridWizCode->toPlainText();
    ASSERT_TRUE(code.contains("fc1=\"$PVAL(grid,n,sum)\"")) << code.toStdString();

    const TRebuiltPage page("#frm  y=page ", code);
    ASSERT_NE(page.Grid(), nullptr);
    const TGridShape preview = Shape(*FWizard->Grid());
    const TGridShape rebuilt = Shape(*page.Grid());
    EXPECT_EQ(rebuilt.Columns, preview.Columns);
    EXPECT_EQ(rebuilt.Rows, preview.Rows);
    EXPECT_TRUE(preview.Rows.join(',').contains("|$PVAL(grid,n,sum)|int"))
        << preview.Rows.join(',').toStdString();
}

namespace {

// Field name and width of each column as "$PAGE(debuginfos)" lists them.
QStringList DebugColumns(const QStringList &ALines)
{
    QStringList columns;
    QString field;
    for (const QString &line : ALines) {
        if (line.startsWith("Fieldname: "))
            field = line.mid(11);
        else if (line.startsWith("CalcedRect.Width: "))
            columns << field + " " +
                           QString::number(
                               qRound(line.mid(18).trimmed().replace(u',', u'.').toDouble()));
    }
    return columns;
}

} // namespace

// The code the Code tab writes, run by qslrun on the same database, gives
// the columns and widths of the preview, and its footer command sums the
// column there.
TEST_P(GridWizardWindow, WrittenCodeRunsInQslrun)
{
    FWizard->sbWizGridWizFooterRowCount->setValue(1);
    FWizard->tcWizGridWiz->setCurrentIndex(1);
    FWizard->lbColumns->setCurrentRow(3);
    FWizard->sbWidth->setValue(80);
    FWizard->lbHf->setCurrentRow(1);
    FWizard->FHfAggregateButtons[1]->click();
    FWizard->lbColumns->setCurrentRow(1);
    FWizard->sbWidth->setValue(130);
    FWizard->tcWizGridWiz->setCurrentIndex(2);
    const QString code = FWizard->memWizGridWizCode->toPlainText();
    const QString footer = "$PVAL(grid,n,sum)";
    ASSERT_TRUE(code.contains("fc1=\"" + footer + "\"")) << code.toStdString();

    QStringList widths;
    for (int c = 0; c < FWizard->Grid()->Columns().Count(); ++c) {
        const TQelSgColumn &col = *FWizard->Grid()->Columns().Items(c);
        widths << col.CellFieldName() + " " + QString::number(qRound(col.GetWidthValue()));
    }
    EXPECT_EQ(widths, QStringList({"id 100", "user_name 130", "plz 100", "n 80"}));
    // The laid-out columns, as the listing measures them.
    QStringList preview;
    for (int c = 0; c < FWizard->Grid()->Columns().Count(); ++c)
        preview << FWidget->ColumnFieldName(c) + " " +
                       QString::number(qRound(FWidget->ColumnCalcedRect(c).width()));

    const QString out = RunPreviewScript(
        "#frm  y=page ",
        code + "\n#page_ready\n#logi $PAGE(debuginfos)\n#logi footer " + footer + "\n");
    const QStringList lines = out.split(u'\n');
    EXPECT_EQ(DebugColumns(lines), preview) << out.toStdString();
    EXPECT_TRUE(lines.contains("I\tfooter 21,00")) << out.toStdString();
}

// The lookup controls: "ld" lists the lookup lists, "ls" the special
// lists; the chosen entry becomes the column's list and lookup command,
// which the column editors show again and the Code tab writes.
TEST_P(GridWizardWindow, LookupListsOfTheColumn)
{
    const TEditorCaches caches(FCode);
    InsertLookupLists("select ''land'' as ckey, ''Land'' as cvalue union all "
                      "select ''ort'', ''Ort'' order by 1",
                      "select ''s'' as ckey, ''small'' as cvalue");
    Exec(platformLookupSql(Generation::qg303, "ort", {"b=Berlin"}));
    FWizard->tcWizGridWiz->setCurrentIndex(1);
    FWizard->lbColumns->setCurrentRow(2);
    EXPECT_TRUE(FWizard->cmbLookup->isHidden());
    FWizard->cmbCellType->setCurrentIndex(FWizard->cmbCellType->findText("lookup"));
    EXPECT_FALSE(FWizard->cmbLdLs->isHidden());
    EXPECT_FALSE(FWizard->cmbLookup->isHidden());
    EXPECT_TRUE(FWizard->sbLength->isHidden());
    auto entries = [this] {
        QStringList list;
        for (int i = 0; i < FWizard->cmbLookup->count(); ++i)
            list << FWizard->cmbLookup->itemText(i);
        return list;
    };

    struct TCase {
        const char *LdLs, *Hint, *Entry, *Command;
        QStringList Entries;
    };
    const TCase cases[] = {{"ld", "LookupData", "Ort", "ld=ort", {"Land", "Ort"}},
                           {"ls", "LookupSpecial", "Sizes", "ls=sizes", {"Colours", "Sizes"}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.LdLs);
        FWizard->cmbLdLs->setCurrentIndex(FWizard->cmbLdLs->findText(c.LdLs));
        EXPECT_EQ(FWizard->cmbLookup->toolTip(), c.Hint);
        EXPECT_EQ(entries(), c.Entries);
        FWizard->cmbLookup->setCurrentIndex(FWizard->cmbLookup->findText(c.Entry));
        TQelSgColumn *column = FWizard->EditedColumn();
        EXPECT_EQ(column->CellLookupCmd, c.Command);
        const QString key = QString(c.Command).mid(3);
        EXPECT_EQ(column->CellLookupHelper,
                  c.LdLs == QString("ls") ? DataCache->GetSpecial(key) : DataCache->GetLookup(key));
        ASSERT_NE(column->CellLookupHelper, nullptr);
        EXPECT_EQ(column->CellLookupHelper->Count(), 1);
        // Another column and back: the editors show the column's list.
        FWizard->lbColumns->setCurrentRow(0);
        EXPECT_TRUE(FWizard->cmbLookup->isHidden());
        FWizard->lbColumns->setCurrentRow(2);
        EXPECT_EQ(FWizard->cmbLdLs->currentText(), c.LdLs);
        EXPECT_EQ(FWizard->cmbLookup->currentText(), c.Entry);
        FWizard->tcWizGridWiz->setCurrentIndex(2);
        EXPECT_TRUE(FWizard->memWizGridWizCode->toPlainText().contains(
            QString("f=plz   y=lookup   ") + c.Command + "   w=100"))
            << FWizard->memWizGridWizCode->toPlainText().toStdString();
        FWizard->tcWizGridWiz->setCurrentIndex(1);
    }
    FWizard->cmbCellType->setCurrentIndex(0);
    EXPECT_TRUE(FWizard->cmbLookup->isHidden());
    EXPECT_FALSE(FWizard->sbLength->isHidden());
}

// The Column tab with a footer row, offscreen.
TEST_P(GridWizardWindow, Screenshot)
{
    FWizard->sbWizGridWizFooterRowCount->setValue(1);
    FWizard->edtCaption->setText("Kunden");
    FWizard->tcWizGridWiz->setCurrentIndex(1);
    FWizard->lbColumns->setCurrentRow(3);
    FWizard->lbHf->setCurrentRow(1);
    FWizard->FHfAggregateButtons[1]->click();
    SaveScreenshot("grid_wizard.png");
}
