// "#save" of value lists, memos, cross grids and structured grids, edited
// from C++ as the grid editor and the memo do, on every database: the
// records they write are read back (typed values, the three-line memo
// field, GUID keys, the change columns), a data memo saved twice stays one
// row, a file memo keeps a character outside Windows-1252, a failing
// record rolls the whole save back with the keys it made taken back, and,
// whatever the segment, a record without its key goes to the upsert,
// which refuses it, and a password cell is masked in the confirmation.
#include "uGridDataSupport.h"

#include "dmMain.h"
#include "uQelDataServices.h"
#include "uQelDbCon.h"
#include "uQelMap.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"

#include <QFile>
#include <QPlainTextEdit>

using namespace qeltest;

namespace {

// Gives the tests a person and a city record, and helpers that reach a cell by segment name,
// column and row. A test builds its page from script lines, edits cells, runs "#save" and reads
// the table back with Rows.
class SegmentSaves : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The columns a save stamps with its change data. The type of datechg comes from Stamp(),
        // as the tables are created on different databases.
        const QString changes =
            ", usrchg varchar(36), datechg " + Stamp() + ", progchg varchar(40)";
        Exec({"create table person (person_id varchar(40) primary key, name varchar(40), "
              "note varchar(200), cents integer, born date" +
                  changes + ")",
              "insert into person (person_id, name, note, cents) values ('P1', 'Anna', 'old', 100)",
              "create table city (city_id varchar(10) primary key, city_name varchar(40)" +
                  changes + ")",
              "insert into city (city_id, city_name) values ('C1', 'Bonn')"});
    }
    // Looks the segment up anew on each call, so the helpers still work after a test has built
    // another page. The name must exist on the current page, because the result is dereferenced
    // unchecked.
    TQelPageSegment &Segment(const QString &AName) const
    {
        return *Frm().Page()->PrimaryDivs()->FindSegmentByName(AName);
    }
    // Column first, then row, both counted from 0 within the data rows; header rows do not count.
    TQelSgCell &Cell(const QString &ASegment, int ACol, int ARow) const
    {
        return *GridOf(Segment(ASegment)).DataCells(ACol, ARow);
    }
    // Goes through SetTextChange so that the text is taken as typed input and the cell gets its
    // change flag, which the save looks for.
    void Edit(const QString &ASegment, int ACol, int ARow, const QString &AText)
    {
        Cell(ASegment, ACol, ARow).SetTextChange(AText, false, false, false);
    }
    // The values of a column, rows in key order, joined by "|"; NULL as "-".
    QString Rows(const QString &ATable, const QString &AField, const QString &AKey)
    {
        QStringList values;
        // The arguments go into the statement as they are, so an expression works too:
        // Rows("sale", "count(*)", "1") orders by the first result column and gives the number of
        // rows.
        const auto dataset = Open("select " + AField + " from " + ATable + " order by " + AKey);
        for (dataset->First(); !dataset->Eof(); dataset->Next())
            values << (dataset->Value(0).isNull() ? QStringLiteral("-") : dataset->AsString(0));
        return values.join(u'|');
    }
    QString LogText() const { return Log.join(u'\n'); }
};
QEL_ON_EVERY_BACKEND(SegmentSaves);

// The lines make rows 0 to 3 (Id, Name, Note, Cents), with the captions in column 0 and the values
// in column 1, so Edit("vl", 1, 3, ...) changes the cents. "#vl_data" is left to the test, which
// picks the record with "kid".
const QStringList CPersonList{"#page",
                              "#page_prim",
                              "#page_cat c=Person",
                              "#vl_seg n=vl cc=2 w1=100 w2=200",
                              "#vl_line c1=Id f2=person_id",
                              "#vl_line c1=Name f2=name",
                              "#vl_line c1=Note f2=note y2=memo",
                              "#vl_line c1=Cents f2=cents y2=currint"};

TEST_P(SegmentSaves, AValueListUpdatesItsChangedFields)
{
    ASSERT_TRUE(Run(CPersonList + QStringList{"#vl_data t=person kid=P1"})) << Error.toStdString();
    Edit("vl", 1, 1, "Anne");
    // A currint cell shows hundredths with a decimal comma and stores them as a whole number, so
    // 12,34 becomes 1234.
    Edit("vl", 1, 3, "12,34");
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("person", "name", "person_id"), "Anne");
    EXPECT_EQ(Rows("person", "cents", "person_id"), "1234");
    EXPECT_EQ(Rows("person", "note", "person_id"), "old");
    // The fixture inserted P1 without progchg, so a value here shows that the save filled the
    // change columns as well.
    EXPECT_EQ(Rows("person", "progchg", "person_id"), "QC - ");
    EXPECT_EQ(Segment("vl").DataKeyValue, "P1");
    EXPECT_FALSE(Segment("vl").HasChanged());
}

TEST_P(SegmentSaves, AValueListMemoCellIsWrittenWithItsThreeLines)
{
    ASSERT_TRUE(Run(CPersonList + QStringList{"#vl_data t=person kid=P1"})) << Error.toStdString();
    Edit("vl", 1, 2, "one\ntwo\nthree");
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    const QString note = Rows("person", "note", "person_id");
    // The breaks typed as "\n" are stored as "\r\n". Skipping empty parts lets the comparison hold
    // whether or not a break follows the last line.
    EXPECT_EQ(note.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              QStringList({"one", "two", "three"}))
        << note.toStdString();
}

TEST_P(SegmentSaves, ANewValueListInsertsEveryField)
{
    // No person has the key P9, so the list starts as a new record with its preset values: P9 as
    // the id and 5 as the cents.
    ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat c=Person", "#vl_seg n=vl cc=2 w1=100 w2=200",
                     "#vl_line c1=Id f2=person_id nvic2=P9", "#vl_line c1=Name f2=name",
                     "#vl_line c1=Cents f2=cents y2=currint nvi2=5", "#vl_data t=person kid=P9"}))
        << Error.toStdString();
    // The name is the one cell edited, yet the insert must carry the preset cells too, or the
    // record would lack its key.
    Edit("vl", 1, 1, "Neu");
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("person", "person_id", "person_id"), "P1|P9");
    EXPECT_EQ(Rows("person", "name", "person_id"), "Anna|Neu");
    // The preset 5 is an amount, 5,00, and is stored as 500 hundredths.
    EXPECT_EQ(Rows("person", "cents", "person_id"), "100|500");
    EXPECT_EQ(Segment("vl").DataKeyValue, "P9");
}

TEST_P(SegmentSaves, ALinkedMemoEditedAloneIsWrittenByTheValueList)
{
    // The memo shows the note field of the value list "vl" and has no record of its own, so its
    // text must reach the table through the list, although no cell of the list was edited.
    ASSERT_TRUE(Run(CPersonList +
                    QStringList{"#vl_data t=person kid=P1", "#memo_seg n=memo q=link i=vl f=note"}))
        << Error.toStdString();
    // Changes the text through the widget, as typing does. The check after it makes sure that this
    // alone set the segment's flag.
    Segment("memo").Memo()->setPlainText(QStringLiteral("from the memo"));
    ASSERT_TRUE(Segment("memo").HasChanged());
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    // The line breaks are removed because the memo may be stored with one at its end; the test is
    // about the text.
    EXPECT_EQ(Rows("person", "note", "person_id").remove(QStringLiteral("\r\n")), "from the memo");
    EXPECT_EQ(Rows("person", "name", "person_id"), "Anna");
    EXPECT_FALSE(Segment("memo").HasChanged());
}

TEST_P(SegmentSaves, ADataMemoSavedTwiceStaysOneRow)
{
    const TQelDbCon &con = *FDm->DefaultCon();
    // The memo's text column is ctext on qg303 and qg303QM and text on the others, so the table
    // must be created with the name this connection's generation uses.
    const QString text = con.QelGen == qg303 || con.QelGen == qg303QM ? "ctext" : "text";
    Exec({"create table data_memo (data_memo_id varchar(40) primary key, item varchar(40), "
          "ref varchar(40), " +
          text + " varchar(200), datechg " + Stamp() +
          ", usrchg varchar(36), progchg varchar(40))"});
    // The new table has no row for person P1, so the memo opens without a key and its first save
    // has to insert one.
    ASSERT_TRUE(
        Run({"#page", "#page_prim", "#page_cat c=Memo", "#memo_seg n=memo q=data i=person k=P1"}))
        << Error.toStdString();
    Segment("memo").Memo()->setPlainText(QStringLiteral("first"));
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    const QString id = Segment("memo").DataKeyValue;
    // 36 is the length of a GUID written with hyphens and without braces. The segment keeps the
    // key, and the second save needs it to update the row instead of inserting another.
    EXPECT_EQ(id.size(), 36) << id.toStdString();
    Segment("memo").Memo()->setPlainText(QStringLiteral("second"));
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("data_memo", "count(*)", "1"), "1");
    EXPECT_EQ(Rows("data_memo", text, "item"), "second");
    EXPECT_EQ(Rows("data_memo", "data_memo_id", "item"), id);
}

TEST_P(SegmentSaves, AFileMemoKeepsACharacterOutsideWindows1252)
{
    ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat c=Memo",
                     "#memo_seg n=memo q=file fn=" + path("Notes.txt")}))
        << Error.toStdString();
    // Ł and ź do not exist in Windows-1252, so the whole file is expected in UTF-8: the mark EF BB
    // BF first, then the lines, each ended by "\r\n", the last one too.
    Segment("memo").Memo()->setPlainText(QStringLiteral("Łódź\nzwei"));
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    QFile file(path("Notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("Łódź\r\nzwei\r\n").toUtf8());
    // The same QFile object is opened again further down, and open() fails on a file that is
    // already open.
    file.close();
    // Building the page anew reads the memo from disk, which shows that the UTF-8 file is
    // recognised on loading.
    ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat c=Memo",
                     "#memo_seg n=memo q=file fn=" + path("Notes.txt")}))
        << Error.toStdString();
    // Compares the first two lines, so an empty line after the final break would not matter.
    EXPECT_EQ(Segment("memo").Lines().mid(0, 2), QStringList({"Łódź", "zwei"}));

    Segment("memo").Memo()->setPlainText(QStringLiteral("Grüße"));
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // In Windows-1252 ü is FC and ß is DF, and no mark is written. The literal is split before the
    // "e" because "\xDFe" would be read as one longer hex number.
    EXPECT_EQ(file.readAll(), QByteArray("Gr\xFC\xDF"
                                         "e\r\n"))
        << "Windows-1252 when it fits";
}

// Column 0 is the customer. For each month read by "#xgrd_xdata" the two "#xgrd_xcol" lines add a
// key column of width 0 and an amount, so the month at position m, from 0, has its key in column 1
// + 2m and its amount in 2 + 2m.
const QStringList CSalesGrid{"#page",
                             "#page_prim",
                             "#page_cat c=Sales",
                             "#xgrd_seg n=x hrc=1",
                             "#xgrd_col f=customer c1=Id",
                             "#xgrd_xcol f=sale_id c1= f1=month nd1=Y w=0",
                             "#xgrd_xcol f=amount y=currint c1= f1=month",
                             "#sql select month from month_list order by month",
                             "#xgrd_xdata"};

// Adds two months and one sale to the tables of SegmentSaves. The sale is in January, so the
// February group of customer C1 starts empty and the tests can fill it.
class CrossGridSaves : public SegmentSaves {
protected:
    void SetUp() override
    {
        SegmentSaves::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table month_list (month varchar(7))",
              "insert into month_list values ('2024-01')",
              "insert into month_list values ('2024-02')",
              "create table sale (sale_id varchar(40) primary key, customer varchar(10), "
              "month varchar(7), amount integer, usrchg varchar(36), datechg " +
                  Stamp() + ", progchg varchar(40))",
              "insert into sale (sale_id, customer, month, amount) values ('S1', 'C1', "
              "'2024-01', 1050)"});
    }
    // "fcol" and "frow" place a sale in the grid: its month picks the cell group and its customer
    // the row. AMore follows on the same page, so a test can add segments that are saved together
    // with the cross grid.
    bool Sales(const QStringList &AMore = {})
    {
        return Run(CSalesGrid +
                   QStringList{"#sql select sale_id, customer, month, amount from sale order by "
                               "customer, month",
                               "#xgrd_data t=sale k=sale_id fcol=month frow=customer"} +
                   AMore);
    }
};
QEL_ON_EVERY_BACKEND(CrossGridSaves);

TEST_P(CrossGridSaves, AValueTypedIntoAnEmptyGroupCreatesItsRecord)
{
    ASSERT_TRUE(Sales()) << Error.toStdString();
    // Columns: customer | S1 amount (2024-01) | key amount (2024-02).
    ASSERT_EQ(Cell("x", 1, 0).Text(), "S1");
    // January has the key S1 and becomes an update; February has no key, so its amount must become
    // an insert.
    Edit("x", 2, 0, "11,00");
    Edit("x", 4, 0, "7,25");
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    // The save wrote the new record's key into the group's hidden key column, which was empty
    // before.
    const QString key = Cell("x", 3, 0).Text();
    EXPECT_EQ(key.size(), 36) << key.toStdString();
    EXPECT_EQ(Rows("sale", "amount", "month"), "1100|725");
    // The user typed neither month nor customer for the new sale: the month comes from the group's
    // position and the customer from the row.
    EXPECT_EQ(Rows("sale", "month", "month"), "2024-01|2024-02");
    EXPECT_EQ(Rows("sale", "customer", "month"), "C1|C1");
    EXPECT_EQ(Rows("sale", "sale_id", "month"), "S1|" + key);
    EXPECT_EQ(Rows("sale", "progchg", "month"), "QC - |QC - ");

    // The new group is now an update of its key.
    Edit("x", 4, 0, "8,00");
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("sale", "amount", "month"), "1100|800");
    // Still two rows: the key kept in column 3 turned the second save of the group into an update.
    EXPECT_EQ(Rows("sale", "count(*)", "1"), "2");
}

TEST_P(CrossGridSaves, AFixedCellWithoutAChangedGroupKeepsItsFlag)
{
    ASSERT_TRUE(Sales()) << Error.toStdString();
    // The customer cell lies outside the month groups, and a record is written per changed group.
    // This edit alone therefore gives the save nothing to write, and it has to report that instead
    // of dropping the edit.
    Edit("x", 0, 0, "C9");
    EXPECT_FALSE(Run({"#save"}));
    EXPECT_EQ(Error, "Error: #save: not all rows were saved");
    EXPECT_TRUE(LogText().contains("#save: row 0 of table sale not saved: no changed cell group"))
        << LogText().toStdString();
    EXPECT_TRUE(Cell("x", 0, 0).HasChanged());
    EXPECT_EQ(Rows("sale", "customer", "month"), "C1");
}

TEST_P(CrossGridSaves, AFailingRecordRollsBackAndTakesTheNewKeysBack)
{
    // A second segment whose new row repeats a key: its insert fails after
    // the cross grid's records were written.
    ASSERT_TRUE(Sales({"#grd_seg n=dup", "#grd_col f=person_id nvic=P1", "#grd_col f=name",
                       "#sql select person_id, name from person where 1 = 0",
                       "#grd_data q=sql t=person ior=Y"}))
        << Error.toStdString();
    Edit("x", 2, 0, "11,00");
    Edit("x", 4, 0, "7,25");
    EXPECT_FALSE(Run({"#save"}));
    // 1050 is the amount before the save: the update to 1100 was rolled back with the rest.
    EXPECT_EQ(Rows("sale", "amount", "month"), "1050");
    EXPECT_EQ(Rows("sale", "count(*)", "1"), "1");
    // If the key stayed in the cell, the next save would take the group for a stored record and
    // update a row that does not exist.
    EXPECT_EQ(Cell("x", 3, 0).Text(), "") << "the key goes back";
    EXPECT_TRUE(Segment("x").HasChanged());
    EXPECT_TRUE(Cell("x", 4, 0).HasChanged());

    // Frees the key P1, so the same edits can be saved now without being typed again.
    Exec({"delete from person"});
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("sale", "amount", "month"), "1100|725") << "inserted, not updated";
}

TEST_P(CrossGridSaves, ADoubleCrossGridSavesAGroupPerPosition)
{
    // Two months under one quarter give two cell groups below a single quarter column, so a
    // record's place depends on both header levels.
    Exec({"create table period (pos integer, quarter varchar(2), month varchar(7))",
          "insert into period values (1, 'Q1', '2024-01')",
          "insert into period values (2, 'Q1', '2024-02')",
          "create table qsale (qsale_id varchar(40) primary key, customer varchar(10), "
          "quarter varchar(2), month varchar(7), amount integer, usrchg varchar(36), datechg " +
              Stamp() + ", progchg varchar(40))",
          "insert into qsale (qsale_id, customer, quarter, month, amount) values ('Q', 'C1', "
          "'Q1', '2024-01', 100)"});
    ASSERT_TRUE(Run(
        {"#page", "#page_prim", "#page_cat c=Quarters", "#xxgrd_seg n=x hrc=1",
         "#xxgrd_col f=customer c1=Id", "#xxgrd_xcol f=quarter c1= f1=quarter",
         "#xxgrd_xxcol f=qsale_id c1= f1=month w=0", "#xxgrd_xxcol f=amount c1= f1=month y=currint",
         "#sql select quarter, month from period order by pos", "#xxgrd_xdata k=quarter",
         "#sql select qsale_id, customer, quarter, month, amount from qsale",
         "#xxgrd_data t=qsale k=qsale_id fcol=quarter fxcol=quarter "
         "fxxcol=month frow=customer"}))
        << Error.toStdString();
    // Columns: customer | Q1: quarter | id Q, amount (2024-01) | id, amount
    // (2024-02).
    ASSERT_EQ(Cell("x", 2, 0).Text(), "Q");
    ASSERT_EQ(Cell("x", 1, 0).Text(), "Q1");
    // Column 5 is the amount of 2024-02, whose key in column 4 is still empty, so this is an
    // insert of 250 hundredths.
    Edit("x", 5, 0, "2,50");
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("qsale", "month", "month"), "2024-01|2024-02");
    // The quarter of the new record comes from the outer header position and its month from the
    // inner one; neither was typed.
    EXPECT_EQ(Rows("qsale", "quarter", "month"), "Q1|Q1");
    EXPECT_EQ(Rows("qsale", "amount", "month"), "100|250");
    EXPECT_EQ(Rows("qsale", "qsale_id", "month"), "Q|" + Cell("x", 4, 0).Text());
}

TEST_P(SegmentSaves, AStructuredGridSavesItsRecordsFromTheirRowsOnly)
{
    Exec({"create table orders (order_id varchar(10) primary key, customer varchar(10), "
          "note varchar(40), cents integer" +
              QString(", usrchg varchar(36), datechg ") + Stamp() + ", progchg varchar(40))",
          "insert into orders (order_id, customer, note, cents) values ('O1', 'C1', 'a', 1)",
          "insert into orders (order_id, customer, note, cents) values ('O2', 'C1', 'b', 2)"});
    ASSERT_TRUE(
        Run({"#page", "#page_prim", "#page_cat c=Orders", "#sgrd_seg n=s cc=3 w1=80 w2=100 w3=100",
             "#sgrd_node k=customer c1=Customer f2=customer",
             "#sgrd_node k=order_id t=orders c1=Order f2=order_id f3=cents y3=currint",
             "#sgrd_node k=order_id t=orders u=a c1=Note f2=note",
             "#sql select customer, order_id, note, cents from orders order by order_id",
             "#sgrd_data"}))
        << Error.toStdString();
    // The node's f2 and f3 fill columns 1 and 2, so an order's cents are in column 2.
    TQelSimpleGrid &grid = GridOf(Segment("s"));
    // Rows: customer (no "t") | O1 | O1 note | O2 | O2 note.
    ASSERT_EQ(grid.RowCount(rtData), 5);
    Edit("s", 1, 0, "C7");        // a row without "t": nothing
    Edit("s", 1, 2, "changed a"); // an additional row alone starts its record
    Edit("s", 2, 3, "3,00");      // the last record
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("orders", "note", "order_id"), "changed a|b");
    EXPECT_EQ(Rows("orders", "cents", "order_id"), "1|300");
    // The edit to C7 in the customer row reaches no record, because that node names no table.
    EXPECT_EQ(Rows("orders", "customer", "order_id"), "C1|C1");
    EXPECT_EQ(grid.RowCount(rtData), 5);
}

// The main window as the upsert sees it while it lives: its "Log" lines
// and, while AskUpserts, its upsert confirmations, each answered "Execute".
class TMainWindowShell : public IQelShellServices {
public:
    bool HasMainWindow() const override { return true; }
    // Asks for upserts alone, and only while AskUpserts is set; with it off, a save runs without a
    // confirmation.
    bool DebugChecked(TQelDebugKind AKind) const override
    {
        return AskUpserts && AKind == TQelDebugKind::dkUpsert;
    }
    // Records the text shown to the user and returns true, which lets the statement run.
    bool ConfirmStatement(const QString &, const QString &AText, bool &AChecked) override
    {
        Confirmations << AText;
        AChecked = true;
        return true;
    }
    void MainLog(const QString &AType, const QString &AText) override
    {
        // The same form as the fixture's Log: type, tab, text.
        Lines << AType + "\t" + AText;
    }

    bool AskUpserts = false;
    QStringList Confirmations;
    QStringList Lines;

private:
    // Declared last, so it registers the shell after the lists are built and, as members are
    // destroyed in reverse order, ends the registration before they go.
    TQelServiceRegistration<IQelShellServices> FRegistration{QelShellServicesSlot, *this};
};

struct TNoKeyCase {
    const char *Name;
    QStringList Lines; // the page; its segment "s" has the key "k" misspelt
    int Col, Row;      // the cell edited
    const char *What;  // the record as the "W" line names it
    // Key is the table's real key column. It orders the rows read back and has no part in the
    // save.
    const char *Table, *Field, *Key;
    const char *Before; // the column's rows, unchanged by the save
    bool Refused;       // the upsert refuses the record in the main window's log
};

// A key that names no column of the segment writes nothing and says so, as
// a plain grid does: "W" for the record, the save ends with an error, and
// the edit stays for the next save.  The record goes to the upsert, which
// refuses it in the main window's log first, whatever the segment; a cross
// grid's cell group without its key column is no record.
TEST_P(CrossGridSaves, AKeyThatNamesNoColumnSaysSo)
{
    Exec({"create table orders (order_id varchar(10) primary key, note varchar(40)" +
              QString(", usrchg varchar(36), datechg ") + Stamp() + ", progchg varchar(40))",
          "insert into orders (order_id, note) values ('O1', 'a')"});
    // The grids ask for sale_idx or order_idx, which no column has. The value list names person_id
    // correctly, but none of its lines shows that field, so it lacks the key just the same.
    const TNoKeyCase cases[] = {
        {"cross grid",
         QStringList{"#page", "#page_prim", "#page_cat c=Sales", "#xgrd_seg n=s hrc=1",
                     "#xgrd_col f=customer c1=Id", "#xgrd_xcol f=sale_id c1= f1=month nd1=Y w=0",
                     "#xgrd_xcol f=amount y=currint c1= f1=month",
                     "#sql select month from month_list order by month", "#xgrd_xdata",
                     "#sql select sale_id, customer, month, amount from sale",
                     "#xgrd_data t=sale k=sale_idx fcol=month frow=customer"},
         2, 0, "row 0 of table sale", "sale", "amount", "sale_id", "1050", false},
        {"structured grid",
         QStringList{"#page", "#page_prim", "#page_cat c=Orders", "#sgrd_seg n=s cc=2 w1=80 w2=100",
                     "#sgrd_node k=order_idx t=orders c1=Order f2=note",
                     "#sql select order_id, note from orders", "#sgrd_data"},
         1, 0, "row 0 of table orders", "orders", "note", "order_id", "a", true},
        {"value list",
         QStringList{"#page", "#page_prim", "#page_cat c=Person", "#vl_seg n=s cc=2 w1=100 w2=200",
                     "#vl_line c1=Name f2=name", "#vl_data t=person k=person_id kid=P1"},
         1, 0, "table person", "person", "name", "person_id", "Anna", true},
        {"grid",
         QStringList{"#page", "#page_prim", "#page_cat c=Orders", "#grd_seg n=s",
                     "#grd_col f=order_id", "#grd_col f=note",
                     "#sql select order_id, note from orders",
                     "#grd_data q=sql t=orders k=order_idx"},
         1, 0, "row 0 of table orders", "orders", "note", "order_id", "a", true},
    };
    // The key field and key value are empty in the message, since no key was found; %1 takes the
    // case's table.
    const QString refusal =
        "E\tUpsert   Database: default   LTableName: %1   LKeyField:    LKeyValue: ";
    for (const TNoKeyCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Keeps a "W" line of the case before from satisfying the check on LogText().
        Log.clear();
        ASSERT_TRUE(Run(c.Lines)) << Error.toStdString();
        // 7,00 is valid both in the currint cell of the cross grid and in the text cells, so the
        // save fails for the missing key and not for the value.
        Edit("s", c.Col, c.Row, "7,00");
        // Made after the page and anew for each case, so Lines holds what this one save logs.
        // AskUpserts stays false, so nothing is confirmed.
        TMainWindowShell shell;
        EXPECT_FALSE(Run({"#save"}));
        EXPECT_EQ(Error, "Error: #save: not all rows were saved");
        EXPECT_TRUE(
            LogText().contains(QStringLiteral("#save: %1 not saved: no key column").arg(c.What)))
            << LogText().toStdString();
        EXPECT_TRUE(Cell("s", c.Col, c.Row).HasChanged());
        EXPECT_EQ(Rows(c.Table, c.Field, c.Key), c.Before);
        // Compares the whole list: the cross grid must log nothing here, and the others exactly
        // one refusal.
        EXPECT_EQ(shell.Lines, c.Refused ? QStringList{refusal.arg(c.Table)} : QStringList{});
    }
}

// A password cell shows as "****" in the upsert confirmation of every
// segment whose cells can be one, and its value is written.
TEST_P(SegmentSaves, APasswordCellIsMaskedInTheUpsertConfirmation)
{
    Exec({"create table orders (order_id varchar(10) primary key, note varchar(40)" +
              QString(", usrchg varchar(36), datechg ") + Stamp() + ", progchg varchar(40))",
          "insert into orders (order_id, note) values ('O1', 'a')"});
    // The password mark carries the number of its field: pw2 goes with f2, which is column 1, and
    // pw3 with f3, which is column 2.
    const struct {
        const char *Name;
        QStringList Lines; // the page; its segment "s" has a password cell
        int Col, Row;      // the password cell
        const char *Table, *Key;
    } cases[] = {
        {"value list",
         QStringList{"#page", "#page_prim", "#page_cat c=Person", "#vl_seg n=s cc=2 w1=100 w2=200",
                     "#vl_line c1=Id f2=person_id", "#vl_line c1=Name f2=name",
                     "#vl_line c1=Secret f2=note pw2=Y", "#vl_data t=person kid=P1"},
         1, 2, "person", "person_id"},
        {"structured grid",
         QStringList{"#page", "#page_prim", "#page_cat c=Orders",
                     "#sgrd_seg n=s cc=3 w1=80 w2=100 w3=100",
                     "#sgrd_node k=order_id t=orders c1=Order f2=order_id f3=note pw3=Y",
                     "#sql select order_id, note from orders", "#sgrd_data"},
         2, 0, "orders", "order_id"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Run(c.Lines)) << Error.toStdString();
        TQelSgCell &secret = Cell("s", c.Col, c.Row);
        // Checked first, so that a page line that failed to make a password cell is not mistaken
        // for a failure of the masking.
        ASSERT_TRUE(secret.Password());
        secret.SetTextChange("geheim", false, false, false);
        TMainWindowShell shell;
        shell.AskUpserts = true;
        ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
        // One record was edited, so one upsert is confirmed. The size must be asserted before
        // Confirmations[0] is read.
        ASSERT_EQ(shell.Confirmations.size(), 1);
        EXPECT_TRUE(shell.Confirmations[0].contains("note=****"))
            << shell.Confirmations[0].toStdString();
        // Needed besides the check for the mask, as the value could still appear elsewhere in the
        // same text.
        EXPECT_FALSE(shell.Confirmations[0].contains("geheim"))
            << shell.Confirmations[0].toStdString();
        // The mask is for display: the table holds the value as it was typed.
        EXPECT_EQ(Rows(c.Table, "note", c.Key), "geheim");
    }
}

TEST_P(SegmentSaves, AMapRowOnlyTickedWritesItsKeyAndTheCheckField)
{
    // The map body has to be registered before a "#map_seg" line can create a map.
    QelRegisterMapBody();
    Exec({"create table room (room_id varchar(10) primary key, caption varchar(20), "
          "ticked varchar(1), note varchar(20)" +
              QString(", usrchg varchar(36), datechg ") + Stamp() + ", progchg varchar(40))",
          "insert into room (room_id, caption, ticked, note) values ('R1', 'Hall', 'N', 'a')",
          "insert into room (room_id, caption, ticked, note) values ('R2', 'Kitchen', 'N', 'b')"});
    // "map_c" marks the caption field and "map_z" the check field; room_id and note are plain
    // columns, and room_id is the table's key.
    ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat c=Plan", "#map_seg n=m",
                     "#grd_col f=caption y=map_c", "#grd_col f=ticked y=map_z",
                     "#grd_col f=room_id", "#grd_col f=note", "#map_data q=table t=room"}))
        << Error.toStdString();
    IQelSegmentMap &map = *Segment("m").Map();
    ASSERT_EQ(map.DataRowCount(), 2);
    // The tick is set from code, so the change flag has to be set as well for the save to take the
    // row.
    map.DataRowIfAny(1)->SetIsChecked(true);
    map.DataRowIfAny(1)->SetHasChanged(true); // as a tick by the user
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("room", "ticked", "room_id"), "N|Y");
    // R1 keeps a NULL progchg, which shows that the unticked row was not written at all.
    EXPECT_EQ(Rows("room", "coalesce(progchg, '-')", "room_id"), "-|QC - ");
    // The note of the ticked row is unchanged too: the tick does not write the row's other fields.
    EXPECT_EQ(Rows("room", "note", "room_id"), "a|b");
    EXPECT_FALSE(map.DataRowIfAny(1)->HasChanged());
}

TEST_P(SegmentSaves, AMapWithoutItsKeyIsRefused)
{
    QelRegisterMapBody();
    Exec({"create table room (room_id varchar(10) primary key, caption varchar(20))",
          "insert into room values ('R1', 'Hall')"});
    // "#map_data" gets its rows from a select and names neither "t" nor "k", so the map can be
    // shown but the save does not know which table to write.
    ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat c=Plan", "#map_seg n=m",
                     "#grd_col f=caption y=map_c", "#grd_col f=room_id",
                     "#sql select room_id, caption from room", "#map_data q=sql"}))
        << Error.toStdString();
    // Marks the row as changed, so the save has something to write and comes to the missing
    // parameters.
    Segment("m").Map()->DataRowIfAny(0)->SetHasChanged(true);
    EXPECT_FALSE(Run({"#save"}));
    // The error is raised by "#save" but names "#map_data", the line where the parameters belong.
    EXPECT_EQ(Error, "Error: #map_data, Parameter t or k not set");
}

} // namespace
