// The form builder's loader threads on every database, where the
// background fill must be waited for: "#grd_data q=thread" with its end
// step, a "#page_fill" or "#frm" during a load, the module's end during a
// load, "#grd_thread" with one statement per key, its ready command and
// "rni", the error box of a segment load and "#vl_thread" with "chgine".
// What a script shows alone is in tests/qsl/frm.
#include "uLoaderThreadTest.h"

#include "uQelDataServices.h"
#include "uQelFrmModule.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQStringPrint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

using namespace qeltest;

namespace {

// Runs scripts that start background loads and checks what reaches the grids, the log and the
// database. Run comes back while a load may still be going, so a test either waits with
// WaitForLoaders for the finished state or lets events run briefly with RunEvents to catch a load
// midway. The fixture creates the person and order tables that several tests read, and the
// backends are chosen by the macros at the end. Error boxes are collected as text here, so that a
// test can read them.
class TNotices : public IQelNoticeService {
public:
    void ShowNotice(const QString &ATitle, const QString &AText) override
    {
        // Title and text become one string, which lets the error test check the title as a prefix.
        Shown << ATitle + QStringLiteral(": ") + AText;
    }
    QStringList Shown;
};

class LoaderThreads : public LoaderThreadTest {
protected:
    void SetUp() override
    {
        LoaderThreadTest::SetUp();
        // A skip or fatal failure in the base set-up only ends that function, so it has to be
        // asked for here before any SQL is run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // P1 has two orders, O1 and O3, and P2 has one. The tests with one statement per key need
        // that repeated key.
        Exec({"create table person (person_id varchar(10) primary key, name varchar(40), "
              "city varchar(40))",
              "insert into person values ('P1', 'Anna', 'Bonn')",
              "insert into person values ('P2', 'Bernd', 'Koeln')",
              "create table orders (order_id varchar(10) primary key, person_id varchar(10))",
              "insert into orders values ('O1', 'P1')", "insert into orders values ('O2', 'P2')",
              "insert into orders values ('O3', 'P1')"});
    }
};

TEST_P(LoaderThreads, SegmentLoadFillsItsRowsAndRunsItsEndStep)
{
    // The statement offers five rows and m=3 keeps three. The end step reads the names from the
    // grid, so the logged v1;v2;v3 shows that it ran after the rows were filled in.
    ASSERT_TRUE(Run(Page("g") + QStringList{"#sql " + Series(5),
                                            "#grd_data q=thread m=3 c=Loaded rc=\"#logi end "
                                            "[$GVAL(g,name,all,;)]\""}))
        << Error.toStdString();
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
        // Starts every pass on a new form, without the page h that the pass before left behind.
        ASSERT_TRUE(Run({"#frm y=page"}));
        // So many rows keep the load running past the short wait below; a finished load would
        // leave nothing to stop.
        ASSERT_TRUE(Run(Page("g") + QStringList{"#sql " + Series(3000000),
                                                "#grd_data q=thread c=Loaded rc=\"#logi rc ran\""}))
            << Error.toStdString();
        RunEvents(50);
        // Makes sure that the stop really meets a running loader.
        ASSERT_EQ(Frm().LoaderCount(), 1);
        ASSERT_TRUE(Run({stop})) << Error.toStdString();
        EXPECT_EQ(Frm().LoaderCount(), 0) << "waited for";
        // A new page with a live grid is put up before events run again, so rows delivered late by
        // the old load would show in it.
        ASSERT_TRUE(Run(Page("h")));
        RunEvents(100);
        EXPECT_EQ(Grid("h").RowCount(rtData), 0);
        EXPECT_EQ(Segment("g"), nullptr);
        EXPECT_FALSE(Logged("rc ran")) << Log.join('\n').toStdString();
    }
}

TEST_P(LoaderThreads, AReadyCommandThatRebuildsOrClosesThePageEndsTheEndStep)
{
    // The ready command runs inside the load's end step; what it frees is
    // not touched after it.
    const QStringList commands{"#page_fill cmd=$VAR(prog)", "#frm y=page"};
    for (const QString &command : commands) {
        SCOPED_TRACE(command.toStdString());
        Log.clear();
        // The replacement program is kept in a variable, with $CHR(13)$CHR(10) as its line breaks,
        // so the ready command can name it in one word. Its last line logs "rebuilt".
        ASSERT_TRUE(Run({"#frm y=page",
                         "#var_set n=prog z=\"#page$CHR(13)$CHR(10)#page_prim$CHR(13)$CHR(10)"
                         "#page_cat c=Cat$CHR(13)$CHR(10)#grd_seg n=fresh c=Fresh$CHR(13)$CHR(10)"
                         "#logi rebuilt\""}));
        ASSERT_TRUE(
            Run(Page("g") + QStringList{"#sql " + Series(20),
                                        "#grd_data q=thread c=Loaded rc=\"" + command + "\""}))
            << Error.toStdString();
        // Unlike in the test before, the load is short and runs to its end, because it is the end
        // step that has to survive the command.
        ASSERT_TRUE(WaitForLoaders());
        RunEvents(50);
        // Only "#page_fill" runs the stored program; "#frm" just opens a form without segments.
        EXPECT_EQ(Logged("rebuilt"), command.startsWith("#page_fill"))
            << Log.join('\n').toStdString();
        EXPECT_EQ(Segment("g"), nullptr);
        // The end step also has the caption "Loaded" to set. It must not land on the new segment,
        // which took the old one's place.
        if (TQelPageSegment *fresh = Segment("fresh")) {
            EXPECT_EQ(fresh->Header(), "Fresh") << "the old load's caption";
        } else {
            EXPECT_EQ(command, "#frm y=page");
        }
    }
}

TEST_P(LoaderThreads, TheModulesEndDuringASegmentAndADataLoad)
{
    // Starts both kinds of load at once: g gets 200 rows directly and then one statement per key,
    // while h is filled by a segment load.
    ASSERT_TRUE(Run(Page("g") +
                    QStringList{"#sql " + Series(200), "#grd_data q=sql", "#sql " + Series(3000000),
                                "#grd_thread k=id ready=\"#logi ready ran\"",
                                "#grd_seg n=h c=Second", "#grd_col f=id", "#sql " + Series(3000000),
                                "#grd_data q=thread rc=\"#logi rc ran\""}))
        << Error.toStdString();
    RunEvents(20);
    // Both must still be running here, or the module's end would not be tested against them.
    EXPECT_EQ(Frm().LoaderCount(), 2);
    FRoot.reset(); // stops and joins every loader before any grid goes
    RunEvents(50);
    // "ran" is part of both messages, so one check covers the ready command and the end step.
    EXPECT_FALSE(Logged("ran")) << Log.join('\n').toStdString();
}

TEST_P(LoaderThreads, GridThreadFetchesOneValueSetPerKeyAndHonoursRni)
{
    // fp=P_ is put before the field names of the statement, so name fills the column p_name and
    // city fills p_city. The value of person_id in each row is bound to :id.
    ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat c=Cat", "#grd_seg n=o c=Orders",
                     "#grd_col f=order_id", "#grd_col f=person_id", "#grd_col f=p_name q=thread",
                     "#grd_col f=p_city",
                     "#sql select order_id, person_id, '' as p_city from orders order by order_id",
                     "#grd_data q=sql", "#sql select name, city from person where person_id = :id",
                     "#grd_thread k=person_id fp=P_ rni=Y ready=\"#logi ready\""}))
        << Error.toStdString();
    TQelSimpleGrid &grid = Grid("o");
    // Marks the row as new before the wait in which the load is completed, so that there is a flag
    // for rni to clear.
    grid.Rows(rtData, 0)->RowInserted = true;
    ASSERT_TRUE(WaitForLoaders());
    // Text takes the column before the row: column 2 is p_name and column 3 is p_city.
    EXPECT_EQ(Text(grid, 2, 0), "Anna");
    EXPECT_EQ(Text(grid, 2, 1), "Bernd");
    EXPECT_EQ(Text(grid, 2, 2), "Anna") << "the second row of key P1";
    EXPECT_EQ(Text(grid, 3, 2), "Bonn");
    EXPECT_FALSE(grid.Rows(rtData, 0)->RowInserted) << "rni: saved as an update";
    EXPECT_TRUE(Logged("ready"));
}

TEST_P(LoaderThreads, TwoRowsOfOneKeyShareOneStatement)
{
    // Each statement the loader runs draws the next number of a server
    // sequence (SQLite has none: a random number), so rows that share a
    // statement share the number; the servers' sequence then tells how many
    // statements ran for the three rows.
    QString draw;
    // Stays empty for SQLite, which skips the statement count at the end.
    QString next;
    // Both servers have sequences but write the call differently: PostgreSQL takes the name as a
    // string, MariaDB as an identifier.
    switch (GetParam()) {
    case Backend::Postgres:
        Exec({"create sequence fetches"});
        draw = "cast(nextval('fetches') as varchar(20))";
        next = "select nextval('fetches')";
        break;
    case Backend::MariaDb:
        Exec({"create sequence fetches"});
        draw = "cast(nextval(fetches) as char(20))";
        next = "select nextval(fetches)";
        break;
    default:
        draw = "cast(random() as varchar(30))";
        break;
    }
    // The drawn number is selected next to the name, so it reaches the grid as an ordinary loaded
    // field.
    ASSERT_TRUE(Run(
        {"#page", "#page_prim", "#page_cat c=Cat", "#grd_seg n=o c=Orders", "#grd_col f=order_id",
         "#grd_col f=person_id", "#grd_col f=name q=thread", "#grd_col f=draw q=thread",
         "#sql select order_id, person_id from orders order by order_id", "#grd_data q=sql",
         "#sql select name, " + draw + " as draw from person where person_id = :id",
         "#grd_thread k=person_id"}))
        << Error.toStdString();
    ASSERT_TRUE(WaitForLoaders());
    TQelSimpleGrid &grid = Grid("o");
    EXPECT_EQ(Text(grid, 2, 2), "Anna");
    EXPECT_FALSE(Text(grid, 3, 0).isEmpty());
    EXPECT_EQ(Text(grid, 3, 0), Text(grid, 3, 2)) << "rows 1 and 3 of key P1";
    // Different keys must have different numbers; otherwise equal numbers in rows 1 and 3 would
    // prove nothing.
    EXPECT_NE(Text(grid, 3, 0), Text(grid, 3, 1));
    if (!next.isEmpty()) {
        // This query draws a number itself: P1 and P2 took 1 and 2, so it gets 3. With one
        // statement per row it would get 4.
        EXPECT_EQ(Open(next)->AsString(0), "3") << "two statements before";
    }
}

TEST_P(LoaderThreads, RniMakesTheSaveOfALoadedRowAnUpdate)
{
    // The city cell came new (inserted); the load fills it.  With rni the
    // save of the edited row updates it, without rni it inserts a second
    // row of the same key, which the key refuses.
    struct Case {
        const char *Rni;
        bool Saved;
    };
    const Case cases[] = {{"Y", true}, {"N", false}};
    // The table starts with a single row, O1 of P1, so a save that inserts instead of updating
    // collides with its primary key.
    Exec({"create table shipment (order_id varchar(10) primary key, person_id varchar(10), "
          "city varchar(40), usrchg varchar(36), datechg " +
              Stamp() + ", progchg varchar(40))",
          "insert into shipment (order_id, person_id) values ('O1', 'P1')"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Rni);
        ASSERT_TRUE(Run({"#frm y=page", "#page", "#page_prim", "#page_cat c=Cat",
                         "#grd_seg n=s c=Shipments", "#grd_col f=order_id", "#grd_col f=person_id",
                         "#grd_col f=city q=thread",
                         "#sql select order_id, person_id, '' as city from shipment",
                         "#grd_data q=sql t=shipment k=order_id"}))
            << Error.toStdString();
        TQelSimpleGrid &grid = Grid("s");
        // The row was read by "#grd_data", so both the cell and the row are marked as inserted by
        // hand, before the thread load starts.
        grid.DataCells(2, 0)->SetInserted(true);
        grid.Rows(rtData, 0)->RowInserted = true;
        ASSERT_TRUE(Run({"#sql select city from person where person_id = :id",
                         QString("#grd_thread k=person_id rni=") + c.Rni}))
            << Error.toStdString();
        ASSERT_TRUE(WaitForLoaders());
        EXPECT_EQ(Text(grid, 2, 0), "Bonn");
        // With rni=Y the load clears the flag on the cell and on the row; with rni=N both stay
        // set.
        EXPECT_EQ(grid.DataCells(2, 0)->Inserted(), !c.Saved);
        EXPECT_EQ(grid.Rows(rtData, 0)->RowInserted, !c.Saved);
        // Changes a column that is not the key, which gives the save something to write and the
        // query below something to find.
        grid.DataCells(1, 0)->SetTextChange("P2", false, false, false);
        EXPECT_EQ(Run({"#save"}), c.Saved) << Error.toStdString();
        // One row remains in either case: the update turns its person into P2, while the refused
        // insert leaves P1. As there is one row, max simply reads its value.
        const auto rows = Open("select count(*), max(person_id) from shipment");
        EXPECT_EQ(rows->AsString(0), "1");
        EXPECT_EQ(rows->AsString(1), c.Saved ? "P2" : "P1");
        // Puts the row back for the next case, which again expects P1 and an empty city.
        ASSERT_TRUE(Run({"#sql update shipment set person_id = 'P1', city = null", "#sql_exec"}))
            << Error.toStdString();
    }
}

TEST_P(LoaderThreads, AnErrorInsideASegmentLoadShowsTheBoxAndRunsTheEndStep)
{
    TNotices notices;
    // Declared after the notices and therefore destroyed before them, so the registration does not
    // outlive the object it refers to.
    TQelServiceRegistration<IQelNoticeService> registration(QelNoticeServiceSlot, notices);
    // The statement returns no field called "missing", so the error arises while the rows are
    // being filled in, not when the command is read.
    ASSERT_TRUE(Run(Page("g") + QStringList{"#grd_col f=missing", "#sql " + Series(3),
                                            "#grd_data q=thread c=Done rc=\"#logi end step\""}))
        << Error.toStdString();
    ASSERT_TRUE(WaitForLoaders());
    // Three rows were to be loaded but one box is expected: the error is shown once for the load,
    // not once per row.
    ASSERT_EQ(notices.Shown.size(), 1);
    EXPECT_TRUE(notices.Shown.at(0).startsWith("Fehler bei der Thread-Ausführung: "))
        << notices.Shown.at(0).toStdString();
    EXPECT_TRUE(notices.Shown.at(0).contains("missing"));
    // The error does not cut the load's end short: the ready command still runs and the caption is
    // still set.
    EXPECT_TRUE(Logged("end step"));
    EXPECT_EQ(Segment("g")->Header(), "Done");
}

TEST_P(LoaderThreads, VlThreadFlagsTheCellsThatCountAsChanged)
{
    // The load fills the name with a value and the city with an empty one;
    // the key cell is not among the record's fields.
    struct Case {
        const char *Flags;
        bool Name, City;
    };
    // The name is loaded as "Bernd" and the city as an empty text. Without a flag neither counts
    // as changed, chgine=Y marks only the cell that got a value, and chg=Y marks both.
    const Case cases[] = {
        {"", false, false},
        {"chgine=Y", true, false},
        {"chg=Y", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Flags);
        // Both fields start as "old", so the load replaces a text in each of them, even where the
        // new one is empty.
        ASSERT_TRUE(
            Run({"#frm y=page", "#page", "#page_prim", "#page_cat c=Cat",
                 "#vl_seg n=vl cc=2 w1=100 w2=200", "#vl_line c1=Id f2=person_id",
                 "#vl_line c1=Name f2=name", "#vl_line c1=City f2=city",
                 "#sql select person_id, 'old' as name, 'old' as city from person where "
                 "person_id = 'P2'",
                 "#vl_data q=sql", "#sql select name, '' as city from person where person_id = :id",
                 QString("#vl_thread k=person_id ") + c.Flags}))
            << Error.toStdString();
        ASSERT_TRUE(WaitForLoaders());
        TQelSimpleGrid &vl = Grid("vl");
        EXPECT_EQ(vl.GetVlCellText("name"), "Bernd");
        EXPECT_EQ(vl.GetVlCellText("city"), "");
        // Column 1 holds the values and the rows follow the "#vl_line" order: 0 is person_id, 1 is
        // name, 2 is city.
        EXPECT_FALSE(vl.DataCells(1, 0)->HasChanged()) << "not loaded";
        EXPECT_EQ(vl.DataCells(1, 1)->HasChanged(), c.Name);
        EXPECT_EQ(vl.DataCells(1, 2)->HasChanged(), c.City);
    }
}

// What a user sees of a page whose grids were filled by threads (one
// database is enough for that).
class LoaderThreadsScreen : public LoaderThreads {};

TEST_P(LoaderThreadsScreen, APageFilledByThreadsShowsItsRowsAndReadyCaptions)
{
    // The program is itself passed inside a quoted parameter, so quotes within it are written as
    // $CHR(34).
    const QStringList program{
        "#page",
        "#page_prim",
        "#page_cat c=Orders sz=1100",
        "#grd_seg n=people c=$CHR(34)People (loading)$CHR(34)",
        "#grd_col f=person_id w=80 c1=Id",
        "#grd_col f=name w=140 c1=Name",
        "#grd_col f=city w=140 c1=City",
        "#sql select person_id, name, city from person order by person_id",
        "#grd_data q=thread c=$CHR(34)People (loaded)$CHR(34)",
        "#grd_seg n=orders c=$CHR(34)Orders (loading)$CHR(34)",
        "#grd_col f=order_id w=80 c1=Order",
        "#grd_col f=person_id w=80 c1=Person",
        "#sql select order_id, person_id from orders order by order_id",
        "#grd_data q=thread c=$CHR(34)Orders (loaded)$CHR(34)",
        "#grd_seg n=series c=$CHR(34)Series (loading)$CHR(34)",
        "#grd_col f=id w=80 c1=No",
        "#grd_col f=name w=140 c1=Value",
        "#sql " + Series(6),
        "#grd_data q=thread c=$CHR(34)Series (6 rows loaded)$CHR(34)",
    };
    // The lines are joined with $CHR(13)$CHR(10) into one variable value, which "#page_fill" then
    // runs as a program.
    ASSERT_TRUE(Run({"#var_set n=prog z=\"" + program.join("$CHR(13)$CHR(10)") + "\"",
                     "#page_fill cmd=$VAR(prog)"}))
        << Error.toStdString();
    // Three segment loads were started by one program; the captions and row counts are only
    // settled when all of them are done.
    ASSERT_TRUE(WaitForLoaders());
    EXPECT_EQ(Segment("people")->Header(), "People (loaded)");
    EXPECT_EQ(Segment("orders")->Header(), "Orders (loaded)");
    EXPECT_EQ(Segment("series")->Header(), "Series (6 rows loaded)");
    EXPECT_EQ(Grid("people").RowCount(rtData), 2);
    EXPECT_EQ(Grid("orders").RowCount(rtData), 3);
    EXPECT_EQ(Grid("series").RowCount(rtData), 6);
    // The rows came in after the segments were built, so the heights are calculated again before
    // the page is laid out and grabbed.
    Frm().Page()->AllSegFunction([](TQelPageSegment *ASegment) {
        ASegment->GridCalcHeight();
        return true;
    });
    Frm().Page()->Resize();
    RunEvents(100);
    // The picture is only saved, not compared; the test fails here only if it cannot be written.
    EXPECT_TRUE(FPanel->grab().toImage().save(ArtifactPath("frm_thread_page.png")));
}

} // namespace

// The fixture is parameterised, so its tests run only through an instantiation such as this one.
QEL_ON_EVERY_BACKEND(LoaderThreads);
// The derived fixture is a suite of its own, which lets the screen test run on SQLite alone.
QEL_ON_BACKENDS(LoaderThreadsScreen, Backend::Sqlite);
