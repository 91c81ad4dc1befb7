// The "web" module's HTTP requests against a loopback peer the tests start
// (tests/support/http_peer.py): header rules, status texts, bodies per
// method and caller, encodings, TLS checks, paging, time-outs, and the
// class operations ExecHttp and GetBitmapFromUrl.
#include "uHttpPeer.h"
#include "uQStringPrint.h"
#include "uQelDataServices.h"
#include "uQelInterpreterServices.h"
#include "uQelJsonModule.h"
#include "uQelJsonNode.h"
#include "uQelWebModule.h"
#include "uQelClipboard.h"
#include "uQelFrmModule.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelPic.h"
#include "uQslTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using qeltest::HttpPeer;

// One peer serves the whole suite. It holds the base addresses that Run puts into the scripts, and
// is null outside the suite.
HttpPeer *Peer = nullptr;

// The shell as the web module sees it: a main window whose "Request" and
// "Response" boxes the test ticks, a confirmation window that records what
// it was given and answers from a list, and the message box.
class TWebShell : public IQelShellServices, public IQelMessageBoxService {
public:
    bool HasMainWindow() const override { return true; }
    // The enum value is the index, so the array below must have an entry for each kind the module
    // asks about.
    bool DebugChecked(TQelDebugKind AKind) const override { return Checked[int(AKind)]; }
    void SetDebugChecked(TQelDebugKind AKind, bool AChecked) override
    {
        Checked[int(AKind)] = AChecked;
    }
    // Stands in for the modal window: it records what would be shown and returns at once, so a
    // test never waits for a click.
    bool ConfirmWebText(const QString &ACheckText, const QString &AText, TQelDebugShow AShow,
                        bool &AChecked) override
    {
        Windows << ACheckText +
                       (AShow == TQelDebugShow::dsAppend ? QStringLiteral(" +\n")
                                                         : QStringLiteral("\n")) +
                       AText;
        // Reports the state of the window's own box back to the caller, whatever was passed in.
        // The caller is expected to carry it over to the main window through SetDebugChecked.
        AChecked = !Untick;
        // Each window uses up one answer. With the list empty the request is executed, so a test
        // lists only the answers up to its last skip.
        return Answers.isEmpty() ? true : Answers.takeFirst();
    }
    void ShowError(const QString &AText) override { Messages << AText; }

    // Indexed by TQelDebugKind and off at the start, so no window opens until a test ticks a box.
    bool Checked[5] = {false, false, false, false, false};
    QList<bool> Answers; // "Execute" (true) or "Skip Execution", in order; then "Execute"
    bool Untick = false; // the developer unticks the window's box
    QStringList Windows; // caption, " +" when appended, then the memo text
    QStringList Messages;

private:
    // Declared after the lists, so these are destroyed before the data that the shell's methods
    // write to. A shell that is local to a test thus registers itself for that test only.
    TQelServiceRegistration<IQelShellServices> FShell{QelShellServicesSlot, *this};
    TQelServiceRegistration<IQelMessageBoxService> FBox{QelMessageBoxServiceSlot, *this};
};

// A loopback port nobody listens on: bound, read and closed again.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The braces zero the structure, which leaves the port at 0 and lets the system pick a free
    // one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // Only after bind does the socket have its real port, and it must be read before close. The
    // number comes in network byte order, hence ntohs below.
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Run fills in the peer's addresses and executes the script on a root that is new for each test,
// while the peer is shared. Scripts store their results in variables, by convention r for the
// response, s for the status and c for the code, which Var and Echo read back. Paged JSON lands in
// slot 1 of the json module, from which Ids reads.
class WebModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Peer = new HttpPeer; }
    static void TearDownTestSuite()
    {
        delete Peer;
        Peer = nullptr;
    }
    // A fatal failure here skips the test body, which would otherwise send its requests to an
    // empty address.
    void SetUp() override { ASSERT_FALSE(Peer->Plain.isEmpty()) << "the peer did not start"; }

    QString Run(const QString &AText)
    {
        // Works on a copy, since the placeholders must be replaced before the script is parsed.
        // The returned string is empty on success and starts with "Error: " when a line fails.
        QString text = AText;
        text.replace(QStringLiteral("{P}"), Peer->Plain)
            .replace(QStringLiteral("{S}"), Peer->Second)
            .replace(QStringLiteral("{T}"), Peer->Tls);
        return FRoot.run(text);
    }
    QString Var(const QString &AName) { return FRoot.Root->GetVariable(AName); }
    // The peer's echo of the last request, from the variable r.
    QJsonObject Echo()
    {
        // The script must have used response=r. Text that is not a JSON object gives an empty
        // object, so a failed request shows up as missing values rather than as a crash.
        return QJsonDocument::fromJson(Var(QStringLiteral("r")).toUtf8()).object();
    }
    QJsonObject EchoHeaders() { return Echo().value(QStringLiteral("headers")).toObject(); }
    TQelJsonModule &Json()
    {
        // The cast is to a reference, so a module of another type throws here instead of handing
        // out a null pointer.
        return dynamic_cast<TQelJsonModule &>(*FRoot.Root->GetModule(QStringLiteral("json")));
    }

    // The ids of the items in slot 1, in order.
    QString Ids()
    {
        // The ids are joined without a separator: three items with ids 1, 2 and 3 give "123". This
        // shows order, gaps and duplicates in one comparison.
        QString ids;
        // A slot without "items" gives null, which the loop condition turns into an empty result.
        TQelJsonNode *items = Json().GetParsedJson(1).FindNode(u"items", u"/", false);
        for (int i = 0; items && i < items->ChildCount(); ++i) {
            QString id;
            TQelJsonModule::GetNodeValue(items->GetChild(i), QStringLiteral("id"),
                                         QStringLiteral("/"), id);
            ids += id;
        }
        return ids;
    }

    qeltest::QslRoot FRoot;
};

TEST_F(WebModuleTest, HeaderRules)
{
    // The position of a word matters: f_X-First stands before url= and is not sent, while the two
    // after it are. Quotes keep the blank in a value.
    ASSERT_EQ(Run(QStringLiteral("#http_request f_X-First=1 url={P}/echo f_X-A=\"a b\" "
                                 "f_X-Empty= response=r")),
              QString());
    const QJsonObject headers = EchoHeaders();
    EXPECT_FALSE(headers.contains(QStringLiteral("X-First")));
    EXPECT_EQ(headers.value(QStringLiteral("X-A")).toString(), QStringLiteral("a b"));
    EXPECT_EQ(headers.value(QStringLiteral("X-Empty")).toString(), QString());
    // Reading an absent header also gives an empty string, so only this check proves that the
    // empty header was really sent.
    EXPECT_TRUE(headers.contains(QStringLiteral("X-Empty")));
    // libcurl's own additions are gone.
    EXPECT_FALSE(headers.contains(QStringLiteral("Content-Type")));
    EXPECT_FALSE(headers.contains(QStringLiteral("Expect")));

    struct Refused {
        const char *Line, *Error;
    };
    // A bracket is not allowed in a header name, and a carriage return or line feed in a value
    // would end the header line early. The error names the header but not its value, and starts
    // with the command that refused it.
    const Refused refused[] = {
        {"#http_request url={P}/echo f_X(bad=1 response=r", "#http_request, invalid header: X(bad"},
        {"#http_request url={P}/echo f_X-Cr=a$CHR(13)b response=r",
         "#http_request, invalid header: X-Cr"},
        {"#http_loop_json url={P}/page/1 f_X-Lf=a$CHR(10)b",
         "#http_loop_json, invalid header: X-Lf"},
    };
    for (const Refused &c : refused)
        EXPECT_EQ(Run(QLatin1String(c.Line)), QStringLiteral("Error: ") + QLatin1String(c.Error))
            << c.Line;
}

TEST_F(WebModuleTest, StatusTexts)
{
    struct Case {
        const char *Path, *Status, *Code;
    };
    // Three outcomes for the code: the number itself, an empty string although the status has a
    // text (429), and 0 with the server's own reason for a status such as 299.
    const Case cases[] = {{"/status/200", "OK", "200"},
                          {"/status/404", "Not Found", "404"},
                          {"/status/429", "Too Many Requests", ""},
                          {"/status/501", "Not Implemented", "501"},
                          {"/status/299", "Reason 299", "0"}};
    for (const Case &c : cases) {
        // An HTTP error status is not a script error: the line succeeds for 404 and 501 too, and
        // the body still reaches r.
        ASSERT_EQ(Run(QStringLiteral("#http_request url={P}%1 response=r status=s scode=c")
                          .arg(QLatin1String(c.Path))),
                  QString());
        EXPECT_EQ(Var(QStringLiteral("s")), QLatin1String(c.Status)) << c.Path;
        // The variables last from case to case. The empty code for 429 therefore also shows that
        // the old "404" was overwritten and not just left alone.
        EXPECT_EQ(Var(QStringLiteral("c")), QLatin1String(c.Code)) << c.Path;
        EXPECT_EQ(Var(QStringLiteral("r")), QStringLiteral("status body")) << c.Path;
    }
}

TEST_F(WebModuleTest, BodiesPerMethodAndCaller)
{
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/echo request=abc response=r")), QString());
    EXPECT_EQ(Echo().value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    // The request text of a GET is dropped entirely, so there is not even a length header.
    EXPECT_FALSE(Echo().value(QStringLiteral("hasLength")).toBool());

    // The method is given in lower case and arrives in upper case. With a method that takes a
    // body, the text and its content type are sent as given.
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/echo y=patch cy=text/plain "
                                 "request=\"a b\" response=r")),
              QString());
    EXPECT_EQ(Echo().value(QStringLiteral("method")).toString(), QStringLiteral("PATCH"));
    EXPECT_EQ(Echo().value(QStringLiteral("body")).toString(), QStringLiteral("a b"));
    EXPECT_EQ(EchoHeaders().value(QStringLiteral("Content-Type")).toString(),
              QStringLiteral("text/plain"));

    // HEAD reads no body, and the connection stays usable.
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/status/200 y=head response=r status=s")),
              QString());
    // r still held the echo of the PATCH request, so an empty value means that it was set anew.
    EXPECT_EQ(Var(QStringLiteral("r")), QString());
    EXPECT_EQ(Var(QStringLiteral("s")), QStringLiteral("OK"));

    // Unlike #http_request, the loop sends no body with PATCH, although request= is given. The
    // echo is parsed into slot 1, where it is checked.
    ASSERT_EQ(Run(QStringLiteral("#http_loop_json url={P}/echo y=patch request=abc")), QString());
    QString body;
    // Asserting that the member exists tells an empty body from an echo that never arrived.
    ASSERT_TRUE(TQelJsonModule::GetNodeValue(&Json().GetParsedJson(1), QStringLiteral("body"),
                                             QStringLiteral("/"), body));
    EXPECT_EQ(body, QString());

    QString response;
    // ExecHttp does send the body for this method, encoded as the fourth argument says. Five
    // letters become seven bytes, because ü and ß take two each.
    EXPECT_TRUE(ExecHttp(Peer->Plain + QStringLiteral("/echo"), QStringLiteral("patch"),
                         QStringLiteral("Grüße"), QStringLiteral("utf8"), false, FRoot.Root.get(),
                         response));
    // The peer shows the body's bytes one character each.
    EXPECT_EQ(QJsonDocument::fromJson(response.toUtf8())
                  .object()
                  .value(QStringLiteral("body"))
                  .toString(),
              QString::fromLatin1(QStringLiteral("Grüße").toUtf8()));
}

TEST_F(WebModuleTest, FileBodiesAndEncodings)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("body.bin"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The middle byte is a control character, which shows that the file is sent byte for byte and
    // not treated as lines of text.
    out.write("x\x01y");
    // Closing writes the buffered bytes to disk before the request opens the file.
    out.close();
    ASSERT_EQ(
        Run(QStringLiteral("#http_request url={P}/echo y=post e_req=file request=%1 response=r")
                .arg(file)),
        QString());
    EXPECT_EQ(Echo().value(QStringLiteral("body")).toString(), QStringLiteral("x\x01y"));
    // The same three bytes, sent this time as their Base64 text.
    ASSERT_EQ(Run(QStringLiteral(
                      "#http_request url={P}/echo y=put e_req=file_base64 request=%1 response=r")
                      .arg(file)),
              QString());
    EXPECT_EQ(Echo().value(QStringLiteral("body")).toString(), QStringLiteral("eAF5"));
    // A body file that can't be read fails the line itself, unlike a failed transfer, which only
    // fills the response variable.
    EXPECT_TRUE(Run(QStringLiteral("#http_request url={P}/echo y=post e_req=file "
                                   "request=%1/missing response=r")
                        .arg(dir.path()))
                    .startsWith(QStringLiteral("Error: ")));

    // The euro sign tells Windows-1252 from Latin-1, which has no such character. The text must
    // come out the same without e_res and with ansi.
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/cp1252 response=r")), QString());
    EXPECT_EQ(Var(QStringLiteral("r")), QStringLiteral("Grüße €"));
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/cp1252 e_res=ansi response=r")), QString());
    EXPECT_EQ(Var(QStringLiteral("r")), QStringLiteral("Grüße €"));
}

TEST_F(WebModuleTest, TlsChecksAndFailures)
{
    // The peer's certificate does not pass the check. A failed transfer is still no script error:
    // r receives the error text, and status and code stay empty.
    ASSERT_EQ(
        Run(QStringLiteral("#http_request url={T}/status/200 se=N response=r status=s scode=c")),
        QString());
    EXPECT_FALSE(Var(QStringLiteral("r")).isEmpty());
    EXPECT_EQ(Var(QStringLiteral("s")), QString());
    EXPECT_EQ(Var(QStringLiteral("c")), QString());
    ASSERT_EQ(Run(QStringLiteral("#http_request url={T}/status/200 isc=Y response=r status=s")),
              QString());
    EXPECT_EQ(Var(QStringLiteral("s")), QStringLiteral("OK"));

    // A refused connection must end in the same way as the refused certificate: an error text in r
    // and no status.
    const int closed = ClosedPort();
    ASSERT_EQ(Run(QStringLiteral("#http_request url=http://127.0.0.1:%1/ se=N response=r status=s")
                      .arg(closed)),
              QString());
    EXPECT_FALSE(Var(QStringLiteral("r")).isEmpty());
    EXPECT_EQ(Var(QStringLiteral("s")), QString());
}

// The body of /slow comes 3 s after its head: "to" is the longest stall,
// "wait" (1000 ms by default) the longest wait for the body's first bytes,
// after which the answer is empty but has its status.
TEST_F(WebModuleTest, SlowBodyWithinAndBeyondTheTimeOut)
{
    // The body needs 3 s but to allows a stall of 1 s, so the request fails even though wait would
    // have been long enough.
    ASSERT_EQ(
        Run(QStringLiteral("#http_request url={P}/slow to=1 wait=5000 se=N response=r status=s")),
        QString());
    EXPECT_EQ(Var(QStringLiteral("s")), QString());
    EXPECT_NE(Var(QStringLiteral("r")), QStringLiteral("done"));
    // Both limits now exceed the 3 s, so the body arrives in full.
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/slow to=6 wait=5000 response=r status=s")),
              QString());
    EXPECT_EQ(Var(QStringLiteral("r")), QStringLiteral("done"));
    EXPECT_EQ(Var(QStringLiteral("s")), QStringLiteral("OK"));
    // Without wait the default of 1000 ms ends the wait for the body before it comes. This counts
    // as an answer and not as a failure, so status and code are set while r is empty.
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/slow to=6 response=r status=s scode=c")),
              QString());
    EXPECT_EQ(Var(QStringLiteral("r")), QString());
    EXPECT_EQ(Var(QStringLiteral("s")), QStringLiteral("OK"));
    EXPECT_EQ(Var(QStringLiteral("c")), QStringLiteral("200"));
}

TEST_F(WebModuleTest, Paging)
{
    struct Case {
        const char *Params, *Ids;
    };
    // The first page holds item 1 and the second items 2 and 3, so m=2 already yields "123" while
    // m=1 and ready=Y stop at "1". m=0 sets no limit.
    const Case cases[] = {
        {"f_X-Token=t", "123"}, {"m=1", "1"}, {"m=0", "123"}, {"ready=Y", "1"}, {"m=2", "123"}};
    for (const Case &c : cases) {
        // nurl has to be evaluated after each answer, because it reads the next address from slot
        // 1, which the answer has just filled.
        ASSERT_EQ(Run(QStringLiteral("#http_loop_json url={P}/page/1 %1 nurl=$JSON_VALUE(1,next)")
                          .arg(QLatin1String(c.Params))),
                  QString());
        // The items of later pages are added to those in the slot, but a new run starts afresh:
        // "1" follows "123" without leftovers.
        EXPECT_EQ(Ids(), QLatin1String(c.Ids)) << c.Params;
    }
    EXPECT_EQ(FRoot.Log->texts(QStringLiteral("W")), QStringList());

    FRoot.Log->clear();
    // The page names itself as the next one. The loop must end by itself here, as no m limits it,
    // and say why in a warning.
    ASSERT_EQ(Run(QStringLiteral("#http_loop_json url={P}/page/self nurl=$JSON_VALUE(1,next)")),
              QString());
    EXPECT_EQ(FRoot.Log->texts(QStringLiteral("W")),
              QStringList{QStringLiteral("#http_loop_json, same address again: ") + Peer->Plain +
                          QStringLiteral("/page/self")});

    // A failed first pass leaves the slot empty.
    FRoot.Log->clear();
    // The earlier runs left items in slot 1, so the zero count shows that they were removed. The
    // request fails because the certificate is not accepted without isc.
    ASSERT_EQ(Run(QStringLiteral("#http_loop_json url={T}/page/1 se=N")), QString());
    EXPECT_EQ(Json().GetParsedJson(1).ChildCount(), 0);
    // Fatal, because first() below needs an entry.
    ASSERT_EQ(FRoot.Log->texts(QStringLiteral("W")).size(), 1);
    EXPECT_TRUE(FRoot.Log->texts(QStringLiteral("W"))
                    .first()
                    .startsWith(QStringLiteral("#http_loop_json, request failed: ")));
}

TEST_F(WebModuleTest, HeadersStayWithTheirOrigin)
{
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/redirect f_X-Token=secret response=r")),
              QString());
    // The path shows that the redirect was followed, so the header is missing because it was
    // withheld and not because the request ended early.
    EXPECT_EQ(Echo().value(QStringLiteral("path")).toString(), QStringLiteral("/echo"));
    EXPECT_FALSE(EchoHeaders().contains(QStringLiteral("X-Token")));
    // The counterpart: the same header sent straight to /echo does arrive, which rules out that it
    // is dropped in general.
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/echo f_X-Token=secret response=r")),
              QString());
    EXPECT_EQ(EchoHeaders().value(QStringLiteral("X-Token")).toString(), QStringLiteral("secret"));
}

TEST_F(WebModuleTest, RedirectsThatAreRefused)
{
    struct Case {
        const char *Line, *Error;
    };
    // The second row needs isc=Y, otherwise it would fail on the certificate before any redirect
    // is seen. The first goes round in circles until the limit on redirects ends it.
    const Case cases[] = {
        {"#http_request url={P}/loop se=N response=r status=s", "too many redirects: "},
        {"#http_request url={T}/down isc=Y se=N response=r status=s",
         "redirect from https to http refused: "},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(Run(QLatin1String(c.Line)), QString());
        // A refused redirect counts as a failed transfer: the reason is in r and the status is
        // empty. Only the start is compared, up to the colon.
        EXPECT_TRUE(Var(QStringLiteral("r")).startsWith(QLatin1String(c.Error)))
            << Var(QStringLiteral("r")).toStdString();
        EXPECT_EQ(Var(QStringLiteral("s")), QString());
    }
}

TEST_F(WebModuleTest, NextPageOnAnotherOriginGetsNoHeaders)
{
    ASSERT_EQ(Run(QStringLiteral("#http_loop_json url={P}/page/1?other f_X-Token=t "
                                 "nurl=$JSON_VALUE(1,next)")),
              QString());
    // The loop goes on without the headers instead of stopping, and the warning says so once for
    // the host.
    EXPECT_EQ(FRoot.Log->texts(QStringLiteral("W")),
              QStringList{QStringLiteral("#http_loop_json, headers not sent to 127.0.0.1")});
    QStringList tokens;
    TQelJsonNode *items = Json().GetParsedJson(1).FindNode(u"items", u"/", false);
    for (int i = 0; items && i < items->ChildCount(); ++i) {
        // Declared inside the loop, so an item without a token can't show that of the item before.
        QString token;
        TQelJsonModule::GetNodeValue(items->GetChild(i), QStringLiteral("token"),
                                     QStringLiteral("/"), token);
        tokens << token;
    }
    // The peer notes in each item the token it received: the single item of the first page has it,
    // and the two of the second page, fetched from the other origin, have none.
    EXPECT_EQ(tokens, (QStringList{QStringLiteral("t"), QString(), QString()}));
}

TEST_F(WebModuleTest, ExecHttpAndGetBitmapFromUrl)
{
    QString response;
    // Here an HTTP error status counts as a failure: the function returns false and logs a warning
    // with address and status, whereas #http_request accepts such an answer.
    EXPECT_FALSE(ExecHttp(Peer->Plain + QStringLiteral("/status/500"), QStringLiteral("post"),
                          QStringLiteral("{}"), QStringLiteral("utf8"), false, FRoot.Root.get(),
                          response));
    EXPECT_EQ(FRoot.Log->texts(QStringLiteral("W")).last(),
              QStringLiteral("Exception in ExecHttp (") + Peer->Plain +
                  QStringLiteral("/status/500): 500 Internal Server Error"));
    EXPECT_TRUE(ExecHttp(Peer->Plain + QStringLiteral("/status/200"), QStringLiteral("get"),
                         QString(), QStringLiteral("utf8"), false, FRoot.Root.get(), response));

    QImage image;
    EXPECT_TRUE(
        GetBitmapFromUrl(Peer->Plain + QStringLiteral("/png"), false, image, FRoot.Root.get()));
    EXPECT_EQ(image.size(), QSize(2, 2));
    // Bytes that are no picture: refused by the picture loader, the picture
    // stays.
    const QString text = Peer->Plain + QStringLiteral("/status/200");
    EXPECT_FALSE(GetBitmapFromUrl(text, false, image, FRoot.Root.get()));
    EXPECT_EQ(FRoot.Log->texts(QStringLiteral("W")).last(),
              QStringLiteral("Exception in GetBitmapFromUrl (") + text +
                  QStringLiteral("): Cannot load the picture ") + text +
                  QStringLiteral(": not a readable picture"));
    // The 2 by 2 picture loaded before is still there, so the output is written only after the
    // bytes have been decoded.
    EXPECT_EQ(image.size(), QSize(2, 2));
    EXPECT_FALSE(
        GetBitmapFromUrl(Peer->Tls + QStringLiteral("/png"), false, image, FRoot.Root.get()));
    EXPECT_TRUE(FRoot.Log->texts(QStringLiteral("W"))
                    .last()
                    .startsWith(QStringLiteral("Exception in GetBitmapFromUrl (")));
}

TEST_F(WebModuleTest, RequestWindowTextMasksCredentials)
{
    // The shell has to exist before the request runs, since the module finds it through the
    // service it registers.
    TWebShell shell;
    shell.Checked[int(TQelDebugKind::dkRequest)] = true;
    const QString host = Peer->Plain.mid(7);
    ASSERT_EQ(
        Run(QStringLiteral("#http_request url=http://anna:geheim@%1/echo y=post to=7 "
                           "cy=text/plain acc=application/json f_Authorization=\"Bearer abc\" "
                           "f_Proxy-Authorization=xyz f_X-A=1 request=\"line 1\" response=r")
                .arg(host)),
        QString());
    ASSERT_EQ(shell.Windows.size(), 1);
    // In the address only the password is masked. A credential header keeps its scheme word, as in
    // "Bearer ****", but a value without one is masked whole. Other headers are shown as sent, and
    // a line of 51 dashes separates them from the body.
    EXPECT_EQ(shell.Windows.at(0),
              QStringLiteral("Debug Request\nURL: http://anna:****@%1/echo\nTimeOut: 7\n"
                             "Method: POST\nContentType: text/plain\nAccept: application/json\n"
                             "Authorization=Bearer ****\nProxy-Authorization=****\nX-A=1\n")
                      .arg(host) +
                  QString(51, u'-') + QStringLiteral("\nline 1"));
    // The request itself carries the real values.
    EXPECT_EQ(EchoHeaders().value(QStringLiteral("Authorization")).toString(),
              QStringLiteral("Bearer abc"));

    // A GET shows no body, whatever the line's request says.
    shell.Windows.clear();
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/echo request=abc response=r")), QString());
    // Nothing follows the dashes, so the window agrees with what is really sent.
    EXPECT_TRUE(shell.Windows.at(0).endsWith(QString(51, u'-') + u'\n'));
}

TEST_F(WebModuleTest, SkippedExchangesSetNothing)
{
    TWebShell shell;
    shell.Checked[int(TQelDebugKind::dkRequest)] = true;
    // The one answer means "Skip Execution". The script line still succeeds, and the variables
    // keep their empty state.
    shell.Answers = {false};
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/echo response=r status=s")), QString());
    EXPECT_EQ(Var(QStringLiteral("r")), QString());
    EXPECT_EQ(Var(QStringLiteral("s")), QString());

    // Skipping the answer sets nothing either, though the request went out.
    shell.Checked[int(TQelDebugKind::dkRequest)] = false;
    // Only the response box is ticked now, so the skip applies to an answer that has already
    // arrived.
    shell.Checked[int(TQelDebugKind::dkResponse)] = true;
    shell.Answers = {false};
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/echo response=r status=s")), QString());
    EXPECT_EQ(Var(QStringLiteral("s")), QString());

    // In the loop the skipped request comes again; each pass counts.
    shell.Checked[int(TQelDebugKind::dkRequest)] = true;
    shell.Checked[int(TQelDebugKind::dkResponse)] = false;
    shell.Windows.clear();
    // The first pass is skipped, and the second asks again for the same address and executes. That
    // makes two windows, and with no nurl the loop ends there although m allows five passes.
    shell.Answers = {false, true};
    ASSERT_EQ(Run(QStringLiteral("#http_loop_json url={P}/page/2 m=5")), QString());
    EXPECT_EQ(shell.Windows.size(), 2);
    EXPECT_EQ(Ids(), QStringLiteral("23"));
    shell.Windows.clear();
    // Both passes are skipped and m=2 ends the loop. If a skipped pass didn't count, a third
    // window would appear and, with the answers used up, execute.
    shell.Answers = {false, false};
    ASSERT_EQ(Run(QStringLiteral("#http_loop_json url={P}/page/1 m=2")), QString());
    EXPECT_EQ(shell.Windows.size(), 2);
    // Compare this with a failed first pass, which empties the slot: a run whose requests were all
    // skipped leaves it alone.
    EXPECT_EQ(Ids(), QStringLiteral("23")); // the slot as the last run left it
}

TEST_F(WebModuleTest, ResponseWindowFormsAndBoxStates)
{
    TWebShell shell;
    shell.Checked[int(TQelDebugKind::dkResponse)] = true;
    // Two requests in a row show both forms of the window: the first starts a new text, the second
    // is appended, which the shell records as " +".
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/page/2 response=r")), QString());
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/status/200 response=r")), QString());
    ASSERT_EQ(shell.Windows.size(), 2);
    EXPECT_TRUE(shell.Windows.at(0).startsWith(QStringLiteral("Debug Response\n{")));
    // A JSON answer is indented for display, hence a line starting with two blanks, while the
    // plain text of the second window is shown unchanged.
    EXPECT_TRUE(shell.Windows.at(0).contains(u'\n' + QStringLiteral("  ")));
    EXPECT_EQ(shell.Windows.at(1), QStringLiteral("Debug Response +\nstatus body"));

    // Unticking the window's box unticks the main window's.
    shell.Untick = true;
    ASSERT_EQ(Run(QStringLiteral("#http_request url={P}/status/200 response=r")), QString());
    // The module has to pass the window's state on through SetDebugChecked; the shell's
    // ConfirmWebText does not change Checked itself.
    EXPECT_FALSE(shell.Checked[int(TQelDebugKind::dkResponse)]);
    // Unticking only turns off later windows. The answer was still accepted, so r is set.
    EXPECT_EQ(Var(QStringLiteral("r")), QStringLiteral("status body"));
}

TEST_F(WebModuleTest, FailedRequestsShowTheirError)
{
    TWebShell shell;
    // Without se the error goes to the message box as well as to r, and both must have the same
    // text.
    ASSERT_EQ(Run(QStringLiteral("#http_request url={T}/status/200 response=r")), QString());
    ASSERT_EQ(shell.Messages.size(), 1);
    EXPECT_EQ(shell.Messages.at(0), Var(QStringLiteral("r")));
    ASSERT_EQ(Run(QStringLiteral("#http_request url={T}/status/200 se=N response=r")), QString());
    ASSERT_EQ(Run(QStringLiteral("#http_loop_json url={T}/page/1")), QString());
    // One message from the first request, none from the one with se=N, and one from the loop,
    // which shows its errors too.
    EXPECT_EQ(shell.Messages.size(), 2);
}

// The address and body go to the clipboard for administrators only, and
// also when the request fails.
class TMemoryClipboard : public TQelClipboardService {
public:
    QString Text() const override { return FText; }
    void SetText(const QString &AText) override { FText = AText; }

private:
    // Held in memory, so the test neither needs nor changes the clipboard of the desktop.
    QString FText;
};

// Admin is read at each query, so a test can change the right while the object stays registered.
// It starts as an ordinary user without groups.
class TRights : public IQelUserRights {
public:
    bool RightIsAdmin() const override { return Admin; }
    QStringList UserGroups() const override { return {}; }
    bool Admin = false;
};

TEST_F(WebModuleTest, ExecHttpClipboardIsForAdministratorsOnly)
{
    // The clipboard takes over the service through the unique pointer, and it is shared by the
    // whole program, so the test has to undo this at its end.
    QelClipboard().SetService(std::make_unique<TMemoryClipboard>());
    // A known content, so that an unwanted write would be noticed.
    QelClipboard().SetAsText(QStringLiteral("mine"));
    TRights rights;
    TQelServiceRegistration<IQelUserRights> registration(QelUserRightsSlot, rights);
    // The TLS address without an accepted certificate makes both calls fail, which covers the
    // failing case along with the rights.
    const QString url = Peer->Tls + QStringLiteral("/echo");
    QString response;
    EXPECT_FALSE(ExecHttp(url, QStringLiteral("post"), QStringLiteral("{}"), QStringLiteral("utf8"),
                          false, FRoot.Root.get(), response));
    EXPECT_EQ(QelClipboard().AsText(), QStringLiteral("mine"));
    rights.Admin = true;
    EXPECT_FALSE(ExecHttp(url, QStringLiteral("post"), QStringLiteral("{}"), QStringLiteral("utf8"),
                          false, FRoot.Root.get(), response));
    // Same call, same failure, but now the address and the body are there, separated by a line
    // break. The copy therefore doesn't depend on success.
    EXPECT_EQ(QelClipboard().AsText(), url + QStringLiteral("\r\n{}"));
    // Removes the memory clipboard again for the tests that follow. The checks above are EXPECTs,
    // which don't leave the test early, so this line is reached even when one of them fails.
    QelClipboard().SetService(nullptr);
}

} // namespace

namespace {

// "#pic_seg q=http": only a 2xx answer that is a picture shows; anything
// else warns and leaves the picture empty; an endless body ends at the
// picture loader's limit; the certificate is checked unless "isc".
TEST_F(WebModuleTest, PictureSegmentFromAnAddress)
{
    QelRegisterPicBody();
    // Building a form takes the right to it: an administrator has every right.
    TRights rights;
    rights.Admin = true;
    TQelServiceRegistration<IQelUserRights> registration(QelUserRightsSlot, rights);
    // The form's widgets live on the panel until the root goes, after the
    // test: the panel stays for the program's life.
    static QWidget *panel = new QWidget;
    panel->resize(800, 600);
    panel->show();
    // The panel must be set before #frm runs, as the form is built on it.
    FRoot.Root->SetParentPanel(panel);
    // Lays the levels that a picture segment needs: form, page, primary division and category. The
    // cases below then add their segments to this one category.
    ASSERT_EQ(Run(QStringLiteral("#frm y=page\n#page\n#page_prim\n#page_cat c=Photos")), "");
    auto &frm = dynamic_cast<TQelFrmModule &>(*FRoot.Root->GetModule(QStringLiteral("frm")));
    struct TCase {
        const char *Line;
        QSize Size;          // of the picture shown; empty: none
        // The rows cover an error status, a readable answer that is no picture, a success without
        // a body, a body beyond 128 MiB (134217728 bytes), and the certificate check with and
        // without isc.
        const char *Warning; // the start of the last warning; "" for none
    } cases[] = {
        {"#pic_seg q=http url={P}/png", QSize(2, 2), ""},
        {"#pic_seg q=https url={P}/html/404", QSize(),
         "Exception in GetBitmapFromUrl ({P}/html/404): 404"},
        {"#pic_seg q=http url={P}/html/200", QSize(),
         "Exception in GetBitmapFromUrl ({P}/html/200): Cannot load the picture"},
        {"#pic_seg q=http url={P}/status/204", QSize(),
         "Exception in GetBitmapFromUrl ({P}/status/204): empty answer"},
        {"#pic_seg q=http url={P}/endless", QSize(),
         "Exception in GetBitmapFromUrl ({P}/endless): HTTP answer larger than 134217728 bytes: "
         "{P}/endless"},
        {"#pic_seg q=http url={T}/png", QSize(), "Exception in GetBitmapFromUrl ({T}/png): "},
        {"#pic_seg q=http url={T}/png isc=Y", QSize(2, 2), ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Line);
        // The log is not cleared between cases, so new warnings are measured against the count
        // before the run.
        const qsizetype warnings = FRoot.Log->texts(QStringLiteral("W")).size();
        ASSERT_EQ(Run(QString::fromUtf8(c.Line)), "");
        // Each case appends a segment, so its picture is in the last one. The pointers are fetched
        // again each time rather than kept across a run that changes the page.
        TQelPageSegments *segments =
            frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments();
        auto *pic = dynamic_cast<TQelPic *>(segments->Items(segments->Count() - 1)->Pic());
        // Fatal, because a segment body of another type would give a null pointer that the next
        // line uses.
        ASSERT_NE(pic, nullptr);
        // A default QSize is invalid, with -1 for both sides, while an empty picture reports 0 by
        // 0. The mapping lets the table leave the size out.
        EXPECT_EQ(pic->Picture().size(), c.Size.isValid() ? c.Size : QSize(0, 0));
        const QStringList w = FRoot.Log->texts(QStringLiteral("W"));
        QString expected = QString::fromUtf8(c.Warning);
        // The expected text names the address, so it needs the same replacement that Run applies
        // to the script.
        expected.replace(QStringLiteral("{P}"), Peer->Plain)
            .replace(QStringLiteral("{T}"), Peer->Tls);
        if (expected.isEmpty()) {
            EXPECT_EQ(w.size(), warnings);
        } else {
            // Exactly one new warning per failed picture. Being fatal, it also makes sure that
            // last() below is the warning of this case.
            ASSERT_EQ(w.size(), warnings + 1);
            EXPECT_TRUE(w.last().startsWith(expected)) << w.last().toStdString();
        }
    }
}

} // namespace
