// Tests of the file, folder and process commands of the "var" module that
// need C++ around the script: archives read back with minizip, a recording
// desktop, the sleep of "#file_wait", attributes and times set from C++.
#include "QslVarFixture.h"

#include "uOsStuff.h"
#include "uQelCrypt.h"
#include "uQelFileCommands.h"
#include "uQelZipWriter.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <minizip/unzip.h>
#include <fcntl.h>
#include <sys/stat.h>

using qeltest::QslVarTest;

namespace {

// A desktop that records what it is asked to open or start.
class TRecordingDesktop : public IQelDesktopService {
public:
    TQelServiceRegistration<IQelDesktopService> Registration{QelDesktopServiceSlot, *this};
    bool Run(const TShellOpenPlan &APlan) override
    {
        Plans.append(APlan);
        return true;
    }
    QList<TShellOpenPlan> Plans;
};

// One entry of an archive as read back.
struct TZipEntry {
    QString Name;
    bool Encrypted = false;
    QByteArray Data; // empty when the entry could not be read
    bool operator==(const TZipEntry &) const = default;
};

// The entries of an archive, each read with APassword (nullptr: none).
QList<TZipEntry> readZip(const QString &AFile, const char *APassword)
{
    QList<TZipEntry> result;
    unzFile zip = unzOpen64(QFile::encodeName(AFile).constData());
    if (!zip)
        return result;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[512] = {};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        TZipEntry entry;
        entry.Name = QString::fromUtf8(name);
        entry.Encrypted = info.flag & 1;
        if (unzOpenCurrentFilePassword(zip, APassword) == UNZ_OK) {
            QByteArray data(int(info.uncompressed_size) + 1, '\0');
            const int n = unzReadCurrentFile(zip, data.data(), unsigned(data.size()));
            const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;
            if (n >= 0 && crcOk)
                entry.Data = data.left(n);
        }
        result.append(entry);
    }
    unzClose(zip);
    return result;
}

// The content of an encrypted entry read by another implementation of the
// zip format (Python's zipfile); the system's minizip cannot decipher on
// 64-bit machines.  "<bad password>" when the password does not fit.  The
// old zip encryption checks a password against one byte, so about one wrong
// password in 256 passes that check and fails later, at inflating or at the
// CRC: every failure counts as a bad password.
QByteArray readEncrypted(const QString &AFile, const QString &AEntry, const QByteArray &APassword)
{
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, zipfile\n"
                  "try:\n"
                  "    sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2], "
                  "pwd=sys.argv[3].encode()))\n"
                  "except Exception:\n"
                  "    sys.stdout.write('<bad password>')\n",
                  AFile, AEntry, QString::fromUtf8(APassword)});
    python.waitForFinished(20000);
    return python.readAllStandardOutput();
}

// Sets the last-write time of a file or folder.
bool setModified(const QString &APath, const QDateTime &AWhen)
{
    const timespec when{AWhen.toSecsSinceEpoch(), 0};
    const timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(APath).constData(), times, 0) == 0;
}

QStringList namesOf(const QList<TZipEntry> &AEntries)
{
    QStringList names;
    for (const TZipEntry &entry : AEntries)
        names << entry.Name;
    return names;
}

} // namespace

class FileCommandsTest : public QslVarTest {
protected:
    void SetUp() override
    {
        QslVarTest::SetUp();
        FOldDir = QDir::currentPath();
        QDir::setCurrent(FDir->path());
    }
    void TearDown() override
    {
        QDir::setCurrent(FOldDir);
        QelSetFileWaitSleep({});
        SetUserRootFolder(QString());
        QslVarTest::TearDown();
    }
    void touch(const QString &AName, const QByteArray &ABytes = "x") { writeFile(AName, ABytes); }
    QString FOldDir;
};

// --- #zip_create ---------------------------------------------------------

TEST_F(FileCommandsTest, ZipCreateWithCountDirAndAMissingFile)
{
    QDir().mkpath(path("in/sub"));
    touch("in/a.txt", "alpha");
    touch("in/sub/b.txt", "beta");
    touch("top.txt", "top");
    // fn1 lies in dir, fn2 is missing (skipped), fn3 is relative to dir in a
    // subfolder, fn4 is absolute outside dir (named by its file name).
    EXPECT_EQ(Run("#zip_create fn=out.zip dir=in cnt=4 fn1=a.txt fn2=gone.txt fn3=sub\\b.txt fn4=" +
                  path("top.txt")),
              "");
    const QList<TZipEntry> entries = readZip(path("out.zip"), nullptr);
    EXPECT_EQ(namesOf(entries), QStringList({"a.txt", "sub/b.txt", "top.txt"}));
    EXPECT_EQ(entries.value(0).Data, "alpha");
    EXPECT_EQ(entries.value(1).Data, "beta");
    EXPECT_FALSE(entries.value(0).Encrypted);
    // No temporary file is left beside the archive.
    EXPECT_EQ(QDir(FDir->path()).entryList({"out.zip*"}, QDir::Files), QStringList({"out.zip"}));
}

TEST_F(FileCommandsTest, ZipCreateFromAListWithoutDirInTheWorkingFolder)
{
    touch("one.txt", "1");
    touch("two.txt", "2");
    QDir().mkpath(path("up"));
    EXPECT_EQ(Run("#text_clear one.txt\n#text two.txt\n#text ../escape.txt\n#text none.txt\n"
                  "#zip_create fn=up/list.zip list=1 cnt=5 fn1=ignored.txt"),
              "");
    EXPECT_EQ(namesOf(readZip(path("up/list.zip"), nullptr)), QStringList({"one.txt", "two.txt"}));
}

TEST_F(FileCommandsTest, ZipCreateReplacesAnOlderArchiveAndNamesNeverLeaveIt)
{
    QDir().mkpath(path("base"));
    touch("base/a.txt", "a");
    touch("outside.txt", "o");
    touch("old.zip", "not a zip");
    // A name with ".." that leaves dir is stored by its file name.
    EXPECT_EQ(Run("#zip_create fn=old.zip dir=base cnt=2 fn1=a.txt fn2=../outside.txt"), "");
    EXPECT_EQ(namesOf(readZip(path("old.zip"), nullptr)), QStringList({"a.txt", "outside.txt"}));
    EXPECT_EQ(QelZipEntryName("/x/base/sub/c.txt", "/x/base"), "sub/c.txt");
    EXPECT_EQ(QelZipEntryName("/x/other/c.txt", "/x/base"), "c.txt");
    EXPECT_EQ(QelZipEntryName("/x/c.txt", ""), "c.txt");
}

TEST_F(FileCommandsTest, ZipCreateWithPasswordAndEncipheredPassword)
{
    QelCryptSetKeyTableText(QelCryptKeyTableText());
    touch("s.txt", "secret content");
    QByteArray big;
    for (int i = 0; i < 300000; ++i)
        big += char((quint32(i) * 2654435761u) >> 24); // several chunks, hardly compressible
    touch("big.bin", big);
    Root->SetValues(5, QelEncrypt(321, "Kennwort"));
    EXPECT_EQ(Run("#zip_create fn=pw.zip cnt=1 fn1=s.txt pw=Kennwort\n"
                  "#zip_create fn=pwc.zip cnt=1 fn1=s.txt pw=$VAL(5) pwc=Y\n"
                  "#zip_create fn=blank.zip cnt=1 fn1=s.txt pw=\"   \""),
              "");
    if (!QFileInfo::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3 to read encrypted archives";
    for (const char *archive : {"pw.zip", "pwc.zip"}) {
        SCOPED_TRACE(archive);
        // minizip lists the entry and finds it encrypted, and without the
        // password its content does not come out.
        const QList<TZipEntry> withoutPassword = readZip(path(archive), nullptr);
        ASSERT_EQ(withoutPassword.size(), 1);
        EXPECT_EQ(withoutPassword[0].Name, "s.txt");
        EXPECT_TRUE(withoutPassword[0].Encrypted);
        EXPECT_NE(withoutPassword[0].Data, "secret content");
        EXPECT_EQ(readEncrypted(path(archive), "s.txt", "Kennwort"), "secret content");
        EXPECT_EQ(readEncrypted(path(archive), "s.txt", "kennwort"), "<bad password>");
    }
    EXPECT_EQ(Run("#zip_create fn=big.zip cnt=1 fn1=big.bin pw=Kennwort"), "");
    EXPECT_EQ(readEncrypted(path("big.zip"), "big.bin", "Kennwort"), big);
    // A blank password sets none.
    EXPECT_FALSE(readZip(path("blank.zip"), nullptr).value(0).Encrypted);
}

TEST_F(FileCommandsTest, ZipCreatePasswordIsMaskedInTheDebugLog)
{
    touch("s.txt");
    QStringList debug;
    Root->SetDebugLogActive(true);
    Root->OnDebugLog = [&debug](TQelInterpreter *, const QString &AText) { debug << AText; };
    Root->SetValues(5, "Geheim");
    EXPECT_EQ(Run("#zip_create fn=a.zip cnt=1 fn1=s.txt pw=$VAL(5)\n"
                  "#zip_create fn=b.zip cnt=1 fn1=s.txt pw=\"Geheim 2\""),
              "");
    EXPECT_FALSE(debug.join('\n').contains("Geheim")) << debug.join('\n').toStdString();
    EXPECT_TRUE(debug.join('\n').contains("pw=***")) << debug.join('\n').toStdString();
}

TEST_F(FileCommandsTest, ZipCreateErrors)
{
    EXPECT_EQ(Run("#zip_create cnt=1 fn1=a.txt"), "Error: #zip_create - no FileName (fn)");
    // cnd=N: nothing, not even the error.
    EXPECT_EQ(Run("#zip_create cnt=1 cnd=N"), "");
    EXPECT_TRUE(Run("#zip_create fn=missing/dir/a.zip").contains("missing/dir/a.zip"));
}

// --- #file_wait ------------------------------------------------------------

TEST_F(FileCommandsTest, FileWaitCountsLooksThroughTheInjectedSleep)
{
    QList<int> sleeps;
    QelSetFileWaitSleep([&](int AMs) {
        sleeps << AMs;
        if (sleeps.size() == 3) // the file appears 2.5 s after the start
            touch("late.pdf");
    });
    EXPECT_EQ(Run("#file_wait fn=*.PDF cmd=\"#logi found\" cmdto=\"#logi timed out\""), "");
    EXPECT_EQ(sleeps, QList<int>({1000, 1000, 1000})); // found at the fourth look
    EXPECT_EQ(LogOf("I"), QStringList({"found"}));

    sleeps.clear();
    Log.clear();
    EXPECT_EQ(Run("#file_wait fn=never.txt cmdto=\"#logi timed out\""), "");
    EXPECT_EQ(sleeps.size(), 15); // sixteen looks in fifteen seconds
    EXPECT_EQ(LogOf("I"), QStringList({"timed out"}));

    sleeps.clear();
    EXPECT_EQ(
        Run("#file_wait fn=never.txt sleep=400 to=1000\n#file_wait fn=never.txt sleep=-5 to=25"),
        "");
    // Never past "to"; at least 10 ms a look.
    EXPECT_EQ(sleeps, QList<int>({400, 400, 200, 10, 10, 5}));
}

// --- #openfile, #text_save o=Y, #batchexec -----------------------------------

TEST_F(FileCommandsTest, OpenFileAndTextSaveGoThroughTheDesktop)
{
    TRecordingDesktop desktop;
    touch("doc.pdf");
    touch("tool.sh", "#!/bin/sh\n");
    QFile::setPermissions(path("tool.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Run("#openfile fn=doc.pdf\n#file_open fn=https://example.org/a?b=1\n"
                  "#openfile fn=sub\\missing.txt\n#openfile fn=tool.sh\n"
                  "#text_clear line\n#text_save fn=saved.txt o=Y"),
              "");
    ASSERT_EQ(desktop.Plans.size(), 5);
    EXPECT_EQ(desktop.Plans[0].Kind, TShellOpenPlan::skOpenUrl);
    EXPECT_EQ(desktop.Plans[0].Url, QUrl::fromLocalFile(path("doc.pdf")).toString());
    EXPECT_EQ(desktop.Plans[1].Url, "https://example.org/a?b=1");
    EXPECT_EQ(desktop.Plans[2].Url, QUrl::fromLocalFile(path("sub/missing.txt")).toString());
    // A program starts with an argument list, never through a shell string.
    EXPECT_EQ(desktop.Plans[3].Kind, TShellOpenPlan::skStartProgram);
    EXPECT_EQ(desktop.Plans[3].Program, path("tool.sh"));
    EXPECT_TRUE(desktop.Plans[3].Arguments.isEmpty());
    EXPECT_EQ(desktop.Plans[4].Url, QUrl::fromLocalFile(path("saved.txt")).toString());

    EXPECT_EQ(Run("#openfile fn="), "Error: #openfile, fn: ");
    EXPECT_EQ(Run("#openfile fn=D:\\doc.pdf"),
              "A path with a drive letter cannot be used here: D:\\doc.pdf");
    EXPECT_EQ(desktop.Plans.size(), 5);
}

TEST_F(FileCommandsTest, BatchExecStartsAShellWithTheFileAsArgument)
{
    TRecordingDesktop desktop;
    SetUserRootFolder(FDir->path());
    EXPECT_EQ(Run("#text_clear3 echo ä\n#text3 exit 0\n#batchexec n=3\n#batchexec n=3 clr=N"), "");
    ASSERT_EQ(desktop.Plans.size(), 2);
    const TShellOpenPlan &plan = desktop.Plans[0];
    EXPECT_EQ(plan.Kind, TShellOpenPlan::skStartProgram);
    EXPECT_EQ(plan.Program, "/bin/sh");
    ASSERT_EQ(plan.Arguments.size(), 4);
    EXPECT_EQ(plan.Arguments[0], "-c");
    EXPECT_EQ(plan.Arguments[2], "qel-batch");
    EXPECT_EQ(plan.WorkingFolder, QDir::currentPath());
    // A new file per run, in the user root folder, only for the user.
    const QString file = plan.Arguments[3];
    EXPECT_NE(file, desktop.Plans[1].Arguments.value(3));
    EXPECT_EQ(QFileInfo(file).absolutePath(), FDir->path());
    EXPECT_EQ(readFile(QFileInfo(file).fileName()), QByteArray("echo \xc3\xa4\nexit 0\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The list was emptied by the first run: the second wrote an empty file.
    EXPECT_EQ(Text(3), QStringList());
    EXPECT_EQ(QFileInfo(desktop.Plans[1].Arguments.value(3)).size(), 0);
}

TEST_F(FileCommandsTest, BatchExecRunsAndRemovesItsFile)
{
    SetUserRootFolder(FDir->path());
    QDir().mkpath(path("work"));
    QDir::setCurrent(path("work"));
    EXPECT_EQ(
        Run("#text_clear printf 'ran\\n' > out.tmp\n#text mv out.tmp out.txt\n#batchexec n=1"), "");
    QElapsedTimer timer;
    timer.start();
    auto batchFiles = [&] { return QDir(FDir->path()).entryList({"qel-batch-*"}, QDir::Files); };
    while ((!QFileInfo::exists(path("work/out.txt")) || !batchFiles().isEmpty()) &&
           timer.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_EQ(readFile("work/out.txt"), "ran\n"); // in the working folder
    EXPECT_TRUE(batchFiles().isEmpty());
}

// --- #file_search all, attributes ------------------------------------------------

TEST_F(FileCommandsTest, FileSearchAllPrintsTimesSizesAndAttributes)
{
    QDir().mkpath(path("f/sub"));
    touch("f/data.bin", QByteArray(1234, 'x'));
    touch("f/ro.txt", "r");
    touch("f/.hidden", "h");
    QFile::setPermissions(path("f/ro.txt"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QDateTime when(QDate(2024, 3, 15), QTime(10, 20, 30));
    for (const char *name : {"f/data.bin", "f/ro.txt", "f/.hidden", "f/sub"})
        ASSERT_TRUE(setModified(path(name), when)) << name;
    EXPECT_EQ(Run("#file_search n=2 fn=f/* y=18 all=Y"), "");
    const QStringList lines = Text(2);
    EXPECT_EQ(lines.filter(QRegularExpression("^\\.\\.?;")).size(), 2);
    EXPECT_EQ(
        lines.filter(QRegularExpression("^[^.]|^\\.h")),
        QStringList({".hidden;15.03.2024 10:20:30;1;34", "data.bin;15.03.2024 10:20:30;1234;32",
                     "ro.txt;15.03.2024 10:20:30;1;33", "sub;15.03.2024 10:20:30;0;16"}));
    QFile::setPermissions(path("f/ro.txt"), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(FileCommandsTest, FileSearchSizesAreSixtyFourBit)
{
    QFile big(path("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(3000000000LL)); // sparse
    big.close();
    EXPECT_EQ(Run("#file_search fn=big.* all=Y"), "");
    EXPECT_TRUE(Text(1).value(0).endsWith(";3000000000;32")) << Text(1).value(0).toStdString();
}

// --- Moves and copies ---------------------------------------------------------

TEST_F(FileCommandsTest, MoveNeverReplacesAlsoAcrossFileSystems)
{
    touch("a.txt", "a");
    touch("b.txt", "b");
    EXPECT_FALSE(QelMoveFileNoReplace(path("a.txt"), path("b.txt")));
    EXPECT_EQ(readFile("a.txt"), "a");
    EXPECT_EQ(readFile("b.txt"), "b");
    EXPECT_FALSE(QelMoveFileNoReplace(path("missing.txt"), path("c.txt")));

    // /dev/shm is another file system than the test folder on most machines.
    struct stat here {
    }, there{};
    if (::stat("/dev/shm", &there) != 0 ||
        ::stat(QFile::encodeName(FDir->path()).constData(), &here) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    QTemporaryDir other("/dev/shm/qel-move-XXXXXX");
    ASSERT_TRUE(other.isValid());
    const QString target = other.filePath("a.txt");
    ASSERT_TRUE(QelMoveFileNoReplace(path("a.txt"), target));
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    touch("a.txt", "new a");
    EXPECT_FALSE(QelMoveFileNoReplace(path("a.txt"), target));
    EXPECT_EQ(readFile("a.txt"), "new a");
    QFile moved(target);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "a");
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files),
              QStringList({"a.txt"})); // no temporary left
}

TEST_F(FileCommandsTest, CopyKeepsTheOldTargetWhenItFails)
{
    touch("old.txt", "old");
    QDir().mkpath(path("folder"));
    EXPECT_FALSE(QelCopyFileReplacing(path("folder"), path("old.txt")));
    EXPECT_FALSE(QelCopyFileReplacing(path("missing"), path("old.txt")));
    EXPECT_EQ(readFile("old.txt"), "old");
    EXPECT_EQ(QDir(FDir->path()).entryList(QDir::Files), QStringList({"old.txt"}));
}
