// This file contains the fixture of the document-server tests (see uWdTest.h).
#include "uWdTest.h"

#include "dmMain.h"
#include "uQelCrypt.h"
#include "uQelHttpClient.h"
#include "uQelQmData.h"
#include "uQelDataServices.h"
#include "uTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

using namespace qeltest;

namespace qmtest {

namespace {

QString PeerGet(const QString &AUrl)
{
    TQelHttpClient client;
    TQelHttpRequest request;
    request.Url = AUrl;
    const TQelHttpAnswer answer = client.Perform(request);
    // A failed request marks the test as failed but does not end it, so the callers go on with
    // whatever body there is.
    EXPECT_TRUE(answer.Ok) << answer.Error.toStdString();
    return QString::fromUtf8(answer.Body);
}

} // namespace

void WdTest::SetUp()
{
    ScratchDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // The peer starts first because its address goes into the settings, which in turn must be
    // written before the data module reads them.
    FPeer = std::make_unique<HttpPeer>(false);
    ASSERT_FALSE(FPeer->Plain.isEmpty()) << "the HTTP peer did not start";
    // On MariaDB the database dbo is shared by the whole server, so a random document number from
    // 100000 to 1000099999 keeps the rows of different tests apart. The version is always seven
    // higher, so mixing up the two numbers shows.
    FDoc = 100000 + qint64(QRandomGenerator::global()->bounded(1000000000));
    FVersion = QString::number(FDoc + 7);
    FStore = FDir->path() + "/store";
    ASSERT_TRUE(QDir().mkpath(FStore + "/akten/2024"));
    QFile pdf(FStore + "/akten/2024/brief.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    Exec({"create table BaseAttributes (dwDocId bigint, dwVersionID bigint)",
          "insert into BaseAttributes values (" + QString::number(FDoc) + ", " + FVersion + ")"});
    // BaseUrl leads to the peer, so the requests can be read back with Requests, and DocumentRoot
    // is the folder that holds akten/2024/brief.pdf.
    FIniText = "[DB]\ncount=1\ndefault=1\ndb_1=testdb\n" + SectionText("testdb", "QG=303") +
               "[qm_wd]\nBaseUrl=" + FPeer->Plain +
               "/wd/\nUser=wdsvc\nPassword=" + QelEncrypt(123, "s3cret") +
               "\nDocumentRoot=" + FStore + "\nAllowPlainHttp=Y\n";
    const QString ini = WriteIni(FIniText);
    QelShellServices().SetLoginValues(1, QString(), QString());
    FDm = NewDataMain(ini);
    FDm->InitWithoutLogin(); // reads [qm_wd] (the customer data module's start-up)
    // The connection "wd" goes to the same scratch database under a second name. CreateTables uses
    // it, so it has to be made before.
    FDm->DbAdditionalConnect("wd", "testdb");
    CreateTables();
    FDesktopReg.emplace(QelDesktopServiceSlot, FDesktop);
    FQsl = std::make_unique<QslRoot>();
}

void WdTest::TearDown()
{
    // FDm is null when SetUp was skipped or stopped early. Only MariaDB needs the cleaning:
    // elsewhere dbo is a file in the test's folder or a schema created for the test, while here
    // the rows would stay on the server.
    if (FDm && FBackend == Backend::MariaDb)
        Exec({"delete from dbo.Vector where dwDocId = " + QString::number(FDoc)});
    // Taken down in the reverse order of SetUp, so the interpreter is gone before the desktop
    // registration and the peer.
    FQsl.reset();
    FDesktopReg.reset();
    FPeer.reset();
    ScratchDbTest::TearDown();
}

void WdTest::CreateTables()
{
    // These statements serve PostgreSQL and MariaDB. SQLite needs its own without the prefix,
    // since inside the file the tables belong to no dbo; that name only comes with the attaching.
    const QStringList tables{
        "create table if not exists dbo.Attribute (dwAttrID bigint primary key, "
        "szAttrName varchar(100))",
        "create table if not exists dbo.Vector (dwDocId bigint, dwAttrID bigint, "
        "szValue varchar(200) null, dwValue bigint null)"};
    switch (FBackend) {
    case Backend::Sqlite: {
        const QString file = createSqliteFile(FDir->path(), "dbo.sqlite");
        execSqlite(file, {"create table Attribute (dwAttrID bigint primary key, szAttrName "
                          "varchar(100))",
                          "create table Vector (dwDocId bigint, dwAttrID bigint, szValue "
                          "varchar(200) null, dwValue bigint null)"});
        // Attaching holds for one connection, so the file is attached to "wd" and again to the
        // default connection, through which AddValue writes.
        QSqlQuery attach(QelQmConnection("wd").Database());
        ASSERT_TRUE(attach.exec("attach database '" + file + "' as dbo"))
            << attach.lastError().text().toStdString();
        QSqlQuery attachDefault(FDm->DefaultCon()->Database());
        ASSERT_TRUE(attachDefault.exec("attach database '" + file + "' as dbo"));
        break;
    }
    case Backend::Postgres:
        Exec(QStringList{"create schema dbo"} + tables);
        break;
    case Backend::MariaDb:
        Exec(QStringList{"create database if not exists dbo"} + tables);
        break;
    }
}

// The attribute ids of a document lie in the ten numbers from FDoc * 10, for document 100000 from
// 1000000 to 1000009, so two documents never share one. The name is hashed in lower case, which
// gives "Name" and "NAME" the same id.
void WdTest::AddValue(const QString &AName, const QString &AText, std::optional<int> ANumber) const
{
    // One attribute row per name and document.
    const QString id = QString::number(FDoc * 10 + (qHash(AName.toLower()) % 10));
    QSqlQuery q(FDm->DefaultCon()->Database());
    // A name used again for this document finds its attribute row and adds only another value, as
    // the id is the primary key.
    q.exec("select count(*) from dbo.Attribute where dwAttrID = " + id);
    if (q.next() && q.value(0).toInt() == 0) {
        EXPECT_TRUE(q.exec("insert into dbo.Attribute values (" + id + ", '" + AName + "')"))
            << q.lastError().text().toStdString();
    }
    // A null QString is stored as SQL NULL, while an empty one that is not null is stored as an
    // empty text.
    const QString text = AText.isNull() ? "null" : "'" + AText + "'";
    const QString number = ANumber ? QString::number(*ANumber) : "null";
    EXPECT_TRUE(q.exec("insert into dbo.Vector values (" + QString::number(FDoc) + ", " + id +
                       ", " + text + ", " + number + ")"))
        << q.lastError().text().toStdString();
}

void WdTest::SetCase(const QString &ACase) const
{
    PeerGet(FPeer->Plain + "/wdcase/" + ACase);
}

QJsonArray WdTest::Requests() const
{
    // An answer that is not a JSON array gives an empty array, which looks the same as no
    // requests.
    return QJsonDocument::fromJson(PeerGet(FPeer->Plain + "/wdlog").toUtf8()).array();
}

QJsonObject WdTest::OnlyBody(QByteArray *ARaw) const
{
    const QJsonArray requests = Requests();
    // With several requests the test fails but the first one is still decoded. With none an empty
    // object is returned and ARaw stays untouched.
    EXPECT_EQ(requests.size(), 1) << QJsonDocument(requests).toJson().toStdString();
    if (requests.isEmpty())
        return {};
    // The log carries the bodies in hex, so the exact bytes survive the JSON around them: "7b7d"
    // is the body {}.
    const QByteArray raw =
        QByteArray::fromHex(requests.first().toObject().value("body").toString().toLatin1());
    if (ARaw)
        *ARaw = raw;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(raw, &error);
    // A body that is not valid JSON fails the test with its text in the message, and the object
    // returned is then empty.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << raw.toStdString();
    return doc.object();
}

} // namespace qmtest
