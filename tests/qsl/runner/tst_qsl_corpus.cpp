// This file contains the runner of the QSL script corpus (tests/qsl, see its
// README.md): every <module>/<name>.qsl found below the corpus folder when
// the program starts becomes one test "qsl.<module>/<name>".  The test runs
// the script through qslrun as a process, in a fresh temporary folder, and
// compares its standard output line for line with <name>.out and its exit
// code with <name>.rc (0 without one).  A <name>.ini runs the script with
// --ini on a SQLite fixture database "qsl.sqlite" beside the settings file:
// the platform tables of the generation its "QG" key names, then the
// statements of <name>.sql (or, without one, of the folder's fixture.sql).
// A <name>.args holds further qslrun options (blank-separated, "--admin").
//
// On a failure the test prints the expected and the actual lines with their
// numbers and saves the actual output under qsl-actual/ in the build folder,
// from where a reviewed output can be copied to the corpus.
#include "uPlatformTables.h"
#include "uTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// One script of the corpus; its sibling files share the path without the
// extension.
struct TQslScript {
    QString Module; // the folder below the corpus folder
    QString Name;   // the file name without ".qsl"
    QString Base;   // absolute path without ".qsl"

    QString Sibling(const QString &AExtension) const { return Base + AExtension; }
    QString TestName() const { return Module + u'/' + Name; }
};

// What one run of qslrun answered.
struct TQslRun {
    QStringList Lines; // standard output, one entry per line
    QString Errors;    // standard error (message boxes), shown on failures only
    int ExitCode = -1;
};

QByteArray FileBytes(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + APath.toStdString());
    return file.readAll();
}

// The lines of a text; a final line break ends the last line, a CR before
// a line break is dropped (a file saved by a Windows editor).
QStringList TextLines(const QString &AText)
{
    QStringList lines = AText.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

// The platform generation of a settings file's "QG" key; false without one.
bool IniGeneration(const QString &AIniText, qeltest::Generation &AGen)
{
    const QRegularExpression key(QStringLiteral("^\\s*QG\\s*=\\s*(\\S+)\\s*$"),
                                 QRegularExpression::MultilineOption |
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = key.match(AIniText);
    if (!match.hasMatch())
        return false;
    const QString value = match.captured(1).toLower();
    for (qeltest::Generation gen : {qeltest::Generation::qg301, qeltest::Generation::qg302,
                                    qeltest::Generation::qg303, qeltest::Generation::qg303QM}) {
        if (qeltest::generationKey(gen) == value) {
            AGen = gen;
            return true;
        }
    }
    throw std::runtime_error("unknown QG in the settings file: " + value.toStdString());
}

// Copies the script's settings file into AFolder and builds its fixture
// database there; answers the path of the copied settings file.
QString PrepareFixture(const TQslScript &AScript, const QString &AFolder)
{
    const QString iniText = QString::fromUtf8(FileBytes(AScript.Sibling(QStringLiteral(".ini"))));
    const QString ini = QDir(AFolder).filePath(AScript.Name + QStringLiteral(".ini"));
    if (!QFile::copy(AScript.Sibling(QStringLiteral(".ini")), ini))
        throw std::runtime_error("cannot copy the settings file to " + ini.toStdString());
    const QString database = qeltest::createSqliteFile(AFolder, QStringLiteral("qsl.sqlite"));
    qeltest::Generation gen;
    if (IniGeneration(iniText, gen))
        qeltest::createPlatformTables(database, gen);
    QString sql = AScript.Sibling(QStringLiteral(".sql"));
    if (!QFile::exists(sql))
        sql = QFileInfo(AScript.Base).absolutePath() + QStringLiteral("/fixture.sql");
    if (QFile::exists(sql))
        qeltest::execSqlite(database, qeltest::sqlStatements(QString::fromUtf8(FileBytes(sql))));
    return ini;
}

TQslRun RunQslrun(const QStringList &AArgs, const QString &AFolder)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(AFolder).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(AFolder);
    process.start(QStringLiteral(QEL_QSLRUN_PATH), AArgs);
    TQslRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.Errors = QStringLiteral("qslrun did not finish: ") + process.errorString();
        return run;
    }
    run.Lines = TextLines(QString::fromUtf8(process.readAllStandardOutput()));
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The lines numbered, each closed by "|" so that trailing blanks show.
std::string Numbered(const QStringList &ALines)
{
    std::string text;
    for (int i = 0; i < ALines.size(); ++i)
        text += QStringLiteral("%1  %2|\n").arg(i + 1, 4).arg(ALines.at(i)).toStdString();
    return text.empty() ? std::string("     (no lines)\n") : text;
}

// Saves the actual output where a reviewer finds it.
QString SaveActual(const TQslScript &AScript, const QStringList &ALines)
{
    const QString path =
        QStringLiteral(QEL_QSL_ACTUAL_DIR "/") + AScript.TestName() + QStringLiteral(".out");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        for (const QString &line : ALines)
            file.write((line + u'\n').toUtf8());
    return path;
}

class QslScriptTest : public ::testing::Test {
public:
    explicit QslScriptTest(TQslScript AScript) : FScript(std::move(AScript)) {}

    void TestBody() override
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QStringList args;
        if (QFile::exists(FScript.Sibling(QStringLiteral(".args"))))
            args << QString::fromUtf8(FileBytes(FScript.Sibling(QStringLiteral(".args"))))
                        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (QFile::exists(FScript.Sibling(QStringLiteral(".ini"))))
            args << QStringLiteral("--ini") << PrepareFixture(FScript, folder.path());
        args << FScript.Sibling(QStringLiteral(".qsl"));
        const TQslRun run = RunQslrun(args, folder.path());

        const QString outFile = FScript.Sibling(QStringLiteral(".out"));
        if (!QFile::exists(outFile)) {
            ADD_FAILURE() << "no expected output " << outFile.toStdString() << "; qslrun printed"
                          << " (exit code " << run.ExitCode << "):\n"
                          << Numbered(run.Lines) << "review it and save it from "
                          << SaveActual(FScript, run.Lines).toStdString();
            return;
        }
        const QStringList expected = TextLines(QString::fromUtf8(FileBytes(outFile)));
        if (run.Lines != expected) {
            int first = 0;
            while (first < expected.size() && first < run.Lines.size() &&
                   expected.at(first) == run.Lines.at(first))
                ++first;
            ADD_FAILURE() << "output differs from line " << first + 1 << "\nexpected ("
                          << outFile.toStdString() << "):\n"
                          << Numbered(expected) << "actual (saved as "
                          << SaveActual(FScript, run.Lines).toStdString() << "):\n"
                          << Numbered(run.Lines) << "standard error:\n"
                          << run.Errors.toStdString();
        }
        EXPECT_EQ(run.ExitCode, ExpectedExitCode()) << "standard error:\n"
                                                    << run.Errors.toStdString();
    }

private:
    int ExpectedExitCode() const
    {
        const QString rcFile = FScript.Sibling(QStringLiteral(".rc"));
        if (!QFile::exists(rcFile))
            return 0;
        bool ok = false;
        const int rc = QString::fromUtf8(FileBytes(rcFile)).trimmed().toInt(&ok);
        if (!ok)
            throw std::runtime_error("exit code file holds no number: " + rcFile.toStdString());
        return rc;
    }

    TQslScript FScript;
};

// Every <module>/<name>.qsl of the corpus folder, sorted by test name.
std::vector<TQslScript> FindScripts(const QString &ACorpus)
{
    std::vector<TQslScript> scripts;
    QDirIterator modules(ACorpus, QDir::Dirs | QDir::NoDotAndDotDot);
    while (modules.hasNext()) {
        const QFileInfo module(modules.next());
        QDirIterator files(module.absoluteFilePath(), {QStringLiteral("*.qsl")}, QDir::Files);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            scripts.push_back({module.fileName(), file.completeBaseName(),
                               file.absolutePath() + u'/' + file.completeBaseName()});
        }
    }
    std::sort(scripts.begin(), scripts.end(),
              [](const TQslScript &A, const TQslScript &B) { return A.TestName() < B.TestName(); });
    return scripts;
}

// Registers one test per script before the shared main runs them.
const bool KRegistered = [] {
    const std::vector<TQslScript> scripts = FindScripts(QStringLiteral(QEL_QSL_CORPUS_DIR));
    for (const TQslScript &script : scripts) {
        ::testing::RegisterTest(
            "qsl", script.TestName().toStdString().c_str(), nullptr, nullptr, __FILE__, __LINE__,
            [script]() -> ::testing::Test * { return new QslScriptTest(script); });
    }
    if (scripts.empty())
        ::testing::RegisterTest("qsl", "corpus", nullptr, nullptr, __FILE__, __LINE__,
                                []() -> ::testing::Test * {
                                    struct TEmpty : ::testing::Test {
                                        void TestBody() override
                                        {
                                            ADD_FAILURE() << "no scripts in " QEL_QSL_CORPUS_DIR;
                                        }
                                    };
                                    return new TEmpty;
                                });
    return true;
}();

} // namespace
