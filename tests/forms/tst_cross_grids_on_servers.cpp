// The cross-grid scripts of tests/qsl/frm run through qslrun on PostgreSQL
// and MariaDB as well: each script's own fixture fills a scratch database on
// the test server, a settings file made from the test command's variables
// connects to it, and the output must equal the script's .out, as on
// SQLite.  So month keys made from dates by the same statement, numeric
// amounts and NULL row, column and group keys fill the same cells.
#include "uScratchDbTest.h"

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

class CrossGridsOnServers : public ScratchDbTest {
protected:
    static QString Folder() { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/frm"; }
    void Fixture(const QString &AName)
    {
        Exec({"drop table if exists month_list", "drop table if exists sales",
              "drop table if exists periods", "drop table if exists qsales"});
        Exec(sqlStatements(ReadText(Folder() + "/" + AName + ".sql")));
    }
    // qslrun's output for the script on the scratch database.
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
QEL_ON_BACKENDS(CrossGridsOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(CrossGridsOnServers, TheScriptsGiveTheirOutput)
{
    for (const char *name : {"xgrd_data", "xxgrd_data"}) {
        SCOPED_TRACE(name);
        Fixture(name);
        EXPECT_EQ(Run(name).toStdString(), ReadText(Folder() + "/" + name + ".out").toStdString());
    }
}

} // namespace
