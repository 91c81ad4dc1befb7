// The value-list scripts of tests/qsl/frm that load from a database run
// through qslrun on PostgreSQL and MariaDB as well: each script's own
// fixture fills a scratch database on the test server, a settings file made
// from the test command's variables connects to it, and the output must
// equal the script's .out, as on SQLite.  So the field texts that differ by
// driver (dates with minutes or seconds, hundredths, NULL) come out alike,
// a statement of three records loads its first, and refused names and
// missing fields end the command with the same messages.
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

class ValueListsOnServers : public ScratchDbTest {
protected:
    static QString Folder() { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/frm"; }
    // Fills the scratch database from the script's fixture; MariaDB's
    // "timestamp" columns would fill themselves, so they are "datetime".
    void Fixture(const QString &AName)
    {
        QString sql = ReadText(Folder() + "/" + AName + ".sql");
        if (FBackend == Backend::MariaDb)
            sql.replace(" timestamp", " datetime");
        Exec({"drop table if exists person"});
        Exec(sqlStatements(sql));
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
QEL_ON_BACKENDS(ValueListsOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(ValueListsOnServers, TheScriptsGiveTheirOutput)
{
    for (const char *name : {"vl_data_table", "vl_data_sql", "vl_data_missing_field",
                             "vl_data_table_name_refused", "vl_data_key_refused"}) {
        SCOPED_TRACE(name);
        Fixture(name);
        EXPECT_EQ(Run(name).toStdString(), ReadText(Folder() + "/" + name + ".out").toStdString());
    }
}

} // namespace
