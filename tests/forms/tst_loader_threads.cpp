// The form builder's loader threads on every database, where the
// background fill must be waited for: "#grd_data q=thread" with its end
// step, a "#page_fill" or "#frm" during a load, the module's end during a
// load, "#grd_thread" with one statement per key, its ready command and
// "rni", the error box of a segment load and "#vl_thread" with "chgine".
// What a script shows alone is in tests/qsl/frm.
#include "uGridDataSupport.h"

#include "uQelDataServices.h"
#include "uQelFrmModule.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQStringPrint.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace qeltest;

namespace {

// Takes the place of the real notice box: each notice is kept as one "title: text" string in call
// order, so a test can count the boxes and read them without a window to close.
class TNotices : public IQelNoticeService {
public:
    void ShowNotice(const QString &ATitle, const QString &AText) override
    {
        Shown << ATitle + QStringLiteral(": ") + AText;
    }
    QStringList Shown;
};

class LoaderThreads : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        // GTEST_SKIP and the ASSERT macros leave only the function they stand in, so a skip or
        // fatal failure in the base set-up still comes back here. Without this return the tables
        // would be created on a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // P1 has the orders O1 and O3, so one key stands in two rows of an order grid and a test
        // can see whether both are filled.
        Exec({"create table person (person_id varchar(10) primary key, name varchar(40), "
              "city varchar(40))",
              "insert into person values ('P1', 'Anna', 'Bonn')",
              "insert into person values ('P2', 'Bernd', 'Koeln')",
              "create table orders (order_id varchar(10) primary key, person_id varchar(10))",
              "insert into orders values ('O1', 'P1')", "insert into orders values ('O2', 'P2')",
              "insert into orders values ('O3', 'P1')"});
    }
    // "select n from 1 to ACount": columns id and name.
    QString Series(int ACount) const
    {
        // Each branch casts the number to text and gives the same two columns, so the expected
        // texts hold on every database: Series(3) gives 1/v1, 2/v2 and 3/v3.
        if (GetParam() == Backend::Postgres)
            return QString("select cast(n as varchar(20)) as id, 'v' || n as name from "
                           "generate_series(1, %1) as g(n) order by n")
                .arg(ACount);
        if (GetParam() == Backend::MariaDb)
            return QString("select cast(seq as char(20)) as id, concat('v', seq) as name from "
                           "seq_1_to_%1 order by seq")
                .arg(ACount);
        // The recursion starts with 1 and adds a row while n is below ACount, so the last row is
        // ACount itself. The start row comes in any case: a count of 0 would still give one row
        // here.
        return QString("with recursive c(n) as (select 1 union all select n + 1 from c where n "
                       "< %1) select cast(n as char(20)) as id, 'v' || n as name from c "
                       "order by n")
            .arg(ACount);
    }
    // Events run until the thread list is empty (at most 60 s).
    bool WaitForLoaders()
    {
        QElapsedTimer timer;
        timer.start();
        // processEvents returns as soon as nothing is pending, so this loop polls; the 20 ms only
        // limit one round. Sleeping instead would keep events queued to this thread from running.
        while (Frm().LoaderCount() > 0 && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The count is read again so that a time-out gives false and fails the caller's
        // ASSERT_TRUE.
        return Frm().LoaderCount() == 0;
    }
    // Events run for AMs milliseconds.
    static void RunEvents(int AMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < AMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    TQelPageSegment *Segment(const QString &AName) const
    {
        // Gives nullptr when the page has no segment of that name, which a test uses to show that
        // a page is gone. Grid() dereferences the result, so it needs a name that exists.
        return Frm().Page()->PrimaryDivs()->FindSegmentByName(AName);
    }
    TQelSimpleGrid &Grid(const QString &AName) const { return GridOf(*Segment(AName)); }
    // The first lines of a page with one grid segment AName of columns
    // "id" and "name".
    static QStringList Page(const QString &AName)
    {
        return {"#page",           "#page_prim",
                "#page_cat c=Cat", "#grd_seg n=" + AName + " c=Loading",
                "#grd_col f=id",   "#grd_col f=name"};
    }
    bool Logged(const QString &AText) const
    {
        // Looks for a part of a line, in all lines since Log was last cleared: "ran" finds "rc
        // ran" as well as "ready ran".
        return std::any_of(Log.begin(), Log.end(),
                           [&](const QString &ALine) { return ALine.contains(AText); });
    }
};

TEST_P(LoaderThreads, SegmentLoadFillsItsRowsAndRunsItsEndStep)
{
    // The statement offers five rows and m=3 stops after three, so the end step must log v1;v2;v3.
    // As it reads the names from the grid's cells, it can only log them if it runs after the fill.
    ASSERT_TRUE(Run(Page("g") + QStringList{"#sql " + Series(5),
                                            "#grd_data q=thread m=3 c=Loaded rc=\"#logi end "
                                            "[$GVAL(g,name,all,;)]\""}))
        << Error.toStdString();
    // No events have been run since the command, so the rows must still be missing here; they come
    // in WaitForLoaders.
    EXPECT_EQ(Grid("g").RowCount(rtData), 0) << "the command returns at once";
    ASSERT_TRUE(WaitForLoaders());
    EXPECT_EQ(Grid("g").RowCount(rtData), 3);
    EXPECT_EQ(Text(Grid("g"), 1, 2), "v3");
    EXPECT_EQ(Segment("g")->Header(), "Loaded");
    EXPECT_TRUE(Logged("end [v1;v2;v3]")) << Log.join('\n').toStdString();
}

TEST_P(LoaderThreads, StopsDuringASegmentLoadApplyNothingMoreAndRunNoEndStep)
{
    // Each way a page goes while a load still runs.
    const QStringList stops{"#page_fill cmd=\"#logi new program\"", "#frm y=page"};
    for (const QString &stop : stops) {
        SCOPED_TRACE(stop.toStdString());
        Log.clear();
        ASSERT_TRUE(Run({"#frm y=page"}));
        // Three million rows keep the load busy well past the 50 ms below, so that the stop meets
        // it half way.
        ASSERT_TRUE(Run(Page("g") + QStringList{"#sql " + Series(3000000),
                                                "#grd_data q=thread c=Loaded rc=\"#logi rc ran\""}))
            << Error.toStdString();
        RunEvents(50);
        // Guards the test itself: had the load already ended, the checks below would pass without
        // showing anything.
        ASSERT_EQ(Frm().LoaderCount(), 1);
        ASSERT_TRUE(Run({stop})) << Error.toStdString();
        // No events run between the stop and this check, so the stopping command itself must have
        // ended the loader.
        EXPECT_EQ(Frm().LoaderCount(), 0) << "waited for";
        // The new page has a grid with the same columns, and events run once more, so that
        // anything left over from the old load would have the chance to show up in it.
        ASSERT_TRUE(Run(Page("h")));
        RunEvents(100);
        EXPECT_EQ(Grid("h").RowCount(rtData), 0);
        EXPECT_EQ(Segment("g"), nullptr);
        EXPECT_FALSE(Logged("rc ran")) << Log.join('\n').toStdString();
    }
}

TEST_P(LoaderThreads, TheModulesEndDuringASegmentAndADataLoad)
{
    // Grid g first gets 200 rows directly, because "#grd_thread" takes its keys from rows that are
    // already there. Grid h then starts a segment load, so one loader of each kind is running.
    ASSERT_TRUE(Run(Page("g") +
                    QStringList{"#sql " + Series(200), "#grd_data q=sql", "#sql " + Series(3000000),
                                "#grd_thread k=id ready=\"#logi ready ran\"",
                                "#grd_seg n=h c=Second", "#grd_col f=id", "#sql " + Series(3000000),
                                "#grd_data q=thread rc=\"#logi rc ran\""}))
        << Error.toStdString();
    RunEvents(20);
    EXPECT_EQ(Frm().LoaderCount(), 2);
    FRoot.reset(); // stops and joins every loader before any grid goes
    RunEvents(50);
    // Both end commands log a text with "ran", so this one search covers the two.
    EXPECT_FALSE(Logged("ran")) << Log.join('\n').toStdString();
}

TEST_P(LoaderThreads, GridThreadFetchesOneValueSetPerKeyAndHonoursRni)
{
    // fp=P_ is put before the field names of the second statement: name fills p_name and city
    // fills p_city. The column p_name is marked q=thread and is absent from the first statement,
    // while p_city starts as an empty text.
    ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat c=Cat", "#grd_seg n=o c=Orders",
                     "#grd_col f=order_id", "#grd_col f=person_id", "#grd_col f=p_name q=thread",
                     "#grd_col f=p_city",
                     "#sql select order_id, person_id, '' as p_city from orders order by order_id",
                     "#grd_data q=sql", "#sql select name, city from person where person_id = :id",
                     "#grd_thread k=person_id fp=P_ rni=Y ready=\"#logi ready\""}))
        << Error.toStdString();
    TQelSimpleGrid &grid = Grid("o");
    // Set by hand before any events run, so that the fill finds row 0 marked as inserted and rni=Y
    // has something to clear.
    grid.Rows(rtData, 0)->RowInserted = true;
    ASSERT_TRUE(WaitForLoaders());
    EXPECT_EQ(Text(grid, 2, 0), "Anna");
    EXPECT_EQ(Text(grid, 2, 1), "Bernd");
    EXPECT_EQ(Text(grid, 2, 2), "Anna") << "the second row of key P1";
    EXPECT_EQ(Text(grid, 3, 2), "Bonn");
    EXPECT_FALSE(grid.Rows(rtData, 0)->RowInserted) << "rni: saved as an update";
    EXPECT_TRUE(Logged("ready"));
}

TEST_P(LoaderThreads, AnErrorInsideASegmentLoadShowsTheBoxAndRunsTheEndStep)
{
    TNotices notices;
    // The registration is declared after the notices and so destroyed before them; the service
    // slot never outlives its object.
    TQelServiceRegistration<IQelNoticeService> registration(QelNoticeServiceSlot, notices);
    // The statement gives only id and name, so the column "missing" has no field to read and the
    // load fails while it fills the grid.
    ASSERT_TRUE(Run(Page("g") + QStringList{"#grd_col f=missing", "#sql " + Series(3),
                                            "#grd_data q=thread c=Done rc=\"#logi end step\""}))
        << Error.toStdString();
    ASSERT_TRUE(WaitForLoaders());
    // One box for the whole load, although none of the three rows has the field.
    ASSERT_EQ(notices.Shown.size(), 1);
    EXPECT_TRUE(notices.Shown.at(0).startsWith("Fehler bei der Thread-Ausführung: "))
        << notices.Shown.at(0).toStdString();
    EXPECT_TRUE(notices.Shown.at(0).contains("missing"));
    EXPECT_TRUE(Logged("end step"));
    EXPECT_EQ(Segment("g")->Header(), "Done");
}

TEST_P(LoaderThreads, VlThreadWithChgineFlagsOnlyFilledCells)
{
    // The first statement loads only the key P2 and leaves name and city empty; "#vl_thread" then
    // reads the key from its cell and fills the other two lines.
    ASSERT_TRUE(
        Run({"#page", "#page_prim", "#page_cat c=Cat", "#vl_seg n=vl cc=2 w1=100 w2=200",
             "#vl_line c1=Id f2=person_id", "#vl_line c1=Name f2=name", "#vl_line c1=City f2=city",
             "#sql select person_id, '' as name, '' as city from person where person_id = 'P2'",
             "#vl_data q=sql", "#sql select name, city from person where person_id = :id",
             "#vl_thread k=person_id chgine=Y"}))
        << Error.toStdString();
    ASSERT_TRUE(WaitForLoaders());
    TQelSimpleGrid &vl = Grid("vl");
    EXPECT_EQ(vl.GetVlCellText("name"), "Bernd");
    EXPECT_EQ(vl.GetVlCellText("city"), "Koeln");
    // The cells are given as column, then row: column 1 holds the values, row 0 is the key and row
    // 1 the name.
    EXPECT_FALSE(vl.DataCells(1, 0)->HasChanged()) << "the key kept its text";
    EXPECT_TRUE(vl.DataCells(1, 1)->HasChanged()) << "filled with a value";
}

} // namespace

QEL_ON_EVERY_BACKEND(LoaderThreads);
