// "#save" of JSON- and XML-fed segments: the rows of a JSON-fed grid and a
// JSON-fed value list go as JSON bodies to a loopback peer that records
// each request (method, path, body) and answers 500 on the paths holding
// "/fail"; save commands run per changed row with "saverow" (and, for
// XML-fed grids, "looprow") on the row.  Edits are made from C++ as the
// grid editor makes them.
#include "uHttpPeer.h"
#include "uAdminRights.h"
#include "uQStringPrint.h"
#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives "#save" from page scripts to the requests a loopback peer receives. A test builds a page
// with Run, changes cells through Edit or NewRow, runs "#save" and then compares what the peer
// recorded, what the interpreter logged and which change flags are left on cells, rows and
// segments. Reading the record through Requests also empties it, so a read after a save shows that
// save alone. Run turns errors into text, which lets a failing save be checked like a result.
// SetUp has to make the root and its page form before Segment, Grid or Edit can find anything.
class RestSaves : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(FPeer.Plain.isEmpty()) << "the peer did not start";
        QelRegisterGridBody();
        FPanel.resize(1000, 700);
        FPanel.show();
        FRoot =
            QelNewRootInterpreter(itClient, QStringLiteral("I1"), [this](TQelInterpreter &ARoot) {
                ARoot.SetParentPanel(&FPanel);
                // Type and text are joined by a tab, so a "#logi" line is kept as "I\tsaved 1
                // Ada"; Infos and Warnings select by that prefix.
                ARoot.OnLog = [this](TQelInterpreter *, const QString &AType,
                                     const QString &AText) { FLog << AType + u'\t' + AText; };
            });
        ASSERT_EQ(Run({"#frm y=page"}), QString());
        FPeer.Get(QStringLiteral("/restlog")); // nothing recorded yet
    }
    void TearDown() override
    {
        // The root goes first, by hand: FLog is declared after FRoot and would be destroyed before
        // it, so a line logged while the interpreter ends would reach a dead list.
        FRoot.reset();
        // Objects given to deleteLater wait for an event loop, and none runs between tests; they
        // are deleted here while the panel still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The body factories are shared by the whole program, so the registration from SetUp is
        // taken back to an empty set.
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    // Runs the lines with "PEER" standing for the peer's address; the error
    // that ended them, empty when none did.
    QString Run(const QStringList &ALines)
    {
        QStringList lines;
        for (const QString &line : ALines)
            lines << QString(line).replace(QStringLiteral("PEER"), FPeer.Plain);
        try {
            FRoot->ExecuteCode(lines);
        } catch (...) {
            // The message is taken inside the handler, while the exception is still the current
            // one.
            return QelCurrentErrorMessage();
        }
        return QString();
    }
    // The requests recorded since the last call, one "METHOD path body" a
    // line, the body's line breaks and indentation left out.
    QStringList Requests()
    {
        QStringList requests;
        const QJsonArray log =
            QJsonDocument::fromJson(FPeer.Get(QStringLiteral("/restlog"))).array();
        // Takes out a line break and the blanks after it, but no blank within a line. That is why
        // the expected bodies hold "adr": {"city":...} with one blank after the colon and none
        // elsewhere between the parts.
        static const QRegularExpression indentation(QStringLiteral("\r\n *"));
        for (const QJsonValue &entry : log) {
            const QJsonObject request = entry.toObject();
            QString line =
                request.value("method").toString() + u' ' + request.value("path").toString();
            const QString body = request.value("body").toString().remove(indentation);
            if (!body.isEmpty())
                line += u' ' + body;
            requests << line;
        }
        return requests;
    }
    // The result of the search is dereferenced unchecked, so the name must be that of a segment on
    // the page built last.
    TQelPageSegment &Segment(const QString &AName) const
    {
        const auto &frm = static_cast<TQelFrmModule &>(*FRoot->GetModule(QStringLiteral("frm")));
        return *frm.Page()->PrimaryDivs()->FindSegmentByName(AName);
    }
    TQelSimpleGrid &Grid(const QString &AName) const
    {
        return *Segment(AName).Grid()->SimpleGrid();
    }
    // Column and row count from 0, column first: Edit("items", 2, 0, ...) changes the amount of
    // the first item. In the value list, column 0 holds the captions and column 1 the values, with
    // one row per "#vl_line".
    void Edit(const QString &ASegment, int ACol, int ARow, const QString &AText)
    {
        Grid(ASegment).DataCells(ACol, ARow)->SetTextChange(AText, false, false, false);
    }
    // Row 2 of the items becomes a new row with the id N1, as "#grd_add" and
    // a null value of the id make one.
    void NewRow()
    {
        // Both marks are needed for a new row, the one on the row and the one on its id cell; a
        // failed save must leave both standing.
        TQelSgRow &row = *Grid("items").RowIfAny(rtData, 2);
        row.RowInserted = true;
        Grid("items").DataCells(0, 2)->SetInserted(true);
        Edit("items", 0, 2, "N1");
    }
    // The lines of type "I" that hold AText.
    QStringList Infos(const QString &AText) const
    {
        // AText becomes part of the pattern, so characters with a meaning in regular expressions
        // act as such.
        return FLog.filter(QRegularExpression(QStringLiteral("^I\t.*") + AText));
    }
    QStringList Warnings() const { return FLog.filter(QRegularExpression(QStringLiteral("^W\t"))); }

    qeltest::HttpPeer FPeer{false};
    TAdminRights FAdmin;
    QWidget FPanel;
    std::unique_ptr<TQelInterpreter> FRoot;
    QStringList FLog;
};

// Items from slot 1: rows 0 and 1 loaded, row 2 without an id (a new row
// once NewRow ran).
QStringList ItemsPage(const QString &AData)
{
    // The three items differ in what they lack: the first has no city, the second no amount, the
    // third neither id nor city. AData ends the "#grd_data" line and so decides how the rows are
    // saved.
    return {"#page",
            "#page_prim",
            "#page_cat c=Items",
            "#grd_seg n=items",
            "#grd_col f=id q=json",
            "#grd_col f=name q=json",
            "#grd_col f=amount q=json y=currint",
            "#grd_col f=adr.city q=json",
            R"(#json_parse json={"items":[{"id":"1","name":"A","amount":"1,00"},)"
            R"({"id":"2","name":"B","adr":{"city":"Bonn"}},{"name":"new","amount":"2,50"}]})",
            "#grd_data q=json path=items " + AData};
}

// Run replaces both PEER words when the page is built, while $GVAL with "saverow" has to be worked
// out for the row being saved: the row with id 1 goes to /rest/items/1.
const QString CUrls =
    QStringLiteral("iurl=PEER/rest/items uurl=PEER/rest/items/$GVAL(items,id,saverow)");

TEST_F(RestSaves, InsertedRowsArePostedWholeAndUpdatesPutTheirChangedCells)
{
    ASSERT_EQ(Run(ItemsPage(CUrls)), QString());
    NewRow();
    Edit("items", 2, 0, "12,34");
    Edit("items", 3, 0, "Köln");
    // The new row was made before the edits, yet its request comes second, because rows go out in
    // grid order. The PUT for row 0 leaves out the untouched name; the POST for row 2 carries
    // every column, with an empty city. The amount goes as the text "12,34" in the PUT and as the
    // number 2.5 in the POST.
    ASSERT_EQ(Run({"#save"}), QString());
    EXPECT_EQ(
        Requests(),
        QStringList(
            {R"(PUT /rest/items/1 {"amount":"12,34","adr": {"city":"Köln"}})",
             R"(POST /rest/items {"id":"N1","name":"new","amount":2.5,"adr": {"city":""}})"}));
    EXPECT_FALSE(Segment("items").HasChanged());
    EXPECT_FALSE(Grid("items").RowIfAny(rtData, 2)->RowInserted) << "a request that went is final";

    // Nothing is sent again.
    ASSERT_EQ(Run({"#save"}), QString());
    EXPECT_EQ(Requests(), QStringList());
}

TEST_F(RestSaves, UpdateMethods)
{
    struct TCase {
        const char *Mu;
        QStringList Expected;
    };
    // The word of "mu" is taken in either case. With "delete" the changed cell still triggers the
    // request, but no body goes with it.
    const TCase cases[] = {
        {"delete", {"DELETE /rest/items/2"}},
        {"PUT", {R"(PUT /rest/items/2 {"name":"Bea"})"}},
        {"patch", {R"(PATCH /rest/items/2 {"name":"Bea"})"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Mu);
        // The page is built anew for each method, so every pass starts from loaded rows without
        // changes.
        ASSERT_EQ(Run(ItemsPage(CUrls + QStringLiteral(" mu=") + c.Mu)), QString());
        Edit("items", 1, 1, "Bea");
        ASSERT_EQ(Run({"#save"}), QString());
        EXPECT_EQ(Requests(), c.Expected);
    }
}

TEST_F(RestSaves, APutWithNothingChangedIsNotSent)
{
    ASSERT_EQ(Run(ItemsPage(CUrls)), QString());
    // No cell is marked, so a PUT would have an empty body. The save leaves the request out,
    // reports no error and still clears the row's flag.
    Grid("items").RowIfAny(rtData, 0)->SetHasChanged(true); // a row flag alone
    ASSERT_EQ(Run({"#save"}), QString());
    EXPECT_EQ(Requests(), QStringList());
    EXPECT_FALSE(Grid("items").RowIfAny(rtData, 0)->HasChanged());
}

TEST_F(RestSaves, AFailingRowIsKeptAndSentAloneByTheNextSave)
{
    // Inserts go to a path the peer answers with 500, updates to one it accepts, so a single save
    // has one row of each outcome.
    ASSERT_EQ(Run(ItemsPage(QStringLiteral(
                  "iurl=PEER/rest/fail uurl=PEER/rest/items/$GVAL(items,id,saverow)"))),
              QString());
    NewRow();
    Edit("items", 1, 0, "Ada");
    EXPECT_EQ(Run({"#save"}), "Error: #save: not all rows were saved");
    EXPECT_EQ(Requests(),
              QStringList(
                  {R"(PUT /rest/items/1 {"name":"Ada"})",
                   R"(POST /rest/fail {"id":"N1","name":"new","amount":2.5,"adr": {"city":""}})"}));
    EXPECT_TRUE(Warnings().contains("W\t#save: row 2 of segment items not saved: request failed"))
        << Warnings().join(u'\n').toStdString();
    EXPECT_TRUE(Segment("items").HasChanged());
    // With its marks kept, the row is still an insert: the second save sends the same POST and no
    // PUT. Row 0 was settled by the first save and is not sent again.
    EXPECT_TRUE(Grid("items").RowIfAny(rtData, 2)->RowInserted);
    EXPECT_TRUE(Grid("items").DataCells(0, 2)->Inserted());

    EXPECT_EQ(Run({"#save"}), "Error: #save: not all rows were saved");
    EXPECT_EQ(Requests(),
              QStringList(
                  {R"(POST /rest/fail {"id":"N1","name":"new","amount":2.5,"adr": {"city":""}})"}));
}

// While a save's request waits for a slow peer the windows keep taking
// events (the timer below fires), and "Abbrechen" ends the request: the row
// is not saved and keeps its change.
TEST_F(RestSaves, AbortEndsTheRequestOfASlowPeer)
{
    ASSERT_EQ(
        Run(ItemsPage(QStringLiteral(
            "iurl=PEER/rest/items uurl=PEER/delay/20000/rest/items/$GVAL(items,id,saverow)"))),
        QString());
    Edit("items", 1, 0, "Ada");
    // The timer is set before the save because Run does not return until the save has ended; it
    // can fire only if events are handled during the wait.
    QTimer::singleShot(300, [this] { FRoot->SetProgressAborted(true); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Run({"#save"}), "Error: #save: not all rows were saved");
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(Grid("items").DataCells(1, 0)->HasChanged());
}

TEST_F(RestSaves, ASaveCommandRunsOncePerChangedRow)
{
    // Without URLs the command in "sc" takes the place of the request. Its $GVAL calls are worked
    // out per row and read the edited text, which gives "saved 1 Ada" for row 0 and "saved N1 new"
    // for the inserted row 2; the unchanged row 1 gives no line.
    ASSERT_EQ(
        Run(ItemsPage("sc=\"#logi saved $GVAL(items,id,saverow) $GVAL(items,name,saverow)\"")),
        QString());
    NewRow();
    Edit("items", 1, 0, "Ada");
    ASSERT_EQ(Run({"#save"}), QString());
    EXPECT_EQ(Infos("saved"), QStringList({"I\tsaved 1 Ada", "I\tsaved N1 new"}));
    EXPECT_FALSE(Grid("items").RowIfAny(rtData, 2)->RowInserted) << "a command that ran is final";
    EXPECT_EQ(Requests(), QStringList());
    EXPECT_EQ(Grid("items").LoopRow, -1);
}

// A value list over the loaded document {"p": ...}.
QStringList PersonList(const QString &AData, const QString &ANull = QString())
{
    // The document holds more than the lines show: "city" and "extra" have no line, and the Zip
    // line has no value in the document. This makes a body built from the document differ from one
    // built from the lines. The unquoted date has to come back unquoted. ANull adds a null-value
    // action to the Id line.
    return {
        "#page",
        "#page_prim",
        "#page_cat c=Person",
        "#vl_seg n=vl cc=2 w1=100 w2=200",
        "#vl_line c1=Id f2=id" + ANull,
        "#vl_line c1=Name f2=name",
        "#vl_line c1=Born f2=born y2=date",
        "#vl_line c1=Zip f2=adr.zip",
        R"(#json_parse json={"p":{"id":"7","name":"Ada","born":01.02.1990,"adr":{"city":"Bonn"},"extra":true}})",
        "#vl_data q=json path=p " + AData};
}

TEST_F(RestSaves, ValueLists)
{
    struct TCase {
        const char *Name;
        QString Data;
        QString Null;
        QString Expected;
    };
    const QString urls = QStringLiteral("iurl=PEER/rest/p uurl=PEER/rest/p/7");
    // A PUT sends the loaded document with the edits worked in, so "city" and "extra" survive and
    // a missing "zip" is added inside "adr". A PATCH holds the changed field alone. The insert
    // case is compared in its own branch below, so its Expected stays empty.
    const TCase cases[] = {
        {"put over the loaded document", urls, QString(),
         R"(PUT /rest/p/7 {"id":"7","name":"Eve","born":01.02.1990,"adr": {"city":"Bonn"},"extra":true})"},
        {"put of a field the document lacks", urls, QString(),
         R"(PUT /rest/p/7 {"id":"7","name":"Eve","born":01.02.1990,"adr": {"city":"Bonn","zip":"53111"},"extra":true})"},
        {"patch", urls + " mu=patch", QString(), R"(PATCH /rest/p/7 {"name":"Eve"})"},
        {"insert", urls, QStringLiteral(" nvi2=x"), QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(Run(PersonList(c.Data, c.Null)), QString());
        TQelSimpleGrid &grid = Grid("vl");
        grid.DataCells(1, 1)->SetTextChange(QStringLiteral("Eve"), false, false, false);
        // The case's name selects the second edit, so renaming the case would drop it.
        if (QString(c.Name).contains("lacks"))
            grid.DataCells(1, 3)->SetTextChange(QStringLiteral("53111"), false, false, false);
        if (QString(c.Name) == "insert") {
            // The loaded id is present, so the "nvi2" action does not replace the 7; the mark that
            // makes this an insert is set by hand. The POST is built from the list's lines: "city"
            // and "extra" are gone and the unfilled "zip" goes as empty text.
            grid.DataCells(1, 0)->SetInserted(true);
            ASSERT_EQ(Run({"#save"}), QString());
            EXPECT_EQ(
                Requests(),
                QStringList(
                    {R"(POST /rest/p {"id":"7","name":"Eve","born":01.02.1990,"adr": {"zip":""}})"}));
            continue;
        }
        ASSERT_EQ(Run({"#save"}), QString());
        EXPECT_EQ(Requests(), QStringList({c.Expected}));
        EXPECT_FALSE(grid.DataCells(1, 1)->HasChanged());
    }
}

TEST_F(RestSaves, AFailingValueListKeepsItsFlags)
{
    ASSERT_EQ(Run(PersonList("uurl=PEER/rest/fail")), QString());
    Edit("vl", 1, 1, "Eve");
    EXPECT_EQ(Run({"#save"}), "Error: #save: not all rows were saved");
    // A value list is saved as one record, so the warning names the segment and no row, unlike
    // that of a grid.
    EXPECT_TRUE(Warnings().contains("W\t#save: segment vl not saved: request failed"))
        << Warnings().join(u'\n').toStdString();
    EXPECT_TRUE(Grid("vl").DataCells(1, 1)->HasChanged());
    EXPECT_TRUE(Segment("vl").HasChanged());
}

// An XML-fed grid of two rows.
QStringList XmlPage(const QString &AData)
{
    // The value of "pfx" names the elements that become rows, here the two "i" elements under "r".
    return {"#page",
            "#page_prim",
            "#page_cat c=Items",
            "#grd_seg n=x",
            "#grd_col f=id q=xml",
            "#grd_col f=name q=xml",
            "#xml_parse xml=<r><i><id>1</id><name>A</name></i><i><id>2</id><name>B</name></i></r>",
            "#grd_data q=xml path=r pfx=i " + AData};
}

TEST_F(RestSaves, XmlGridsRunTheirSaveCommandThroughTheLoopRow)
{
    // XML rows have no request to fall back on: without "sc" the save ends with an error and the
    // edit stays marked.
    ASSERT_EQ(Run(XmlPage(QString())), QString());
    Edit("x", 1, 1, "Bea");
    EXPECT_EQ(Run({"#save"}), "Error: #save, XML, sc not set");
    EXPECT_TRUE(Segment("x").HasChanged());

    // The command reads the id by "looprow" and the name by "saverow"; the line "xml 2 Bea" proves
    // that both point at row 1 while it runs.
    ASSERT_EQ(Run(XmlPage("sc=\"#logi xml $GVAL(x,id,looprow) $GVAL(x,name,saverow)\"")),
              QString());
    Edit("x", 1, 1, "Bea");
    ASSERT_EQ(Run({"#save"}), QString());
    EXPECT_EQ(Infos("xml "), QStringList({"I\txml 2 Bea"}));
    EXPECT_EQ(Grid("x").LoopRow, -1);
    EXPECT_FALSE(Grid("x").RowIfAny(rtData, 1)->HasChanged());

    // While a row loop of the grid runs, the save stops.
    Edit("x", 1, 0, "Ann");
    // Stands for a row loop in progress. The save would need LoopRow for itself, so it refuses and
    // leaves the 0 as it is; this message comes without the "Error: " in front. The test then sets
    // -1 again, or the next save could stop for the same reason.
    Grid("x").LoopRow = 0;
    EXPECT_EQ(Run({"#save"}), "#save, XML, LoopRow is not -1");
    EXPECT_EQ(Grid("x").LoopRow, 0) << "the running loop's row stays";
    EXPECT_TRUE(Segment("x").HasChanged());
    Grid("x").LoopRow = -1;

    // A failing command ends the save; LoopRow is back to -1.
    ASSERT_EQ(Run(XmlPage("sc=\"#log y=E c=broken\"")), QString());
    Edit("x", 1, 0, "Ann");
    EXPECT_TRUE(Run({"#save"}).contains("broken"));
    // LoopRow has to be reset on the way out of an error too, otherwise later saves would take the
    // grid for one with a running loop.
    EXPECT_EQ(Grid("x").LoopRow, -1);
    EXPECT_TRUE(Segment("x").HasChanged());
}

} // namespace
