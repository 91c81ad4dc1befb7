// The web kinds of the form builder's loader threads against the loopback
// HTTP peer: "#grd_thread" y=gridjson and y=gridxml complete the rows of a
// grid per key, "#grd_data q=xmlthread" creates the rows of a segment from
// one XML answer.  The answers are parsed by this layer's trees and the
// "xml" module's row fill, as in the client.
#include "uWebLoaderThreadTest.h"
#include "uQStringPrint.h"
#include "uQelPageSegment.h"

using namespace qeltest;

namespace {

class WebLoaderThreads : public WebLoaderThreadTest {
protected:
    void SetUp() override
    {
        WebLoaderThreadTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table person (person_id varchar(10) primary key, sort_no integer)",
              "insert into person values ('a', 1)", "insert into person values ('b', 2)",
              "insert into person values ('a2', 3)"});
    }
    // A page with grid segment "p" of the three persons (key column
    // person_id) and the loaded columns AColumns (q=thread).
    bool PersonPage(const QStringList &AColumns)
    {
        QStringList lines{"#frm y=page",
                          "#page",
                          "#page_prim",
                          "#page_cat c=Cat",
                          "#grd_seg n=p c=Persons",
                          "#grd_col f=person_id"};
        for (const QString &field : AColumns)
            lines << "#grd_col f=" + field + " q=thread";
        lines << "#sql select person_id from person order by sort_no"
              << "#grd_data q=sql";
        return Run(lines);
    }
    // The loaded cells of row ARow, joined by "|".
    QString Row(int ARow, int AColumns)
    {
        QStringList texts;
        for (int c = 1; c <= AColumns; ++c)
            texts << Text(Grid("p"), c, ARow);
        return texts.join(u'|');
    }
    static QString Url(const QString &APath) { return Peer->Plain + APath; }
};

TEST_P(WebLoaderThreads, GridKindsFetchOneAnswerPerKeyIntoTheThreadColumns)
{
    struct Case {
        const char *Name;
        QStringList Columns;
        QString Line;    // after "#grd_thread i=P k=person_id ready=#logi ready "
        QString Row0;    // the loaded cells of row "a"
        QString Row2;    // of row "a2"
        QString Counted; // a request asked once
    };
    const Case cases[] = {
        {"json, the whole answer",
         {"name", "addr.city"},
         "y=gridjson url=" + Url("/json/:person_id?whole"),
         "Name a|City a",
         "Name a2|City a2",
         "/json/a?whole"},
        {"json, an array's first object",
         {"name"},
         "y=gridjson path=items url=" + Url("/json/:PERSON_ID?items"),
         "Item a",
         "Item a2",
         "/json/a2?items"},
        {"xml: the path separator is a point",
         {"name", "addr.city"},
         "y=gridxml path=answer.items pfx=item url=" + Url("/xml/:person_id?point"),
         "Name a|City a",
         "Name a2|City a2",
         "/xml/b?point"},
        {"xml with another separator",
         {"name", "addr/city"},
         "y=gridxml path=answer/items pfx=item sep=/ url=" + Url("/xml/:person_id?slash"),
         "Name a|City a",
         "Name a2|City a2",
         "/xml/a?slash"},
        {"json: method, body, content type and headers replaced on the line",
         {"method", "body", "headers.x-token"},
         "y=gridjson method=POST url=" + Url("/echo/:person_id") +
             " cy=application/json request=\"{$CHR(34)id$CHR(34):$CHR(34):person_id$CHR(34)}\" "
             "f_X-Token=$UPP(t)",
         "POST|{\"id\":\"a\"}|T",
         "POST|{\"id\":\"a2\"}|T",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        ASSERT_TRUE(PersonPage(c.Columns)) << Error.toStdString();
        ASSERT_TRUE(Run({"#grd_thread i=P k=person_id ready=\"#logi ready\" " + c.Line}))
            << Error.toStdString();
        ASSERT_TRUE(WaitForLoaders());
        EXPECT_EQ(Row(0, int(c.Columns.size())), c.Row0);
        EXPECT_EQ(Row(2, int(c.Columns.size())), c.Row2);
        EXPECT_TRUE(Logged("ready")) << Log.join('\n').toStdString();
        if (!c.Counted.isEmpty()) {
            EXPECT_EQ(Peer->Count(c.Counted), 1);
        }
    }
}

TEST_P(WebLoaderThreads, XmlThreadCreatesTheRowsOfItsSegment)
{
    struct Case {
        const char *Name;
        QString Line; // after "#grd_data q=xmlthread c=Loaded "
        int Rows;
        QString Last; // id|name of the last row
    };
    const Case cases[] = {
        {"every record element", "url=" + Url("/many/4") + " path=r.rows pfx=row", 4, "3|Row 3"},
        {"m limits the statement kind alone", "url=" + Url("/many/4") + " path=r.rows pfx=row m=2",
         4, "3|Row 3"},
        {"the separator", "url=" + Url("/many/2") + " path=r/rows pfx=row sep=/", 2, "1|Row 1"},
        {"y names the method (a HEAD answer has no body)",
         "url=" + Url("/many/2") + " path=r.rows pfx=row y=HEAD", 0, ""},
        {"method is not its parameter",
         "url=" + Url("/many/2") + " path=r.rows pfx=row method=HEAD", 2, "1|Row 1"},
    };
    // The record elements' fields reach the columns of source "xml".
    const QStringList xmlPage{"#page",
                              "#page_prim",
                              "#page_cat c=Cat",
                              "#grd_seg n=x c=Loading",
                              "#grd_col f=id q=xml",
                              "#grd_col f=name q=xml"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        ASSERT_TRUE(Run({"#frm y=page"}));
        ASSERT_TRUE(
            Run(xmlPage + QStringList{"#grd_data q=xmlthread c=Loaded rc=\"#logi rc\" " + c.Line}))
            << Error.toStdString();
        EXPECT_EQ(Grid("x").RowCount(rtData), 0) << "the command returns at once";
        ASSERT_TRUE(WaitForLoaders());
        TQelSimpleGrid &grid = Grid("x");
        ASSERT_EQ(grid.RowCount(rtData), c.Rows);
        if (c.Rows > 0) {
            EXPECT_EQ(Text(grid, 0, c.Rows - 1) + "|" + Text(grid, 1, c.Rows - 1), c.Last);
        }
        EXPECT_EQ(Segment("x")->Header(), "Loading") << "no end step of the XML kind";
        EXPECT_FALSE(Logged("rc")) << "no ready command: " << Log.join('\n').toStdString();
    }
}

} // namespace

QEL_ON_BACKENDS(WebLoaderThreads, Backend::Sqlite);
