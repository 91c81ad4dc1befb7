// The value-list wizard of the code editor's "SimpleGrid Wizard" page on a
// scratch database: the preview of the first code with its record, the
// column count and table, the segment settings, the cells shown and edited,
// the code written back piece for piece, driven through toolsrun; in the
// test process a click on a preview cell, the written code built again in
// a root interpreter and run by qslrun, and a screenshot.
#include "uWizardTest.h"

#include "foQelCode.h"
#include "foQelCodeWizPage.h"
#include "foQelCodeWizVlWiz.h"
#include "uPlatformTables.h"
#include "uQelFormsServices.h"
#include "uQelComboHelper.h"
#include "uQelDataCache.h"
#include "uQelGridPainter.h"
#include "uQelInterpreterServices.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSgCell.h"
#include "uQelSgColumns.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace qeltest;

namespace {

// Every question answered yes.
class TYesDialogs : public IQelDialogService {
public:
    TQelDialogAnswer ExecModal(QDialog &, TQelDialogKind AKind, const QString &,
                               const QString &) override
    {
        return AKind == dkYesNo ? daYes : daOk;
    }
    void ShowProgress(QDialog &) override {}
};

class VlWizard : public WizardTest {
protected:
    void SetUp() override
    {
        if (!SetUpWizardPlatform())
            return;
        Exec({"create table kunde (id int, USER_NAME varchar(30), plz varchar(100), n int)",
              "insert into kunde values (1, 'Anna', '12345', 5)",
              "insert into kunde values (2, 'Bert', null, 7)"});
    }
};
QEL_ON_EVERY_BACKEND(VlWizard);

class VlWizardSqlite : public VlWizard {};
QEL_ON_BACKENDS(VlWizardSqlite, Backend::Sqlite);

// The steps up to the value-list wizard on the four fields of Anna.
const char *const CStart = "wiz sql \"select id, USER_NAME, plz, n from kunde order by id\"\n"
                           "wiz open\nwiz config\nvw start\n";
// The lines those steps print: the sample (3) and the configuration (5).
constexpr int CStartLines = 8;

const char *const CPreview[] = {"d1\tId\t1", "d2\tUser Name\tAnna", "d3\tPlz\t12345", "d4\tn\t5"};

QString Clip(const QString &ASegment, const QStringList &ALines, const QString &ATail = "")
{
    QString code = ASegment + "\\r\\n";
    for (const QString &line : ALines)
        code += line + "\\r\\n";
    return "CLIP\t" + code + "#sql select id, USER_NAME, plz, n from kunde order by id\\r\\n" +
           "#vl_data   q=sql   t=   " + ATail + "\\r\\n";
}

const QStringList CFirstLines = {"#vl_line   c1=\"Id\"   f2=id   ro2=Y",
                                 "#vl_line   c1=\"User Name\"   f2=user_name",
                                 "#vl_line   c1=\"Plz\"   f2=plz", "#vl_line   c1=\"n\"   f2=n"};

} // namespace

// The preview holds the first record on every backend, and a field typed
// into a cell shows that record's value.
TEST_P(VlWizard, PreviewShowsTheRecordOfItsQuery)
{
    const QStringList out =
        RunLines(QString(CStart) + "vw grid\nvw cell 2 3\nvw set edtCellFieldName n\nvw grid\n"
                                   "vw set edtCellFieldName nosuch\nvw grid\n");
    QStringList expected(std::begin(CPreview), std::end(CPreview));
    expected << "column 2\trow 3\tf:plz:on\tc::off";
    expected << "d1\tId\t1"
             << "d2\tUser Name\tAnna"
             << "d3\tPlz\t5"
             << "d4\tn\t5";
    expected << "d1\tId\t1"
             << "d2\tUser Name\tAnna"
             << "d3\tPlz\t"
             << "d4\tn\t5";
    EXPECT_EQ(out.mid(CStartLines), expected);
}

// The first code: the segment line as the box settings say (line type ss,
// name vl, two columns with their widths), one line per field, the data
// line without the parameter values.
TEST_P(VlWizardSqlite, FirstCodeFromThePreview)
{
    const QStringList out = RunLines("wiz sql \"select id, USER_NAME, plz, n from kunde where id "
                                     "= :id{1} order by id\"\nwiz open\nwiz config\nvw start\n"
                                     "vw list sgColumns\nvw list cmbLineType\nvw tab Code\n");
    EXPECT_EQ(out.mid(CStartLines),
              QStringList({"1\t100\t-1", "> 2\t300\t300", "sf - single fixed",
                           "> ss - single stretch", "mf - multi fixed", "ms - multi stretch",
                           "CLIP\t#vl_seg   clt=ss   n=vl   cc=2   w1=100   w2=300   wst2=300\\r\\n"
                           "#vl_line   c1=\"Id\"   f2=id   ro2=Y\\r\\n"
                           "#vl_line   c1=\"User Name\"   f2=user_name\\r\\n"
                           "#vl_line   c1=\"Plz\"   f2=plz\\r\\n#vl_line   c1=\"n\"   f2=n\\r\\n"
                           "#sql select id, USER_NAME, plz, n from kunde where id = :id "
                           "order by id\\r\\n#vl_data   q=sql   t=   \\r\\n"}));
}

// Lowering the count from 4 to 2 deletes columns 4 and 3 from the end;
// raising it again appends columns 100 wide; the table's current cell is
// the last row's width.
TEST_P(VlWizardSqlite, ColumnCountAppendsAndDeletesFromTheEnd)
{
    const QStringList out =
        RunLines(QString(CStart) + "vw set sbColCount 4\nvw list sgColumns\nvw sg 3 1 70\n"
                                   "vw sg 2 1 250\nvw set sbColCount 2\nvw list sgColumns\n"
                                   "vw set sbColCount 3\nvw list sgColumns\nvw tab Code\n");
    EXPECT_EQ(out.mid(CStartLines),
              QStringList({"1\t100\t-1", "2\t300\t300", "3\t100\t0", "> 4\t100\t0", "1\t100\t-1",
                           "> 2\t250\t300", "1\t100\t-1", "2\t250\t300", "> 3\t100\t0",
                           Clip("#vl_seg   clt=ss   n=vl   cc=3   w1=100   w2=250   wst2=300   "
                                "w3=100",
                                CFirstLines)}));
}

// The buttons beside the table work on its current cell, the width when
// the number column is current or no cell is; a text that is no whole
// number is shown as an error and leaves the column as it was (and counts
// as 0 for the buttons).
TEST_P(VlWizardSqlite, ColumnTableAndItsButtons)
{
    const QStringList out = RunLines(
        QString(CStart) + "vw sgcur 0 0\nvw click btnWidth10P\nvw sgcur 2 0\nvw click btnWidth50P\n"
                          "vw sgcur 2 2\nvw click btnWidth10M\nvw sg 1 2 abc\nvw tab Code\n"
                          "vw sgcur 1 2\nvw click btnWidth200P\nvw sgcur 2 1\nvw click btnWidth0\n"
                          "vw list sgColumns\nvw tab Code\n");
    EXPECT_EQ(out.mid(CStartLines),
              QStringList(
                  {"MSG\t'abc' is not a valid integer value",
                   Clip("#vl_seg   clt=ss   n=vl   cc=2   w1=110   w2=350   wst2=290", CFirstLines),
                   "1\t110\t200", "> 2\t0\t290",
                   Clip("#vl_seg   clt=ss   n=vl   cc=2   w1=110   wst1=200   w2=0   "
                        "wst2=290",
                        CFirstLines)}));
}

// Clicking "VL" reads the table again from the grid: a width typed into a
// cell's column editors shows there.
TEST_P(VlWizardSqlite, VlTabReadsTheTableFromTheGrid)
{
    const QStringList out =
        RunLines(QString(CStart) + "vw cell 2 1\nvw set sbColWidth 120\nvw list sgColumns\n"
                                   "vw tab Cell\nvw tab VL\nvw list sgColumns\n");
    EXPECT_EQ(out.mid(CStartLines + 1),
              QStringList({"1\t100\t-1", "> 2\t300\t300", "1\t100\t-1", "> 2\t120\t300"}));
}

// Name, caption, line type, read-only and the buttons go into the segment
// line; a button without a caption gives the caption " ".
TEST_P(VlWizardSqlite, SegmentSettingsOfTheCode)
{
    const QStringList out =
        RunLines(QString(CStart) +
                 "vw set cbBtnHistory yes\nvw set cbBtnXls yes\nvw tab Code\n"
                 "vw set edtCaption Kunde\nvw set edtName kd\nvw set cmbLineType \"mf - multi "
                 "fixed\"\nvw set cbGridReadOnly yes\nvw tab Code\n");
    EXPECT_EQ(
        out.mid(CStartLines),
        QStringList(
            {Clip("#vl_seg   clt=ss   n=vl   cc=2   c=\" \"   b=XH   w1=100   w2=300   wst2=300",
                  CFirstLines),
             Clip("#vl_seg   clt=mf   n=kd   cc=2   c=\"Kunde\"   b=XH   w1=100   w2=300   "
                  "wst2=300   ro=Y",
                  CFirstLines)}));
}

// A caption cell, a field cell and a cell with neither: which of the two
// edits may be typed into.
TEST_P(VlWizardSqlite, ClickedCellsShowFieldOrCaption)
{
    const QStringList out =
        RunLines(QString(CStart) + "vw cell 1 2\nvw cell 2 4\nvw set sbColCount 3\n"
                                   "vw cell 3 1\nvw set edtCellCaption \"Order date\"\n"
                                   "vw cell 3 1\nvw cell 3 2\nvw set edtCellFieldName plz\n"
                                   "vw cell 3 2\nvw grid\n");
    EXPECT_EQ(
        out.mid(CStartLines),
        QStringList({"column 1\trow 2\tf::off\tc:User Name:on", "column 2\trow 4\tf:n:on\tc::off",
                     "column 3\trow 1\tf::on\tc::on", "column 3\trow 1\tf::off\tc:Order date:on",
                     "column 3\trow 2\tf::on\tc::on", "column 3\trow 2\tf:plz:on\tc::off",
                     "d1\tId\t1\tOrder date", "d2\tUser Name\tAnna\t12345", "d3\tPlz\t12345\t",
                     "d4\tn\t5\t"}));
}

// Every cell editor writes its piece, in the order of the code; "ro" +
// the column only for a field cell that reads read-only; a caption typed
// into an empty cell is read-only and quoted.
TEST_P(VlWizardSqlite, CellEditorsWriteTheirPieces)
{
    const QStringList out = RunLines(
        QString(CStart) +
        "vw cell 2 2\nvw set cmbCellAlign r\nvw set sbLength 20\nvw set edtCellHintFieldName plz\n"
        "vw set sbColSpan 2\nvw set cbNoData yes\nvw set edtCharsIgnore \" -\"\n"
        "vw set cmbNV nvi\nvw click btnFnd\nvw set cmbCharacterType u\nvw set cbReadOnly yes\n"
        "vw cell 2 1\nvw set cbReadOnly no\nvw set cmbCellType int\n"
        "vw cell 2 4\nvw set cmbCellAlign l\nvw click btnGuid\nvw set cmbNV nv\n"
        "vw cell 1 3\nvw set edtCellCaption \"\"\nvw set cbReadOnly no\n"
        "vw set edtCellFieldName plz\n"
        "vw tab Code\n");
    EXPECT_EQ(out.mid(CStartLines + 4),
              QStringList({Clip("#vl_seg   clt=ss   n=vl   cc=2   w1=100   w2=300   wst2=300",
                                {"#vl_line   c1=\"Id\"   f2=id   y2=int",
                                 "#vl_line   c1=\"User Name\"   f2=user_name   ro2=Y   h2=plz   "
                                 "cs2=2   l2=20   a2=r   nd2=Y   ci2=\" -\"   "
                                 "nvi2=$FND(s,user_name)",
                                 "#vl_line   f1=plz   f2=plz",
                                 "#vl_line   c1=\"n\"   f2=n   a2=el   nv2=$GUID()"})}));
}

// "Delete Row" asks first and deletes the shown cell's row; the editors
// are empty afterwards and change nothing until the next click, and a
// second "Delete Row" asks nothing.
TEST_P(VlWizardSqlite, DeleteRowAsksAndEmptiesTheEditors)
{
    const QStringList out =
        RunLines(QString(CStart) +
                 "vw cell 1 2\nanswer no\nvw click \"Delete Row\"\nvw grid\nanswer yes\n"
                 "vw click \"Delete Row\"\nvw grid\nvw list lblRow\nvw set edtCellCaption x\n"
                 "vw click \"Delete Row\"\nvw grid\nvw cell 1 1\nvw click \"Delete Row\"\n"
                 "vw grid\n");
    QStringList expected = {"column 1\trow 2\tf::off\tc:User Name:on", "ASK\tDelete this row"};
    expected << "d1\tId\t1"
             << "d2\tUser Name\tAnna"
             << "d3\tPlz\t12345"
             << "d4\tn\t5";
    expected << "ASK\tDelete this row";
    expected << "d1\tId\t1"
             << "d2\tPlz\t12345"
             << "d3\tn\t5";
    expected << "ERROR\tvw list: no list lblRow";
    expected << "d1\tId\t1"
             << "d2\tPlz\t12345"
             << "d3\tn\t5";
    expected << "column 1\trow 1\tf::off\tc:Id:on"
             << "ASK\tDelete this row";
    expected << "d1\tPlz\t12345"
             << "d2\tn\t5";
    EXPECT_EQ(out.mid(CStartLines), expected);
}

// The field values come from the value list's own query: the grid wizard
// started between two field edits, on another statement, changes nothing.
TEST_P(VlWizardSqlite, FieldValuesStayThoseOfTheValueList)
{
    const QStringList out =
        RunLines(QString(CStart) +
                 "vw cell 2 3\nvw set edtCellFieldName user_name\n"
                 "wiz sql \"select id, USER_NAME from kunde where id = 2\"\nwiz open\nwiz config\n"
                 "gw start\ngw grid\nvw set edtCellFieldName n\nvw set edtCellFieldName user_name\n"
                 "vw grid\n");
    EXPECT_EQ(out.mid(CStartLines + 1 + 2 + 3),
              QStringList({"h1\tId\tUser Name", "d1\t2\tBert", "d1\tId\t1", "d2\tUser Name\tAnna",
                           "d3\tPlz\tAnna", "d4\tn\t5"}));
}

// A second start meets the count of the first: the table shows the new
// preview's columns all the same; what the VL tab holds goes into it.
TEST_P(VlWizardSqlite, SecondStartListsTheNewColumns)
{
    const QStringList out =
        RunLines(QString(CStart) + "vw sg 2 1 150\nvw set edtCaption Kunde\nvw set edtName x\n"
                                   "vw cell 1 1\nvw start\nvw list sgColumns\nvw list lblColumn\n"
                                   "vw set edtCellCaption y\nvw grid\nvw tab Code\n");
    EXPECT_EQ(out.mid(CStartLines + 1),
              QStringList({"1\t100\t-1", "> 2\t300\t300", "ERROR\tvw list: no list lblColumn",
                           "d1\tId\t1", "d2\tUser Name\tAnna", "d3\tPlz\t12345", "d4\tn\t5",
                           Clip("#vl_seg   clt=ss   n=vl   cc=2   c=\"Kunde\"   w1=100   w2=300   "
                                "wst2=300",
                                CFirstLines)}));
}

// The code names another connection at the end of its data line; the
// preview reads the record there.
TEST_P(VlWizardSqlite, CodeNamesTheConnection)
{
    const QStringList out = RunLines("wiz con second\n" + QString(CStart) +
                                     "vw cell 2 1\nvw set edtCellFieldName user_name\nvw grid\n"
                                     "vw tab Code\n");
    ASSERT_GE(out.size(), CStartLines + 6);
    EXPECT_EQ(out.at(CStartLines + 1), "d1\tId\tAnna");
    EXPECT_EQ(out.last(), Clip("#vl_seg   clt=ss   n=vl   cc=2   w1=100   w2=300   wst2=300",
                               {"#vl_line   c1=\"Id\"   f2=user_name   ro2=Y", CFirstLines[1],
                                CFirstLines[2], CFirstLines[3]},
                               "   db=second"));
}

// "Add #page, #prim, #cat" and "Restart" as in the grid wizard.
TEST_P(VlWizardSqlite, AddPageAndRestart)
{
    const QStringList out =
        RunLines(QString(CStart) + "wiz page\nvw tab Code\nvw click btnAddPage\nvw click Restart\n"
                                   "wiz page\nvw start\nwiz page\nvw grid\n");
    EXPECT_EQ(out.at(CStartLines), "VL Wizard");
    EXPECT_EQ(out.at(CStartLines + 2),
              "CLIP\t#page   \\r\\n#prim  as=Y\\r\\n#cat  as=Y      c=\"\"\\r\\n" +
                  Clip("#vl_seg   clt=ss   n=vl   cc=2   w1=100   w2=300   wst2=300", CFirstLines)
                      .mid(5));
    EXPECT_EQ(out.mid(CStartLines + 3), QStringList({"SQL", "VL Wizard", CPreview[0], CPreview[1],
                                                     CPreview[2], CPreview[3]}));
}

// A preview program that cannot be written (a caption with a line break
// would start a data line) shows its error; the editors then change
// nothing and the code has no line.
TEST_P(VlWizardSqlite, FailingPreviewLeavesNoGrid)
{
    const QStringList out = RunLines("wiz sql \"select id from kunde\"\nwiz open\nwiz config\n"
                                     "wiz cell 1 2 \"x\\n#vl_data q=table\"\nvw start\nvw grid\n"
                                     "vw set edtCaption y\nvw set sbColCount 3\nvw tab Code\n");
    EXPECT_EQ(out.mid(5),
              QStringList({"ERROR\tCannot write «x\\n#vl_data q=table» into a QSL line: it "
                           "holds a double quote or a line break",
                           "ERROR\tvw grid: no preview grid",
                           "CLIP\t#vl_seg   clt=ss   n=vl   cc=3   c=\"y\"\\r\\n"
                           "#sql select id from kunde\\r\\n#vl_data   q=sql   t=   \\r\\n"}));
}

namespace {

// The value-list wizard in the test process, shown offscreen in the editor.
class VlWizardWindow : public VlWizard {
protected:
    void SetUp() override
    {
        VlWizard::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenWizardPage("select id, USER_NAME, plz, n from kunde where id = 2");
        FCode->WizardPage()->btnWizWizardVlClick();
        QApplication::processEvents();
        FWizard = FCode->WizardPage()->VlWizard();
        ASSERT_NE(FWizard, nullptr);
        ASSERT_NE(FWizard->Grid(), nullptr);
        FWidget = Widget(*FWizard->Grid());
        ASSERT_NE(FWidget, nullptr);
    }
    void TearDown() override
    {
        FCode.reset();
        VlWizard::TearDown();
    }
    static TQelSimpleGridWidget *Widget(TQelSimpleGrid &AGrid)
    {
        return dynamic_cast<TQelSimpleGridWidget *>(AGrid.Parents.Segment->Grid());
    }
    void Click(int ACol, int ARow)
    {
        // A cell of an appended column is made when it is first reached;
        // the rectangles are those of the last paint.
        const TQelSgCell *target = FWizard->Grid()->Cells(rtDisplayData, ACol, ARow);
        QApplication::processEvents();
        FWidget->viewport()->repaint();
        QApplication::processEvents();
        const QRectF rect = FWidget->Painter().DisplayRect(target);
        ASSERT_FALSE(rect.isEmpty()) << ACol << " " << ARow;
        const QPoint cell = rect.center().toPoint();
        QTest::mousePress(FWidget->Desk(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(FWidget->Desk(), Qt::LeftButton, {}, cell);
        QApplication::processEvents();
    }
    TAdminRights FRights;
    TfrmWizVlWiz *FWizard = nullptr;
    TQelSimpleGridWidget *FWidget = nullptr;
};
QEL_ON_BACKENDS(VlWizardWindow, Backend::Sqlite);

// What a value list shows of each cell: field, text as shown, type, span
// and read-only; a cell without text shows its null value; and the
// columns' rounded widths and stretches.
struct TVlShape {
    QStringList Cells;
    QStringList Columns;
};

QString Shown(const TQelSgCell &ACell)
{
    if (ACell.Text().isEmpty() && ACell.NullValueAction() != nvNone)
        return ACell.NullValue();
    return ACell.GetDisplayText(true);
}

TVlShape Shape(TQelSimpleGrid &AGrid, bool AFromPreview)
{
    TVlShape shape;
    for (int c = 0; c < AGrid.Columns().Count(); ++c)
        shape.Columns << QString("%1/%2")
                             .arg(qRound(AGrid.Columns().Items(c)->GetWidthValue()))
                             .arg(qRound(std::max(0.0, AGrid.Columns().Items(c)->Stretch())));
    for (int r = 0; r < AGrid.RowCount(rtData); ++r)
        for (int c = 0; c < AGrid.Columns().Count(); ++c) {
            const TQelSgCell *cell = AGrid.CellIfAny(rtData, c, r);
            if (!cell) {
                // An appended column's cell that nothing reached yet: empty.
                shape.Cells << "|||1|";
                continue;
            }
            // A cell covered by its neighbour's span counts as a plain one.
            shape.Cells << QString("%1|%2|%3|%4|%5")
                               .arg(cell->DataFieldName(),
                                    AFromPreview ? Shown(*cell) : cell->GetDisplayText(true),
                                    CellTypeToStr(cell->CellType()))
                               .arg(std::max(1, cell->ColSpan()))
                               .arg(cell->ReadOnly() ? "ro" : "");
        }
    return shape;
}

} // namespace

// A click on a preview cell fills the "Cell" tab.
TEST_P(VlWizardWindow, ClickOnAPreviewCellFillsTheCellTab)
{
    EXPECT_EQ(FWizard->EditedCell(), nullptr);
    Click(1, 1);
    ASSERT_EQ(FWizard->EditedCell(), FWizard->Grid()->CellIfAny(rtData, 1, 1));
    EXPECT_EQ(FWizard->lblColumn->text(), "column 2");
    EXPECT_EQ(FWizard->lblRow->text(), "row 2");
    EXPECT_EQ(FWizard->edtCellFieldName->text(), "user_name");
    EXPECT_TRUE(FWizard->edtCellFieldName->isEnabled());
    EXPECT_FALSE(FWizard->edtCellCaption->isEnabled());
    EXPECT_EQ(FWizard->sbColWidth->value(), 300);
    EXPECT_EQ(FWizard->sbColStretch->value(), 300);
    Click(0, 0);
    EXPECT_EQ(FWizard->edtCellCaption->text(), "Id");
    EXPECT_TRUE(FWizard->cbReadOnly->isChecked());
}

// Deleting a row selects the row above it, none for the first row; the
// editors are empty then.
TEST_P(VlWizardWindow, DeletedRowSelectsTheRowAbove)
{
    TYesDialogs dialogs;
    TQelServiceRegistration<IQelDialogService> registration{QelDialogServiceSlot, dialogs};
    Click(0, 2);
    FWizard->btnDeleteRowClick();
    EXPECT_EQ(FWizard->Grid()->RowCount(rtData), 3);
    EXPECT_EQ(FWidget->SelectedRow(), 1);
    EXPECT_EQ(FWizard->EditedCell(), nullptr);
    EXPECT_TRUE(FWizard->lblRow->text().isEmpty());
    Click(0, 0);
    FWizard->btnDeleteRowClick();
    EXPECT_EQ(FWizard->Grid()->RowCount(rtData), 2);
    EXPECT_EQ(FWidget->SelectedRow(), -1);
}

namespace {

// The preview of the round trips: a third column, a caption with a blank,
// a field moved, a type, a span, a width, a null value for the empty plz.
void EditForTheRoundTrip(TfrmWizVlWiz &AWizard, const std::function<void(int, int)> &AClick)
{
    AWizard.sbColCount->setValue(3);
    AWizard.sgColumns->item(2, 1)->setText("80");
    AClick(2, 0);
    AWizard.edtCellCaption->setText("Order date");
    AClick(2, 1);
    AWizard.edtCellFieldName->setText("n");
    AWizard.cmbCellType->setCurrentIndex(AWizard.cmbCellType->findText("curr"));
    AClick(1, 2);
    AWizard.cmbNV->setCurrentIndex(AWizard.cmbNV->findText("nv"));
    AWizard.edtNV->setText("none");
    AClick(0, 3);
    AWizard.sbColSpan->setValue(2);
    AWizard.sbColWidth->setValue(120);
    AWizard.tcWizVlWiz->setCurrentIndex(2);
}

} // namespace

// The code the Code tab writes builds, in a root interpreter of its own on
// the same data, the value list of the preview.
TEST_P(VlWizardWindow, WrittenCodeBuildsTheValueListOfThePreview)
{
    EditForTheRoundTrip(*FWizard, [this](int ACol, int ARow) { Click(ACol, ARow); });
    const QString code = FWizard->memWizGridWizCode->toPlainText();
    ASSERT_TRUE(code.contains("c3=\"Order date\"")) << code.toStdString();
    ASSERT_TRUE(code.contains("nv2=none")) << code.toStdString();

    const TRebuiltPage page("#frm  y=page  ", code);
    ASSERT_NE(page.Grid(), nullptr);
    const TVlShape preview = Shape(*FWizard->Grid(), true);
    const TVlShape rebuilt = Shape(*page.Grid(), false);
    EXPECT_EQ(rebuilt.Columns, preview.Columns);
    EXPECT_EQ(rebuilt.Cells, preview.Cells);
    EXPECT_TRUE(preview.Cells.contains("plz|none||1|")) << preview.Cells.join(',').toStdString();
    EXPECT_TRUE(preview.Cells.contains("n|7|curr|1|")) << preview.Cells.join(',').toStdString();
}

// The same code run by qslrun on the same database shows each cell as the
// preview does (captions, field values, types, null values) and lays the
// columns without stretch out as wide as the preview's.
TEST_P(VlWizardWindow, WrittenCodeRunsInQslrun)
{
    EditForTheRoundTrip(*FWizard, [this](int ACol, int ARow) { Click(ACol, ARow); });
    const QString code = FWizard->memWizGridWizCode->toPlainText();
    TQelSimpleGrid &grid = *FWizard->Grid();
    QString listing;
    QStringList preview;
    for (int r = 0; r < grid.RowCount(rtData); ++r)
        for (int c = 0; c < grid.Columns().Count(); ++c) {
            listing += QString("#logi cell %1 %2 [$GVAL(vl,%1,%2,,,,display)]\n").arg(c).arg(r);
            const TQelSgCell *cell = grid.CellIfAny(rtData, c, r);
            preview << QString("I\tcell %1 %2 [%3]").arg(c).arg(r).arg(cell ? Shown(*cell) : "");
        }
    // The columns without stretch are as wide as the preview's model says;
    // a stretched one takes what the panel leaves.
    QList<int> fixed;
    for (int c = 0; c < grid.Columns().Count(); ++c)
        if (grid.Columns().Items(c)->Stretch() <= 0) {
            fixed << c;
            preview << QString("width %1 %2")
                           .arg(c)
                           .arg(qRound(grid.Columns().Items(c)->GetWidthValue()));
        }

    const QString out = RunPreviewScript("#frm  y=page  ", code + "\n#page_ready\n" + listing +
                                                               "#logi $PAGE(debuginfos)\n");
    QStringList shown;
    int column = 0;
    for (const QString &line : out.split(u'\n')) {
        if (line.startsWith("I\tcell ")) {
            shown << line;
        } else if (line.startsWith("CalcedRect.Width: ")) {
            if (fixed.contains(column))
                shown << QString("width %1 %2")
                             .arg(column)
                             .arg(qRound(line.mid(18).trimmed().replace(u',', u'.').toDouble()));
            ++column;
        }
    }
    EXPECT_EQ(shown, preview) << out.toStdString();
    EXPECT_TRUE(preview.contains("I\tcell 1 2 [none]")) << preview.join('\n').toStdString();
}

// The lookup controls of a cell: "ls" lists the special lists; the chosen
// entry becomes the cell's list and its command with the column number,
// which the editors show again (a command beginning with "ls" selects
// "ls") and the Code tab writes.  The screenshot shows the Cell tab there.
TEST_P(VlWizardWindow, LookupCellAndScreenshot)
{
    const TEditorCaches caches(FCode);
    InsertLookupLists("select ''land'' as ckey, ''Land'' as cvalue",
                      "select ''7'' as ckey, ''seven'' as cvalue");
    FWizard->edtCaption->setText("Kunde");
    FWizard->cbBtnPdf->setChecked(true);
    FWizard->tcWizVlWiz->setCurrentIndex(1);
    Click(1, 3);
    EXPECT_TRUE(FWizard->cmbLookup->isHidden());
    FWizard->cmbCellType->setCurrentIndex(FWizard->cmbCellType->findText("lookup"));
    EXPECT_FALSE(FWizard->cmbLookup->isHidden());
    EXPECT_TRUE(FWizard->sbLength->isHidden());
    FWizard->cmbLdLs->setCurrentIndex(1);
    EXPECT_EQ(FWizard->cmbLookup->toolTip(), "LookupSpecial");
    FWizard->cmbLookup->setCurrentIndex(FWizard->cmbLookup->findText("Sizes"));
    TQelSgCell *cell = FWizard->EditedCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->LookupCmd(), "ls2=sizes");
    EXPECT_EQ(cell->LookupHelper(), DataCache->GetSpecial("sizes"));
    EXPECT_EQ(cell->GetDisplayText(true), "seven");
    Click(0, 0);
    EXPECT_TRUE(FWizard->cmbLookup->isHidden());
    Click(1, 3);
    EXPECT_EQ(FWizard->cmbLdLs->currentText(), "ls");
    EXPECT_EQ(FWizard->cmbLookup->currentText(), "Sizes");
    SaveScreenshot("vl_wizard.png");
    FWizard->tcWizVlWiz->setCurrentIndex(2);
    EXPECT_TRUE(FWizard->memWizGridWizCode->toPlainText().contains(
        "c1=\"n\"   f2=n   y2=lookup   ls2=sizes"))
        << FWizard->memWizGridWizCode->toPlainText().toStdString();
}
