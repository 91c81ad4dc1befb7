// Tests of the web loaders against the loopback peer the tests start
// (tests/support/http_peer.py): the store's entries from XML and JSON
// trees, the cell loader's request per key (placeholders, bodies, headers,
// encodings, TLS, the wait, a stop during a delayed answer) and the XML
// segment loader's rows.  The grids are the in-memory views; the XML row
// fill of a page segment has its test in the exchange tests.
#include "uHttpPeer.h"
#include "uMemoryLoaderViews.h"
#include "uQelLoadDataThread.h"
#include "uQelLoadSegmentThread.h"
#include "uQslTestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace qeltest;
using TType = TQelLoadDataThreadType;

namespace {

// Runs the cell loader and the XML segment loader against a local HTTP peer and compares what
// lands in in-memory grids. Most tests walk a table of cases: each builds a grid, takes a preset
// loader from a fixture helper, calls Init, starts the loader, waits for its end and then reads
// the rows. The peer is shared by the tests of a suite and counts requests by path and query, so
// tests that count add a query word of their own. Shell, interpreter root and grid are new for
// each test.
HttpPeer *Peer = nullptr;

const IQelTreeParseService &Parser()
{
    const IQelTreeParseService *parser = QelTreeParseServiceSlot.Get();
    // Throwing makes the running test fail with this text instead of ending the program on a null
    // pointer.
    if (!parser)
        throw std::runtime_error("no tree parse service registered");
    return *parser;
}

// The entry's lines after the time stamp, "name=value" joined by blanks.
QString Lines(const TQelStoreEntry &AEntry, const QStringList &ANames)
{
    // A name the entry lacks adds nothing, so the probe lists also check absence: "xml three
    // levels" looks up eleven names and expects two. The order is that of the probe list, not of
    // the store.
    QStringList lines;
    for (const QString &name : ANames) {
        QString value;
        if (AEntry.Find(name, value))
            lines << name + u'=' + value;
    }
    return lines.join(u' ');
}

// --- the store's entries from trees -----------------------------------

TEST(LoaderStoreTrees, XmlAndJsonEntries)
{
    struct Case {
        const char *Name;
        TQelTreeKind Kind;
        const char *Text, *RootPath; // the record node below the document
        QStringList Probe;           // names looked up
        const char *Lines;
    };
    // Holds names that must stay absent too: p_a.b.c is the full path, where only the direct
    // parent counts, and p_addr and addr name an element that has children but no value of its
    // own.
    const QStringList xmlNames{"p_id",  "id",      "p_addr.city", "city", "p_addr", "addr",
                               "p_b.c", "p_a.b.c", "c",           "p_x",  "x"};
    const QStringList jsonNames{"p_a", "p_b.c", "p_a.b.c", "c",   "p_b", "p_l",
                                "x",   "p_l.x", "p_n",     "p_s", "p_t", "p_z"};
    // With the prefix "p_", XML city below addr is stored as p_addr.city and again as plain city;
    // JSON stores only the prefixed name. An XML record without children gives just its own plain
    // name, with the blanks around 7 dropped. An empty XML value and a JSON null leave no entry, a
    // repeated name keeps the last value (x=2), and the number 1.5 is stored with a decimal comma.
    const Case cases[] = {
        {"xml leaves twice, path the direct parent", TQelTreeKind::tkXml,
         "<r><rec><id>5</id><addr><city>Rome</city></addr></rec></r>", "r.rec", xmlNames,
         "p_id=5 id=5 p_addr.city=Rome city=Rome"},
        {"xml three levels", TQelTreeKind::tkXml, "<r><rec><a><b><c>1</c></b></a></rec></r>",
         "r.rec", xmlNames, "p_b.c=1 c=1"},
        {"xml record without children", TQelTreeKind::tkXml, "<r><x> 7 </x></r>", "r.x", xmlNames,
         "x=7"},
        {"xml empty value and a name written again", TQelTreeKind::tkXml,
         "<r><rec><id></id><x>1</x><x>2</x></rec></r>", "r.rec", xmlNames, "p_x=2 x=2"},
        {"json objects walked, direct parent", TQelTreeKind::tkJson, R"({"a":{"b":{"c":1}}})", "",
         jsonNames, "p_b.c=1"},
        {"json arrays and values not walked into", TQelTreeKind::tkJson,
         R"({"l":[{"x":1}],"n":1.5,"s":"t","t":true,"z":null})", "", jsonNames,
         "p_n=1,5 p_s=t p_t=true"},
    };
    for (const Case &c : cases) {
        const TQelParsedTreePtr tree = Parser().Parse(c.Kind, QString::fromUtf8(c.Text));
        const TQelTreeNodeRef node = tree->FindNode(tree->Root(), c.RootPath, ".");
        // An empty RootPath must find the root itself, as the JSON cases rely on it. The assertion
        // leaves the whole test, so later cases do not run after a miss.
        ASSERT_TRUE(node) << c.Name;
        // Each case needs its own store: all write under the key "k", and a store keeps the first
        // entry of a key.
        TQelSimpleDataStore store;
        if (c.Kind == TQelTreeKind::tkXml)
            store.WriteDataXml("k", ".", "p_", *tree, node);
        else
            store.WriteDataJson("k", ".", "p_", *tree, node);
        TQelStoreEntryPtr entry;
        ASSERT_TRUE(store.HasData("k", entry)) << c.Name;
        EXPECT_EQ(Lines(*entry, c.Probe), QString::fromUtf8(c.Lines)) << c.Name;
    }
}

TEST(LoaderStoreTrees, TheFirstEntryOfAKeyStays)
{
    const TQelParsedTreePtr tree =
        Parser().Parse(TQelTreeKind::tkJson, R"([{"id":"first"},{"id":"second"}])");
    TQelSimpleDataStore store;
    // Both array elements go in under "K" and the lookup uses "k", so the test also shows that
    // keys compare case aside.
    for (int i = 0; i < 2; ++i)
        store.WriteDataJson("K", ".", "", *tree, tree->Child(tree->Root(), i));
    TQelStoreEntryPtr entry;
    ASSERT_TRUE(store.HasData("k", entry));
    EXPECT_EQ(entry->Value("id"), "first");
}

// --- the loaders against the peer ---------------------------------------

// The shell's main-window log.
class WebShell : public IQelShellServices, public IQelNoticeService {
public:
    void MainLog(const QString &AType, const QString &AText) override
    {
        // The tab keeps type and text apart, so a test can look for a leading "W" and tab.
        Log << AType + "\t" + AText;
    }
    void ShowNotice(const QString &ATitle, const QString &) override { Notices << ATitle; }
    QStringList Log, Notices;

private:
    // The registrations stand after the lists: members are built in order and destroyed in
    // reverse, so Log and Notices exist for as long as a call can arrive through the slots.
    TQelServiceRegistration<IQelShellServices> FShell{QelShellServicesSlot, *this};
    TQelServiceRegistration<IQelNoticeService> FNotice{QelNoticeServiceSlot, *this};
};

// The parse service with a row fill of its own for the in-memory grids:
// each column takes the value at its field name's path below the element.
class MemoryRowFill : public IQelTreeParseService {
public:
    TQelParsedTreePtr Parse(TQelTreeKind AKind, const QString &AText) const override
    {
        return FReal.Parse(AKind, AText);
    }
    // Fills one row per call and moves ARow on by one, so the caller's next element goes to the
    // next row. A column whose path finds no node keeps its text.
    void FetchXmlGridFields(const IQelParsedTree &ATree, TQelTreeNodeRef ANode, int &ARow,
                            const QString &ASep, TQelCustomInterpreter &,
                            IQelLoaderGrid &AGrid) const override
    {
        const TQelLoaderHandle row = AGrid.GetDataRow(ARow);
        for (int c = 0; c < AGrid.ColumnCount(); ++c) {
            if (const TQelTreeNodeRef node =
                    ATree.FindNode(ANode, AGrid.Column(c).CellFieldName, ASep))
                AGrid.SetCellText(row, c, ATree.ValueText(node));
        }
        ++ARow;
    }

private:
    // Must stay above FRegistration. Members are initialised in this order, so Parser() still
    // returns the service registered earlier; the other way round, Parse could end up forwarding
    // to this object itself.
    const IQelTreeParseService &FReal = Parser();
    TQelServiceRegistration<IQelTreeParseService> FRegistration{QelTreeParseServiceSlot, *this};
};

class WebLoaders : public ::testing::Test {
protected:
    // Googletest calls this once per suite, and the derived segment fixture inherits it, so each
    // of the two suites gets a new peer with its own counts. The tear-down clears the pointer
    // between them.
    static void SetUpTestSuite() { Peer = new HttpPeer; }
    static void TearDownTestSuite()
    {
        delete Peer;
        Peer = nullptr;
    }
    // A fatal failure here keeps the test body from running with an unusable address.
    void SetUp() override { ASSERT_FALSE(Peer->Plain.isEmpty()) << "the peer did not start"; }

    static QString Url(const QString &APath) { return Peer->Plain + APath; }
    // A cell loader of the grid with the line defaults of "#grd_thread".
    std::unique_ptr<TQelLoadDataThread> Loader(TType AType, const QString &AUrl)
    {
        return Loader(FGrid, AType, AUrl);
    }
    std::unique_ptr<TQelLoadDataThread> Loader(MemoryLoaderGrid &AGrid, TType AType,
                                               const QString &AUrl)
    {
        auto loader = std::make_unique<TQelLoadDataThread>();
        loader->ThreadType = AType;
        // The loader gets only the grid's address, so the grid must outlive it. The case loops
        // declare the grid first, which destroys it last.
        loader->Segment = &AGrid;
        // Names both the grid's key column and the placeholder :k in address and body.
        loader->KeyName = "k";
        loader->RequestUri = AUrl;
        loader->ReadWriteTimeout = 15;
        loader->RequestEncoding = "utf8";
        loader->ResultEncoding = "utf8";
        // Longer than the longest delay the tests ask of the peer (3000), so the wait runs out
        // only where a test shortens it.
        loader->WaitForData = 5000;
        loader->Separator = ".";
        loader->Inter = FRoot.Root.get();
        return loader;
    }
    // Init is left to the caller, because the tests check its result. The grid may be read once
    // Wait has returned, as the loader's thread is done by then.
    static void Run(TQelLoader &ALoader)
    {
        ALoader.Start();
        ALoader.Wait();
    }
    // Starts the loader, asks it to stop 150 ms later and waits; the
    // milliseconds that took.
    static qint64 StopSoon(TQelLoader &ALoader)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        ALoader.Start();
        QThread::msleep(150);
        ALoader.RequestStop();
        ALoader.Wait();
        return elapsed.elapsed();
    }
    // The grid: the key column, then one dqThread column per field.
    void Columns(const QStringList &AFields) { Columns(FGrid, AFields); }
    static void Columns(MemoryLoaderGrid &AGrid, const QStringList &AFields)
    {
        // The key has to be column 0, since RowText starts reading at column 1.
        AGrid.AddColumn("k", dqSQL);
        for (const QString &field : AFields)
            AGrid.AddColumn(field);
    }
    QString RowText(int ARow) { return RowText(FGrid, ARow); }
    // The texts of the row's columns after the key, joined by "|".
    static QString RowText(MemoryLoaderGrid &AGrid, int ARow)
    {
        // Empty texts keep their separators, so four empty columns read as "|||" and a value in
        // the wrong column shows.
        QStringList texts;
        for (size_t c = 1; c < AGrid.Columns.size(); ++c)
            texts << AGrid.Text(ARow, int(c));
        return texts.join(u'|');
    }

    // Comes before FRoot so that the log and notice services are registered while the interpreter
    // root is built, and until after it is destroyed.
    WebShell FShell;
    QslRoot FRoot;
    MemoryLoaderGrid FGrid;
};

// The peer's echo of each request: its fields reach the row as the JSON
// answer's members.
TEST_F(WebLoaders, RequestsPerKey)
{
    using M = TQelHttpMethod;
    struct Case {
        const char *Name, *Url, *Key;
        M Method;
        const char *Body, *ContentType, *Encoding, *Line;
        const char *Row; // method|path|body|haslength|headers.x-token
    };
    // The key "a/b c&d=e" becomes a%2Fb%20c%26d%3De in path and query alike, while :kind and :k_x
    // stay, as the name goes on after k. In bodies the content type picks the escaping: JSON turns
    // 7 "x" into 7 \"x\", XML turns a<b&' into a&lt;b&amp;&apos;, and plain text takes the key
    // unchanged. The url=x in the last case is not what gets requested; the row still shows /echo.
    const Case cases[] = {
        {"placeholder in any case", "/echo/item/:K", "7", M::hmGet, ":k", "", "utf8", "",
         "GET|/echo/item/7||false|"},
        {"key percent-encoded", "/echo/item/:k?q=:K", "a/b c&d=e", M::hmGet, "", "", "utf8", "",
         "GET|/echo/item/a%2Fb%20c%26d%3De?q=a%2Fb%20c%26d%3De||false|"},
        {"a word going on is no placeholder", "/echo/:k/:kind/:k_x/:k", "1", M::hmGet, "", "",
         "utf8", "", "GET|/echo/1/:kind/:k_x/1||false|"},
        {"json body escapes the key", "/echo/:k", "7 \"x\"", M::hmPost, R"({"id":":k"})",
         "application/json", "utf8", "", R"(POST|/echo/7%20%22x%22|{"id":"7 \"x\""}|true|)"},
        {"xml body takes entities", "/echo", "a<b&'", M::hmPut, "<id>:K</id>", "text/xml", "utf8",
         "", "PUT|/echo|<id>a&lt;b&amp;&apos;</id>|true|"},
        {"plain body as it stands", "/echo", "a<b", M::hmPost, "k=:k", "text/plain", "utf8", "",
         "POST|/echo|k=a<b|true|"},
        {"body encoded by e_req", "/echo", "\u00fc", M::hmPost, ":k", "", "ANSI", "",
         "POST|/echo|\u00fc|true|"},
        {"no body but for POST and PUT", "/echo", "1", M::hmDelete, "x:k", "", "utf8", "",
         "DELETE|/echo||false|"},
        {"headers replaced in Init", "/echo", "1", M::hmGet, "", "", "utf8",
         "url=x f_X-Token=\"$UPP(a b)\"", "GET|/echo||false|A B"},
    };
    for (const Case &c : cases) {
        MemoryLoaderGrid grid;
        // The last column finds its value by parent and name: x-token lies below the headers
        // object of the echoed JSON.
        Columns(grid, {"method", "path", "body", "haslength", "headers.x-token"});
        grid.AddRow({QString::fromUtf8(c.Key)});
        auto loader = Loader(grid, TType::ttGridJson, Url(c.Url));
        loader->Method = c.Method;
        loader->SQL = QString::fromUtf8(c.Body);
        loader->ContentType = c.ContentType;
        loader->RequestEncoding = c.Encoding;
        // Has to be set before Init, which replaces the functions in the line: $UPP(a b) goes out
        // as "A B".
        loader->LineP = QString::fromUtf8(c.Line);
        ASSERT_TRUE(loader->Init()) << c.Name;
        Run(*loader);
        // The shell log is added to the message because a failed transfer leaves its reason there.
        EXPECT_TRUE(loader->Finished()) << c.Name << FShell.Log.join("\n").toStdString();
        EXPECT_EQ(RowText(grid, 0), QString::fromUtf8(c.Row)) << c.Name;
    }
}

TEST_F(WebLoaders, AnswersRecordsAndEncodings)
{
    struct Case {
        const char *Name;
        TType Type;
        const char *Url, *Path, *Prefix, *ResultEncoding;
        bool ConvertUtf8;
        const char *Row; // id|name|addr.city|city
    };
    // The letter outside ASCII makes a wrong decoding visible in each filled column.
    const char *key = "M\u00fcller";
    const Case cases[] = {
        {"xml: the first record only", TType::ttGridXml, "/xml/:k", "answer.items", "item", "utf8",
         false, "M\u00fcller|Name M\u00fcller|City M\u00fcller|City M\u00fcller"},
        {"xml: empty prefix matches nothing", TType::ttGridXml, "/xml/:k", "answer.items", "",
         "utf8", false, "|||"},
        {"xml: no node at the path", TType::ttGridXml, "/xml/:k", "answer.none", "item", "utf8",
         false, "|||"},
        {"json: no path, the whole answer", TType::ttGridJson, "/json/:k", "", "", "utf8", false,
         "M\u00fcller|Name M\u00fcller|City M\u00fcller|"},
        {"json: an array's first object", TType::ttGridJson, "/json/:k", "items", "", "utf8", false,
         "M\u00fcller|Item M\u00fcller||"},
        {"json: no node at the path", TType::ttGridJson, "/json/:k", "none", "", "utf8", false,
         "|||"},
        {"windows-1252 by the charset", TType::ttGridJson, "/json/:k?enc=cp1252&cs=windows-1252",
         "", "", "utf8", false, "M\u00fcller|Name M\u00fcller|City M\u00fcller|"},
        {"windows-1252 named in any case", TType::ttGridJson, "/json/:k?enc=cp1252", "", "", "AnSi",
         false, "M\u00fcller|Name M\u00fcller|City M\u00fcller|"},
        {"utf-16 by the charset", TType::ttGridXml, "/xml/:k?enc=utf-16-le&cs=utf-16le",
         "answer.items", "item", "utf8", false,
         "M\u00fcller|Name M\u00fcller|City M\u00fcller|City M\u00fcller"},
        {"utf-16 named", TType::ttGridJson, "/json/:k?enc=utf-16-le", "", "", "Unicode", false,
         "M\u00fcller|Name M\u00fcller|City M\u00fcller|"},
        {"cu8 mends a double encoding", TType::ttGridJson, "/json/:k?double=1", "", "", "utf8",
         true, "M\u00fcller|Name M\u00fcller|City M\u00fcller|"},
        {"without cu8 it stays double", TType::ttGridJson, "/json/:k?double=1", "", "", "utf8",
         false, "M\u00c3\u00bcller|Name M\u00c3\u00bcller|City M\u00c3\u00bcller|"},
    };
    for (const Case &c : cases) {
        MemoryLoaderGrid grid;
        Columns(grid, {"id", "name", "addr.city", "city"});
        grid.AddRow({QString::fromUtf8(key)});
        auto loader = Loader(grid, c.Type, Url(c.Url));
        loader->Path = c.Path;
        loader->Prefix = c.Prefix;
        loader->ResultEncoding = c.ResultEncoding;
        loader->ConvertUtf8 = c.ConvertUtf8;
        ASSERT_TRUE(loader->Init()) << c.Name;
        Run(*loader);
        // Holds for the cases without a matching node too: an answer with no record is no error
        // and leaves the row empty.
        EXPECT_TRUE(loader->Finished()) << c.Name;
        EXPECT_EQ(RowText(grid, 0), QString::fromUtf8(c.Row)) << c.Name;
    }
}

TEST_F(WebLoaders, OneRequestPerKeyAndOnlyThreadColumnsWritten)
{
    FGrid.AddColumn("k", dqSQL);
    FGrid.AddColumn("name");
    // The cell's own source is dqSQL, so its text must stay, while its hint is loaded. "ADDR.city"
    // finds the answer's addr.city, so hint names compare case aside.
    FGrid.AddColumn("id", dqSQL).CellHintFieldName = "ADDR.city";
    FGrid.AddRow({"once", "old", ""});
    FGrid.AddRow({"ONCE", "", "kept"});
    FGrid.AddRow({"other", "", ""});
    // The word after the question mark sets these requests apart in the peer's counts, which other
    // tests of the suite share.
    auto loader = Loader(TType::ttGridJson, Url("/json/:k?per-key"));
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_TRUE(loader->Finished());
    // Keys compare case aside: the second row takes the first one's entry.
    EXPECT_EQ(Peer->Count("/json/once?per-key"), 1);
    EXPECT_EQ(Peer->Count("/json/ONCE?per-key"), 0);
    EXPECT_EQ(Peer->Count("/json/other?per-key"), 1);
    EXPECT_EQ(FGrid.Text(0, 1), "Name once");
    EXPECT_EQ(FGrid.Text(1, 1), "Name once");
    EXPECT_EQ(FGrid.Text(2, 1), "Name other");
    // Other sources are never written, not even when empty; hints are.
    EXPECT_EQ(FGrid.Text(0, 2), "");
    EXPECT_EQ(FGrid.Text(1, 2), "kept");
    EXPECT_EQ(FGrid.Cell(2, 2).Hint, "City other");
    // One repaint for the whole run, not one for each of the three rows.
    EXPECT_EQ(FGrid.Events, QStringList{"repaint"});
}

TEST_F(WebLoaders, OneConnectionForTheWholeRun)
{
    Columns({"port"});
    for (const char *key : {"a", "b", "c"})
        FGrid.AddRow({key});
    auto loader = Loader(TType::ttGridJson, Url("/echo/:k"));
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    // Rules out three empty texts, which would also be equal. The same port in all rows then shows
    // that the connection was kept open between the keys.
    EXPECT_FALSE(FGrid.Text(0, 1).isEmpty());
    EXPECT_EQ(FGrid.Text(1, 1), FGrid.Text(0, 1));
    EXPECT_EQ(FGrid.Text(2, 1), FGrid.Text(0, 1));
}

TEST_F(WebLoaders, AnUnansweredKeyIsAskedAgain)
{
    Columns({"name"});
    FGrid.AddRow({"slow", "a"});
    FGrid.AddRow({"slow", "b"});
    auto loader = Loader(TType::ttGridJson, Url("/delay/400/json/:k?again"));
    // Shorter than the peer's delay of 400, so neither request is answered in time. No entry is
    // stored for the key, and the second row has to ask again: two requests, where a stored entry
    // would have left one.
    loader->WaitForData = 100;
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_TRUE(loader->Finished());
    EXPECT_EQ(Peer->Count("/delay/400/json/slow?again"), 2);
    // Without an answer the cells keep their old texts. The run still counts as finished and logs
    // nothing, unlike a transfer error.
    EXPECT_EQ(RowText(0) + RowText(1), "ab");
    EXPECT_TRUE(FShell.Log.isEmpty()) << FShell.Log.join("\n").toStdString();
}

TEST_F(WebLoaders, TransferErrorsEndTheRun)
{
    struct Case {
        const char *Name;
        // Built at run time, as the peer's addresses are known only once it has started.
        QString Url;
        const char *Path;
        bool Isc, Finished;
        const char *Row;
        int ReadWriteTimeout = 15;
    };
    // An index past an array's end ends the run like a failed transfer, whereas a missing name, as
    // in the test of answers above, only leaves the row empty. The last case lowers the time-out
    // to 1 so that the peer's delay outlasts it.
    const Case cases[] = {
        {"certificate checked", Peer->Tls + "/json/:k", "", false, false, "|"},
        {"isc switches the check off", Peer->Tls + "/json/:k", "", true, true, "Name a|Name b"},
        {"an error status", Peer->Plain + "/status/404?:k", "", false, false, "|"},
        {"a refused connection", "http://127.0.0.1:1/json/:k", "", false, false, "|"},
        {"an index past an array's end", Peer->Plain + "/json/:k", "items.5", false, false, "|"},
        {"a stall past the read and write time-out", Peer->Plain + "/delay/2500/json/:k", "", false,
         false, "|", 1},
    };
    for (const Case &c : cases) {
        // The shell lives for the whole test, so the count of lines below needs an empty log for
        // each case.
        FShell.Log.clear();
        MemoryLoaderGrid grid;
        Columns(grid, {"name"});
        grid.AddRow({"a"});
        // The second key shows that the run ends at the first error: one line is logged, not one
        // per key.
        grid.AddRow({"b"});
        auto loader = Loader(grid, TType::ttGridJson, c.Url);
        loader->IgnoreServerCertificate = c.Isc;
        loader->Path = c.Path;
        loader->ReadWriteTimeout = c.ReadWriteTimeout;
        ASSERT_TRUE(loader->Init()) << c.Name;
        Run(*loader);
        EXPECT_EQ(loader->Finished(), c.Finished) << c.Name;
        EXPECT_EQ(RowText(grid, 0) + u'|' + RowText(grid, 1), QString::fromUtf8(c.Row)) << c.Name;
        // A failed run repaints nothing and leaves one "W" line.
        EXPECT_EQ(grid.Events.isEmpty(), !c.Finished) << c.Name;
        EXPECT_EQ(FShell.Log.size(), c.Finished ? 0 : 1) << c.Name;
        // first() must not be called on an empty list, and the check above does not leave the test
        // when it fails.
        if (!c.Finished && !FShell.Log.isEmpty()) {
            EXPECT_TRUE(FShell.Log.first().startsWith("W\t")) << c.Name;
        }
    }
}

TEST_F(WebLoaders, AFailureKeepsTheRowsFilledSoFar)
{
    Columns({"name"});
    // The middle key makes the peer answer with status 500. The row before it keeps its loaded
    // name, and the key after it is never requested.
    for (const char *key : {"a", "fail", "b"})
        FGrid.AddRow({key});
    auto loader = Loader(TType::ttGridJson, Url("/json/:k?so-far"));
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_FALSE(loader->Finished());
    EXPECT_EQ(RowText(0) + u'|' + RowText(1) + u'|' + RowText(2), "Name a||");
    EXPECT_EQ(Peer->Count("/json/b?so-far"), 0);
    EXPECT_EQ(FShell.Log, QStringList{"W\t500 Internal Server Error"});
}

TEST_F(WebLoaders, AStopDuringADelayedAnswerReturnsWithoutAHandOver)
{
    Columns({"name"});
    FGrid.AddRow({"a"});
    FGrid.AddRow({"b"});
    // The delay of 3000 is below the wait of 5000, so neither the answer nor the end of the wait
    // can finish the run within the 1500 ms checked below; only the stop can.
    auto loader = Loader(TType::ttGridJson, Url("/delay/3000/json/:k"));
    ASSERT_TRUE(loader->Init());
    EXPECT_LT(StopSoon(*loader), 1500);
    // Ended is checked here rather than Finished: the thread is over, but nothing was handed to
    // the grid, so there is no text and no repaint.
    EXPECT_TRUE(loader->Ended());
    EXPECT_EQ(RowText(0) + RowText(1), "");
    EXPECT_TRUE(FGrid.Events.isEmpty());
}

TEST_F(WebLoaders, HeadersThatMayNotGoOutKeepTheLoaderFromStarting)
{
    Columns({"name"});
    FGrid.AddRow({"a"});
    auto loader = Loader(TType::ttGridXml, Url("/xml/:k"));
    // $CHR(10) puts a line feed into the value, and a line break ends a header in HTTP. Init
    // therefore refuses after replacing the functions; the warning names X-Lf only, so X-Ok
    // passed.
    loader->LineP = "url=x f_X-Ok=1 f_X-Lf=a$CHR(10)b";
    EXPECT_FALSE(loader->Init());
    EXPECT_EQ(FRoot.Log->texts("W"), QStringList{"#grd_thread, invalid header: X-Lf"});
}

TEST_F(WebLoaders, NothingOnAStructuredGrid)
{
    MemoryLoaderGrid sgrid(stSGrid);
    sgrid.AddColumn("k");
    sgrid.AddRow({"a"});
    auto loader = Loader(TType::ttGridJson, Url("/json/:k?sgrid"));
    // Replaces the fixture's grid that the helper had set. Init accepts the structured grid; it is
    // the run that sends no request.
    loader->Segment = &sgrid;
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_EQ(Peer->Count("/json/a?sgrid"), 0);
}

// --- the XML segment loader ---------------------------------------------

class WebSegmentLoaders : public WebLoaders {
protected:
    std::unique_ptr<TQelLoadSegmentThread> SegmentLoader(const QString &ALineP)
    {
        return SegmentLoader(FGrid, ALineP);
    }
    std::unique_ptr<TQelLoadSegmentThread> SegmentLoader(MemoryLoaderGrid &AGrid,
                                                         const QString &ALineP)
    {
        auto loader = std::make_unique<TQelLoadSegmentThread>();
        loader->ThreadType = TType::ttSegGrdXml;
        loader->Segment = &AGrid;
        loader->Inter = FRoot.Root.get();
        // Kept small on purpose: the case with 2000 elements shows that this loader does not stop
        // at it.
        loader->MaxRow = 3;
        // Caption and command are set so that an end step would leave a trace, a notice or an "I"
        // line, which the tests check to be absent.
        loader->ReadyCaption = "ready";
        loader->ReadyCommand = "#log t=ready";
        // {P} stands for the peer's base address, so the case tables can stay constant text.
        loader->LineP = QString(ALineP).replace("{P}", Peer->Plain);
        return loader;
    }
    // Being a member of the derived fixture, it is registered after the base members are built and
    // removed before they go.
    MemoryRowFill FRowFill;
};

TEST_F(WebSegmentLoaders, RowsOfTheRecordElements)
{
    struct Case {
        const char *Name, *Line;
        int Rows;
        const char *Last; // id|name of the last row
    };
    // The peer numbers its rows from 0, so 2000 elements end with "1999|Row 1999". With sep=/ the
    // path is written r/rows. Unlike store keys, the element name compares with case, so ROW
    // matches nothing. A wait that runs out and a refused connection both leave the grid empty.
    const Case cases[] = {
        {"2000 elements, MaxRow aside", "url={P}/many/2000 path=r.rows pfx=row", 2000,
         "1999|Row 1999"},
        {"the separator", "url={P}/many/2 path=r/rows pfx=row sep=/", 2, "1|Row 1"},
        {"the element name exactly", "url={P}/many/2 path=r.rows pfx=ROW", 0, ""},
        {"no node at the path", "url={P}/many/2 path=r.none pfx=row", 0, ""},
        {"no answer within the wait", "url={P}/delay/500/many/2 path=r.rows pfx=row wait=100", 0,
         ""},
        {"a failed request, silently", "url=http://127.0.0.1:1/ path=r.rows pfx=row", 0, ""},
    };
    for (const Case &c : cases) {
        MemoryLoaderGrid grid;
        grid.AddColumn("id", dqXMLThread);
        grid.AddColumn("name", dqXMLThread);
        FShell.Notices.clear();
        auto loader = SegmentLoader(grid, QString::fromUtf8(c.Line));
        ASSERT_TRUE(loader->Init()) << c.Name;
        loader->Start();
        loader->Wait();
        EXPECT_EQ(int(grid.Rows.size()), c.Rows) << c.Name;
        // With no rows the last index would be -1, so the texts are read only when rows are
        // expected.
        if (c.Rows > 0) {
            EXPECT_EQ(grid.Text(c.Rows - 1, 0) + u'|' + grid.Text(c.Rows - 1, 1),
                      QString::fromUtf8(c.Last))
                << c.Name;
        }
        // No end step: no recalculation, no ready command, no header.
        EXPECT_TRUE(grid.Events.isEmpty()) << c.Name;
        EXPECT_TRUE(FRoot.Log->texts("I").isEmpty()) << c.Name;
        EXPECT_TRUE(FShell.Notices.isEmpty()) << c.Name;
    }
}

TEST_F(WebSegmentLoaders, RequestSettingsReadInInit)
{
    FGrid.AddColumn("method", dqXMLThread);
    // The settings are read in Init, functions replaced; a later change of
    // the variable changes nothing.
    FRoot.run("#var_set n=p z=/many/1");
    auto loader = SegmentLoader("url={P}$VAR(p) path=r.rows pfx=row y=POST wait=$ICALC(*,2,1000)");
    ASSERT_TRUE(loader->Init());
    // Init has already turned $VAR(p) into /many/1. Reading the variable again at the start would
    // request /none, and the one row expected below would be missing.
    FRoot.run("#var_set n=p z=/none");
    loader->Start();
    loader->Wait();
    EXPECT_EQ(FGrid.Rows.size(), 1u);

    // A carriage return is refused like the line feed in the cell loader's test; here the warning
    // starts with #grd_data instead of #grd_thread.
    auto refused = SegmentLoader("url={P}/many/1 f_X-Cr=a$CHR(13)b path=r.rows pfx=row");
    EXPECT_FALSE(refused->Init());
    EXPECT_EQ(FRoot.Log->texts("W"), QStringList{"#grd_data, invalid header: X-Cr"});
}

TEST_F(WebSegmentLoaders, AStopDuringADelayedAnswer)
{
    FGrid.AddColumn("id", dqXMLThread);
    // The wait is again longer than the delay, so only the stop can end the run early, and no row
    // may be added after it.
    auto loader = SegmentLoader("url={P}/delay/3000/many/2 path=r.rows pfx=row wait=5000");
    ASSERT_TRUE(loader->Init());
    EXPECT_LT(StopSoon(*loader), 1500);
    EXPECT_TRUE(FGrid.Rows.empty());
}

} // namespace
