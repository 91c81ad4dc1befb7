// The export scripts of tests/qsl/xls whose grids come from the database
// run through qslrun on PostgreSQL and MariaDB as well: the folder's
// fixture fills a scratch database on the test server, and the cells read
// back from the written workbook must equal the script's .out, as on
// SQLite: dates, date-times, amounts, integers and NULLs give the same
// cells on every backend.
#include "uScratchDbTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace qeltest;

namespace {

QString ReadText(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

class PageExportsOnServers : public ScratchDbTest {
protected:
    static QString Folder() { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/xls"; }
    // Fills the scratch database from the folder's fixture; MariaDB's
    // "timestamp" columns would fill themselves, so they are "datetime".
    void Fixture()
    {
        QString sql = ReadText(Folder() + "/fixture.sql");
        if (FBackend == Backend::MariaDb)
            sql.replace(" timestamp", " datetime");
        Exec(sqlStatements(sql));
    }
    // qslrun's output for the script on the scratch database, run in the
    // test's folder (where the workbook is saved).
    QString Run(const QString &AName)
    {
        const QString ini = WriteIni("[DB]\ncount=1\ndefault=1\ndb_1=qsl\n" + SectionText("qsl"));
        QStringList args =
            ReadText(Folder() + "/" + AName + ".args").simplified().split(u' ', Qt::SkipEmptyParts);
        args << "--ini" << ini << Folder() + "/" + AName + ".qsl";
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", path("config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(FDir->path());
        process.start(QStringLiteral(QEL_QSLRUN_PATH), args);
        EXPECT_TRUE(process.waitForFinished(60000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};
QEL_ON_BACKENDS(PageExportsOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(PageExportsOnServers, TheCellsAreThoseOfSqlite)
{
    Fixture();
    for (const char *name : {"export_typed", "export_columns", "export_page"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run(name).toStdString(), ReadText(Folder() + "/" + name + ".out").toStdString());
    }
}

} // namespace
