// This file contains the fixture of the document-server tests: a scratch
// database with the document server's tables (BaseAttributes in the main
// database, dbo.Attribute and dbo.Vector in the schema dbo: a schema on
// PostgreSQL, a database on MariaDB, an attached file on SQLite), the
// connection "wd" to it, the loopback HTTP peer as the document server
// ([qm_wd] BaseUrl, plain HTTP allowed), a document root with one file, a
// desktop service that records what would be opened and a root "I1".
//
// The dbo database of MariaDB belongs to the whole server: every test
// keys its rows by a document id of its own (FDoc).
#pragma once

#include "uHttpPeer.h"
#include "uOsStuff.h"
#include "uQslTestSupport.h"
#include "uScratchDbTest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <optional>

namespace qmtest {

class TRecordingDesktop : public IQelDesktopService {
public:
    bool Run(const TShellOpenPlan &APlan) override
    {
        Opened << APlan.Url;
        return true;
    }
    QStringList Opened;
};

class WdTest : public qeltest::ScratchDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Run(const QString &ACode) { return FQsl->run(ACode); }
    // The answer of the peer's next document-server requests.
    void SetCase(const QString &ACase) const;
    // The requests the peer got since the last call.
    QJsonArray Requests() const;
    // The body of the one request of Requests, parsed; fails the test when
    // there was not exactly one or it is no JSON.
    QJsonObject OnlyBody(QByteArray *ARaw = nullptr) const;
    // An attribute value row of the list attribute AName of FDoc.
    void AddValue(const QString &AName, const QString &AText, std::optional<int> ANumber) const;
    // Log lines of one type.
    QStringList Logged(const QString &AType) const { return FQsl->Log->texts(AType); }

    std::unique_ptr<qeltest::HttpPeer> FPeer;
    std::unique_ptr<qeltest::QslRoot> FQsl;
    qint64 FDoc = 0;  // the document of version FVersion
    QString FVersion; // a version with a row in BaseAttributes
    QString FStore;   // the document root
    TRecordingDesktop FDesktop;
    std::optional<TQelServiceRegistration<IQelDesktopService>> FDesktopReg;
    QString FIniText; // the settings file's text

private:
    void CreateTables();
};

} // namespace qmtest
