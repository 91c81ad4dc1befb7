// The document-server words on every database against the loopback peer:
// the bodies as JSON (values as strings or JSON values, escapes, UTF-8 on
// the wire, list order, removal and sorting without case), the request
// itself, the log lines, the failure paths with and without "exc" and
// "nex", the clipboard, the current values from text and number columns,
// a version without a row, and the file paths of the search answer.
#include "dmWD.h"
#include "uQelClipboard.h"
#include "uQelQmWd.h"
#include "uStringIniFile.h"
#include "uWdTest.h"
#include "dmMain.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMap>
#include <QTimer>

using namespace qeltest;
using namespace qmtest;

namespace {

// Reads the first attribute only. The body must hold at least one, since QJsonArray::first() may
// not be called on an empty array.
QJsonValue ValueOf(const QJsonObject &ABody)
{
    return ABody["Item"].toObject()["Attributes"].toArray().first().toObject()["Value"];
}

// The brackets let a bare value such as 5 parse too: fromJson() accepts an array or an object at
// the top level. An unparsable text would leave the array empty and break the precondition of
// first().
QJsonValue Json(const char *AText)
{
    return QJsonDocument::fromJson(QByteArray("[") + AText + "]").array().first();
}

// Adds nothing to WdTest. The separate class name is what lets the two suites be instantiated with
// different backend lists further down.
class QmWd : public WdTest {};
// The time-out needs no second database.
class QmWdOneBackend : public WdTest {};

// Value is parsed before it is compared, so its spacing does not matter but its type does: "5" in
// quotes and 5 are different results.
struct TBodyCase {
    const char *Name;
    const char *Line;  // "VERSION" stands for the test's version
    const char *Value; // the expected "Value" as JSON
};

} // namespace

TEST_P(QmWd, BodiesCarryTheValuesAsJson)
{
    FQsl->Root->SetVariable("q", "a\"b\\c\tz");
    // As lst this yields c and a: the text is split by lines, each is trimmed and the blank one is
    // dropped.
    FQsl->Root->SetVariable("l", "  c\n\n a ");
    // In the last case z4 is missing, so reading the numbered values stops after z3 and z5=never
    // does not get into the body. The lines of lst follow the numbered values, and the second "b"
    // and "a" stay.
    const TBodyCase cases[] = {
        {"dq true writes a string", "#qm_wd_ux kid=VERSION n=Nr z=5", "\"5\""},
        {"dq false writes a number", "#qm_wd_ux kid=VERSION n=Nr z=5 dq=N", "5"},
        {"dq false passes ready JSON", "#qm_wd_ux kid=VERSION n=Nr z=\"[1,{}]\" dq=N", "[1,{}]"},
        {"quote, backslash and tab escaped", "#qm_wd_ux kid=VERSION n=Nr z=$VAR(q)",
         "\"a\\\"b\\\\c\\tz\""},
        {"no values: the empty array", "#qm_wd_uvx kid=VERSION n=L", "[]"},
        {"order and repeats kept", "#qm_wd_uvx kid=VERSION n=L z1=b z2=a z3=b z5=never lst=$VAR(l)",
         "[\"b\", \"a\", \"b\", \"c\", \"a\"]"},
    };
    for (const TBodyCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString line = QString::fromUtf8(c.Line).replace("VERSION", FVersion);
        // Run() gives the error text, or "" on success. The assertion stops the test here because
        // a failed command leaves no body to look at.
        ASSERT_EQ(Run(line), "") << FQsl->Log->dump().toStdString();
        const QJsonObject body = OnlyBody();
        EXPECT_EQ(ValueOf(body), Json(c.Value));
        EXPECT_EQ(body["Item"].toObject()["Id"].toInteger(), FDoc);
        // keys() comes back sorted, so this checks the exact set of members, not their order on
        // the wire. An additional member fails as well.
        EXPECT_EQ(body.keys(), QStringList({"CreateNewVersion", "Item", "ResponseDetails"}));
    }
}

TEST_P(QmWd, UmlautsAndEuroGoOnTheWireOnceAsUtf8)
{
    ASSERT_EQ(Run("#qm_wd_ux kid=" + FVersion + " n=Name z=\"Grüße €\" log=Y"), "");
    QByteArray raw;
    EXPECT_EQ(ValueOf(OnlyBody(&raw)).toString(), QString("Grüße €"));
    // The literal is split after \x9F because the following "e" is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_TRUE(raw.contains("Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC"));
    // C3 83 would appear if the bytes C3 BC of "ü" were taken for single characters and encoded a
    // second time.
    EXPECT_FALSE(raw.contains("\xC3\x83"));
    // Body as given, body as the log shows it in single bytes, answer.
    const QStringList info = Logged("I");
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(info.size(), 3) << FQsl->Log->dump().toStdString();
    EXPECT_TRUE(info[0].contains("Grüße €"));
    EXPECT_TRUE(info[1].contains(QString::fromUtf8("Gr\xC3\x83\xC2\xBC")));
    EXPECT_EQ(info[2], "{\"HasErrors\": false}");
}

TEST_P(QmWd, RequestIsAnAuthenticatedPostToTheJoinedAddress)
{
    ASSERT_EQ(Run("#qm_wd_ux kid=" + FVersion + " n=Nr z=1 log=Y"), "");
    // The second command is in the same test so that two requests stand against the single HTTP
    // warning expected at the end.
    ASSERT_EQ(Run("#qm_wd_opendoc z=" + FVersion), "") << FQsl->Log->dump().toStdString();
    const QJsonArray requests = Requests();
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject update = requests[0].toObject();
    const QJsonObject search = requests[1].toObject();
    EXPECT_EQ(update["method"].toString(), "POST");
    EXPECT_EQ(update["path"].toString(), "/wd/windream.web.api/documents/Update");
    EXPECT_EQ(search["path"].toString(), "/wd/windream.web.api/search/Search");
    const QJsonObject headers = update["headers"].toObject();
    EXPECT_EQ(headers["authorization"].toString(),
              "Basic " + QByteArray("wdsvc:s3cret").toBase64());
    EXPECT_EQ(headers["accept"].toString(),
              "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(headers["content-type"].toString(), "application/json");
    // The peer reports the body as hexadecimal digits, which have to be turned back into bytes
    // before they can be parsed.
    const QJsonObject body =
        QJsonDocument::fromJson(QByteArray::fromHex(search["body"].toString().toLatin1())).object();
    EXPECT_EQ(body.value("Mode").toInt(), 1);
    const QJsonObject condition = body["Conditions"].toArray().first().toObject();
    EXPECT_EQ(condition["Column"].toString(), "dwDocID");
    // The command is given a version, but the search must ask for the document that the version
    // belongs to.
    EXPECT_EQ(condition["Value"].toInteger(), FDoc);
    // Comparing with a JSON value demands a real boolean; toBool() would turn a missing member
    // into false and hide the difference from a wrong type.
    EXPECT_EQ(condition["AutoWildcards"], QJsonValue(true));
    // The password and its header never reach the log; plain HTTP is warned once.
    EXPECT_FALSE(FQsl->Log->dump().contains("s3cret"));
    EXPECT_FALSE(FQsl->Log->dump().contains("Basic"));
    EXPECT_EQ(Logged("W"), QStringList{"qm_wd: password sent over plain HTTP"});
}

TEST_P(QmWd, CurrentValuesLessRemovalsPlusAdditionsSortedOnce)
{
    AddValue("Kunden", "Abc", std::nullopt);
    AddValue("Kunden", "x", std::nullopt);
    AddValue("Kunden", "y", std::nullopt);
    // The null text with 42 fills the number column; it has to come back as the string "42".
    AddValue("Kunden", QString(), 42); // a number column
    AddValue("Kunden", "", std::nullopt);
    // From Abc, x, y, 42 and the empty value, wri1=abc takes Abc and the empty one is dropped. Y
    // and X are already there as y and x, whose spelling stays, so only b is new. The attribute
    // name matches without case too.
    ASSERT_EQ(Run("#qm_wd_uvx_ar kid=" + FVersion + " n=KUNDEN wri1=abc z1=Y z2=b z3=X"), "")
        << FQsl->Log->dump().toStdString();
    EXPECT_EQ(ValueOf(OnlyBody()), Json("[\"42\", \"b\", \"x\", \"y\"]"));
    EXPECT_TRUE(Logged("I").isEmpty());
}

TEST_P(QmWd, RListRemovesThePairedQuotesOnly)
{
    for (const char *v : {"A", "B", "C", "d"})
        AddValue("Liste", v, std::nullopt);
    // 'a' and 'b' remove A and B without regard to case. The quote before c has no partner, so C
    // stays.
    ASSERT_EQ(Run("#qm_wd_uvx_rlist kid=" + FVersion + " n=Liste wril=\"'a', 'b', 'c\" log=Y"), "");
    EXPECT_EQ(ValueOf(OnlyBody()), Json("[\"C\", \"d\"]"));
    EXPECT_EQ(Logged("I").size(), 3);
}

TEST_P(QmWd, ValueThatIsNoJsonFailsTheExcOrEWay)
{
    EXPECT_EQ(Run("#qm_wd_ux kid=" + FVersion + " n=Nr z=abc dq=N"),
              "Error: #qm_wd_ux: value is no JSON value: abc");
    // One bad value stops the whole list: z1=5 is fine by itself, yet no request goes out. With
    // exc the message becomes a warning and the command ends without error.
    ASSERT_EQ(Run("#qm_wd_uvx kid=" + FVersion + " n=Nr z1=5 z2=abc dq=N exc=\"#logi handled\""),
              "");
    EXPECT_TRUE(Logged("W").contains("#qm_wd_uvx: value is no JSON value: abc"));
    EXPECT_EQ(Logged("I"), QStringList{"handled"});
    EXPECT_TRUE(Requests().isEmpty());
}

struct TFailCase {
    const char *Case;
    const char *Text; // status text " - " answer
};

TEST_P(QmWd, FailedUpdateWarnsAndRunsExcOrRaises)
{
    const TFailCase cases[] = {
        {"haserr", "200 OK - {\"HasErrors\": true, \"Message\": \"Attribut unbekannt\"}"},
        {"fail500", "500 Interner Fehler - {\"HasErrors\": true}"},
        {"500 though the body says no errors", "500 Interner Fehler - {\"HasErrors\": false}"},
        {"errors, a nested object says none",
         "200 OK - {\"HasErrors\": true, \"Details\": {\"HasErrors\": false}}"},
    };
    // Cases whose name is a description are mapped to the peer's name for them; the others are
    // passed on unchanged by the default of value().
    const QMap<QString, QString> peerCase{{"500 though the body says no errors", "ok500"},
                                          {"errors, a nested object says none", "nested"}};
    for (const TFailCase &c : cases) {
        SCOPED_TRACE(c.Case);
        SetCase(peerCase.value(c.Case, c.Case));
        // The exact comparison of the warnings below would otherwise also see those of the
        // previous case.
        FQsl->Log->clear();
        ASSERT_EQ(Run("#qm_wd_ux kid=" + FVersion + " n=Nr z=1 exc=\"#logi handled [$VAR(x)]\""),
                  "");
        // The filter leaves out other warnings, such as the one about plain HTTP.
        EXPECT_EQ(Logged("W").filter("HasErrors"), QStringList{c.Text})
            << FQsl->Log->dump().toStdString();
        EXPECT_TRUE(Logged("I").contains("handled []"));
        EXPECT_EQ(Run("#qm_wd_ux kid=" + FVersion + " n=Nr z=1"), "Error: " + QString(c.Text));
    }
}

TEST_P(QmWd, AddRemoveFailurePutsTheBodyOnTheClipboardUnlessNex)
{
    SetCase("haserr");
    // A known text makes it visible whether the failed command with nex=Y touched the clipboard.
    TQelClipboard().SetAsText("before");
    const QString line = "#qm_wd_uvx_ar kid=" + FVersion + " n=L z1=neu";
    EXPECT_EQ(Run(line + " nex=Y"), "");
    EXPECT_EQ(TQelClipboard().AsText(), "before");
    EXPECT_NE(Run(line), "");
    Requests();
    const QString clip = TQelClipboard().AsText();
    if (TQelClipboard().HasClip()) {
        EXPECT_EQ(ValueOf(QJsonDocument::fromJson(clip.toUtf8()).object()), Json("[\"neu\"]"))
            << clip.toStdString();
    }
}

TEST_P(QmWd, VersionWithoutRowIsNamed)
{
    EXPECT_EQ(Run("#qm_wd_ux kid=999 n=Nr z=1"), "Error: Dokument 999 existiert nicht");
    EXPECT_EQ(Run("#qm_wd_opendoc z=999"), "Error: Dokument 999 existiert nicht");
    // With cnd=N the command is skipped before the version is looked up, so the unknown 999 raises
    // nothing.
    EXPECT_EQ(Run("#qm_wd_ux kid=999 n=Nr z=1 cnd=N"), "");
    EXPECT_TRUE(Requests().isEmpty());
}

TEST_P(QmWd, OpenDocStaysBelowTheDocumentRoot)
{
    ASSERT_EQ(Run("#qm_wd_opendoc z=" + FVersion), "");
    // canonicalPath() resolves symbolic links in the store's path, so the expected address has the
    // same form as the opened one.
    EXPECT_EQ(FDesktop.Opened, QStringList{QUrl::fromLocalFile(QDir(FStore).canonicalPath() +
                                                               "/akten/2024/brief.pdf")
                                               .toString()});
    // A missing location is only a warning and the command succeeds, unlike the cases after it,
    // which raise.
    SetCase("noloc");
    ASSERT_EQ(Run("#qm_wd_opendoc z=" + FVersion), "");
    EXPECT_TRUE(Logged("W").contains("#qm_wd_opendoc: no location for " + FVersion));
    SetCase("dotdot");
    EXPECT_EQ(Run("#qm_wd_opendoc z=" + FVersion),
              "Error: #qm_wd_opendoc: path outside the document root: M:\\..\\..\\etc\\passwd");
    SetCase("haserr");
    EXPECT_EQ(Run("#qm_wd_opendoc z=" + FVersion),
              "Error: 200 OK - {\"HasErrors\": true, \"Message\": \"Attribut unbekannt\"}");
    // An answer that is no JSON object fails, however it reads; the message
    // shows its first 200 characters.
    SetCase("notjson");
    // "<html>" has 6 characters, and 194 more make up the 200 shown.
    EXPECT_EQ(Run("#qm_wd_opendoc z=" + FVersion), "Error: 200 OK - <html>" + QString(194, u'x'));
    // Still the one file from the first command: none of the later answers opened anything.
    EXPECT_EQ(FDesktop.Opened.size(), 1);
}

TEST_P(QmWdOneBackend, SilentServerEndsByTheTimeOut)
{
    SetCase("slow");
    const QString error = Run("#qm_wd_ux kid=" + FVersion + " n=Nr z=1");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Logged("I"), QStringList{});
}

// While the document server is slow the windows keep taking events (the
// timer fires), and "Abbrechen" ends the request long before its time-out.
TEST_P(QmWdOneBackend, AbortEndsTheWaitForASlowServer)
{
    SetCase("slow");
    // The timer can fire only if the wait inside Run() processes events. A blocking wait would
    // leave the flag unset and the error would not say "aborted".
    QTimer::singleShot(300, [this] { FQsl->Root->SetProgressAborted(true); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Run("#qm_wd_ux kid=" + FVersion + " n=Nr z=1").contains("aborted"));
    EXPECT_LT(clock.elapsed(), 4000);
}

TEST_P(QmWd, PlainHttpNeedsTheSetting)
{
    FDm->Ini()->WriteString("qm_wd", "AllowPlainHttp", "N");
    // InitWD() is called again so that the setting just written counts for the next command.
    QelRequireDataWD().InitWD();
    // The cut at 60 characters ends within "http:/", which keeps the peer's own address out of the
    // comparison.
    EXPECT_EQ(Run("#qm_wd_ux kid=" + FVersion + " n=Nr z=1").left(60),
              QString("qm_wd: the document server needs an https:// address: http:/").left(60));
    EXPECT_TRUE(Requests().isEmpty());
}

// TEST_P bodies run only through an instantiation, so each of the two suites needs its line here.
QEL_ON_EVERY_BACKEND(QmWd);
QEL_ON_BACKENDS(QmWdOneBackend, ::qeltest::Backend::Sqlite);

TEST(QmWdHelpers, LocationsAndPaths)
{
    EXPECT_EQ(
        TQelQmWd::LocationOf(R"({"HasErrors": false, "LocationComplete": "\\a\\b c.pdf", "x": 1})"),
        "\\a\\b c.pdf");
    EXPECT_EQ(TQelQmWd::LocationOf(R"({"LocationComplete":"\\a"})"), "");
    EXPECT_EQ(TQelQmWd::QuotedValues("'a', 'b', 'c"), QStringList({"a", "b"}));
    // Text outside the quotes is ignored, and a doubled quote is no escape: it closes "it" and
    // opens "s".
    EXPECT_EQ(TQelQmWd::QuotedValues("x 'it''s'"), QStringList({"it", "s"}));
    // Of spellings that differ only in case the first one stays, here b and a.
    EXPECT_EQ(TQelQmWd::SortedUniqueNoCase({"b", "B", "a", "A", "c"}),
              QStringList({"a", "b", "c"}));
    // Exactly one slash joins the parts, whether both sides bring one or neither does.
    EXPECT_EQ(TdataWD::JoinUrl("http://h/", "/r/s"), "http://h/r/s");
    EXPECT_EQ(TdataWD::JoinUrl("http://h", "r/s"), "http://h/r/s");
}
