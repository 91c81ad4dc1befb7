// The save scripts of tests/qsl/frm, and the diagram's statement scripts,
// run through qslrun on PostgreSQL and MariaDB as well: the folder's
// fixture fills a scratch database on the test server, a settings file
// made from the test command's variables connects to it, and the output
// must equal the script's .out, as on SQLite.  So amounts, dates and the
// change columns are bound typed on every server, and rows affected count
// the rows an update matched.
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

class SaveOnServers : public ScratchDbTest {
protected:
    // Fills the scratch database from the folder's fixture; MariaDB's
    // "timestamp" columns would fill themselves, so they are "datetime".
    void Fixture()
    {
        QString sql = ReadText(Folder() + "/fixture.sql");
        if (FBackend == Backend::MariaDb)
            sql.replace(" timestamp", " datetime");
        Exec(sqlStatements(sql));
    }
    static QString Folder() { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/frm"; }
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
QEL_ON_BACKENDS(SaveOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(SaveOnServers, TheScriptsGiveTheirOutput)
{
    // Scripts whose output holds no SQLite message.
    for (const char *name :
         {"save_rows", "save_tables", "save_keys", "dia_data_sql", "dia_data_missing_field"}) {
        SCOPED_TRACE(name);
        Exec({"drop table if exists person", "drop table if exists city",
              "drop table if exists price"});
        Fixture();
        EXPECT_EQ(Run(name).toStdString(), ReadText(Folder() + "/" + name + ".out").toStdString());
    }
}

} // namespace
