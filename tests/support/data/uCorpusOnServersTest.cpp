/*
 * Runs a corpus script in a separate qslrun process against the fixture's scratch database and
 * compares the printed text with a stored one. The test and that process share the database and a
 * generated settings file, so LoadFixture has to run before the script reads its tables.
 */
#include "uCorpusOnServersTest.h"

#include <QFile>
#include <QProcess>

namespace qeltest {

QString readCorpusText(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString CorpusOnServersTest::FolderText(const QString &AFile) const
{
    return readCorpusText(Folder() + "/" + AFile);
}

void CorpusOnServersTest::LoadFixture(const QString &AFile) const
{
    QString sql = FolderText(AFile);
    // The leading blank limits the match to a separate word: "created timestamp" becomes "created
    // datetime", while a column named "my_timestamp" keeps its name.
    if (FBackend == Backend::MariaDb)
        sql.replace(" timestamp", " datetime");
    Exec(sqlStatements(sql));
}

QString CorpusOnServersTest::RunScript(const QString &AName) const
{
    const QString ini = WriteIni("[DB]\ncount=1\ndefault=1\ndb_1=qsl\n" + SectionText("qsl"));
    // simplified() turns line breaks into single blanks, so the arguments may span lines, but no
    // argument can contain a blank. An unreadable file gives no arguments.
    QStringList args = FolderText(AName + ".args").simplified().split(u' ', Qt::SkipEmptyParts);
    args << "--ini" << ini << Folder() + "/" + AName + ".qsl";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", path("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(FDir->path());
    process.start(Qslrun(), args);
    EXPECT_TRUE(process.waitForFinished(60000)) << AName.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

void CorpusOnServersTest::ExpectOutput(const QString &AName) const
{
    EXPECT_EQ(RunScript(AName).toStdString(), FolderText(AName + ".out").toStdString());
}

} // namespace qeltest
