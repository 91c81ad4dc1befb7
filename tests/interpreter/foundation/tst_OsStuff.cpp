// Tests of the folder services, the Windows path form, shell open plans and
// the clipboard wrapper.
#include "uOsStuff.h"
#include "uQelClipboard.h"
#include "uQelError.h"
#include "uTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QClipboard>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace {

// Sets environment variables for one test and restores them.
class EnvGuard {
public:
    // Keeps the pointer AName itself, so the name must outlive the guard; string literals do. The
    // old value has to be read before qputenv replaces it.
    void set(const char *AName, const QString &AValue)
    {
        FSaved.push_back({AName, qgetenv(AName), qEnvironmentVariableIsSet(AName)});
        qputenv(AName, AValue.toUtf8());
    }
    ~EnvGuard()
    {
        // Undone in reverse, because one variable may be set twice. With XDG_CONFIG_HOME set to
        // "cfg" and then to "", the steps back are "cfg" and then the value from before the test;
        // forward order would end at "cfg".
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char *name;
        QByteArray value;
        // Separates a variable that was unset from one that was empty: the first must be removed
        // again, not set to "".
        bool wasSet;
    };
    std::vector<Saved> FSaved;
};

// Gives each test a home and configuration folder below its temporary directory. FEnv is a member,
// so the environment is restored when the fixture is destroyed, after TearDown has run.
class FolderTest : public qeltest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FHome = path("home");
        QDir().mkpath(FHome);
        FEnv.set("HOME", FHome);
        FEnv.set("XDG_CONFIG_HOME", path("cfg"));
        // The relative entry comes first on purpose: "cappdata" is expected to pass over it and
        // give "/etc/qeltest/".
        FEnv.set("XDG_CONFIG_DIRS", "relative:/etc/qeltest:/etc/xdg");
        FEnv.set("XDG_DESKTOP_DIR", FHome + "/Schreibtisch");
    }
    void TearDown() override
    {
        // Both root folders outlive the fixture. Without this reset "root" and "userroot" would
        // still be known in KeywordsWithoutFolderGiveEmptyAndWarning.
        SetRootFolder(QString());
        SetUserRootFolder(QString());
    }
    QString FHome;
    EnvGuard FEnv;
};

} // namespace

TEST_F(FolderTest, FolderTable)
{
    // Given without a closing slash, yet "root" must answer "/opt/qel/". "prog" is the parent of
    // this folder, hence "/opt/".
    SetRootFolder("/opt/qel");
    SetUserRootFolder(path("cfg/QEL/QelClient/"));
    // Keywords match in any case, aliases such as "pic" and "pictures" share a folder, and each
    // result ends in one slash. The expected media folders come from QStandardPaths, since they
    // depend on the machine.
    const std::pair<const char *, QString> cases[] = {
        {"appdata", path("cfg/")},
        {"AppData", path("cfg/")},
        {"cappdata", "/etc/qeltest/"},
        {"downloads", FHome + "/Downloads/"},
        {"Downloads", FHome + "/Downloads/"},
        {"root", "/opt/qel/"},
        {"userroot", path("cfg/QEL/QelClient/")},
        {"USRROOT", path("cfg/QEL/QelClient/")},
        {"prog", "/opt/"},
        {"program", "/opt/"},
        {"doc", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/"},
        {"docdir", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/"},
        {"music", QStandardPaths::writableLocation(QStandardPaths::MusicLocation) + "/"},
        {"video", QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + "/"},
        {"pic", QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/"},
        {"pictures", QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/"},
        {"fonts", QStandardPaths::writableLocation(QStandardPaths::FontsLocation) + "/"},
    };
    for (const auto &[keyword, expected] : cases) {
        QString warning;
        EXPECT_EQ(SpecialDir(keyword, &warning), expected) << keyword;
        EXPECT_TRUE(warning.isEmpty()) << keyword;
    }
    // Only the start and the end are checked, so the name of the desktop folder itself is left
    // open.
    EXPECT_TRUE(SpecialDir("Desktop").startsWith(FHome + "/"));
    EXPECT_TRUE(SpecialDir("Desktop").endsWith("/"));
    EXPECT_EQ(AppDataFolder(), path("cfg/"));
    EXPECT_EQ(DefaultUserRootFolder(), path("cfg/QEL/QelClient/"));
    EXPECT_EQ(UserProfileFolder(), FHome + "/");
    EXPECT_TRUE(ProgramFolder().endsWith("/"));
}

TEST_F(FolderTest, AppDataDefaultsToDotConfig)
{
    // An empty variable counts as unset, so the folder falls back to ".config" below HOME.
    FEnv.set("XDG_CONFIG_HOME", "");
    EXPECT_EQ(SpecialDir("appdata"), FHome + "/.config/");
    EXPECT_EQ(DefaultUserRootFolder(), FHome + "/.config/QEL/QelClient/");
}

TEST_F(FolderTest, KeywordsWithoutFolderGiveEmptyAndWarning)
{
    // "root" and "userroot" belong here because this test sets neither folder. They are known
    // keywords without a value yet, which gives a warning of its own below.
    const char *keywords[] = {"fav",       "favorites", "cfav",   "cfavorites", "prog86",
                              "program86", "cdoc",      "cmusic", "cpic",       "cpictures",
                              "cvideo",    "nonsense",  "",       "root",       "userroot"};
    for (const char *keyword : keywords) {
        QString warning;
        EXPECT_EQ(SpecialDir(keyword, &warning), "") << keyword;
        EXPECT_FALSE(warning.isEmpty()) << keyword;
        // Appending the closing slash to an empty folder name would yield "/", the root of the
        // file system. A keyword without a folder must not lead there.
        EXPECT_NE(SpecialDir(keyword), "/");
    }
    QString warning;
    SpecialDir("Nonsense", &warning);
    EXPECT_EQ(warning, "unknown folder keyword: Nonsense");
    SpecialDir("root", &warning);
    EXPECT_EQ(warning, "folder not known yet: root");
}

TEST(LocalPath, BackslashesAndDriveLetters)
{
    EXPECT_EQ(QelLocalPath("sub\\dir\\file.txt"), "sub/dir/file.txt");
    EXPECT_EQ(QelLocalPath("/tmp/x\\y"), "/tmp/x/y");
    EXPECT_EQ(QelLocalPath(""), "");
    // A letter and a colon are enough to be refused, whether a slash, a name or nothing follows.
    // The message must end with the path as the caller wrote it.
    for (const char *path : {"C:\\temp\\x.txt", "c:/x", "D:relative", "Z:"}) {
        try {
            QelLocalPath(path);
            FAIL() << path;
        } catch (const EQelError &e) {
            EXPECT_TRUE(e.Message().endsWith(path)) << e.what();
        }
    }
}

class ShellTest : public qeltest::TempDirTest {};

TEST_F(ShellTest, OpenPlansNeverUseAShell)
{
    const QString document = writeFile("a b;rm -rf x.txt", "text");
    const QString program = writeFile("run me.sh", "#!/bin/sh\nexit 0\n");
    // The execute permission is what makes this file a program to start; the text document above
    // lacks it and is planned as a URL.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

    EXPECT_EQ(ShellOpenPlan("").Kind, TShellOpenPlan::skNothing);

    TShellOpenPlan plan = ShellOpenPlan("https://example.org/a?b=1&c=2");
    EXPECT_EQ(plan.Kind, TShellOpenPlan::skOpenUrl);
    EXPECT_EQ(plan.Url, "https://example.org/a?b=1&c=2");
    EXPECT_EQ(ShellOpenPlan("mailto:someone@example.org").Kind, TShellOpenPlan::skOpenUrl);

    plan = ShellOpenPlan(document);
    EXPECT_EQ(plan.Kind, TShellOpenPlan::skOpenUrl);
    // Compared after decoding, because blanks and similar characters may be percent-encoded in the
    // URL text.
    EXPECT_EQ(QUrl(plan.Url).toLocalFile(), document);

    plan = ShellOpenPlan(QString(document).replace('/', '\\'));
    EXPECT_EQ(QUrl(plan.Url).toLocalFile(), document);

    plan = ShellOpenPlan(path(""));
    EXPECT_EQ(plan.Kind, TShellOpenPlan::skOpenUrl);
    EXPECT_TRUE(QUrl(plan.Url).isLocalFile());

    // A missing file is no error at this stage; it still gets a URL plan.
    plan = ShellOpenPlan(path("missing file.pdf"));
    EXPECT_EQ(plan.Kind, TShellOpenPlan::skOpenUrl);

    plan = ShellOpenPlan(program);
    EXPECT_EQ(plan.Kind, TShellOpenPlan::skStartProgram);
    EXPECT_EQ(plan.Program, program); // the whole path as the program, blanks and all
    EXPECT_TRUE(plan.Arguments.isEmpty());

    EXPECT_THROW(ShellOpenPlan("C:\\Programme\\x.exe"), EQelError);
}

TEST_F(ShellTest, StartProgramPassesArgumentsUnchanged)
{
    const QString out = path("out.txt");
    // The script writes each argument followed by "|" into the file named by its first argument.
    // An argument split at its blank or expanded by a shell would change the number or text of the
    // pieces.
    const QString script = writeFile("echo.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$1\"\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    ASSERT_TRUE(ShellStartProgram(script, {out, "a b", "$(touch x)", ";", "*"}));
    // The program runs detached: wait for its whole output.
    for (int i = 0; i < 250 && !readFile("out.txt").endsWith("*|"); ++i)
        QThread::msleep(20);
    // The loop above waits at most 250 times 20 ms, 5 seconds, for the closing "*|". If it never
    // comes, this comparison fails instead of the test hanging.
    EXPECT_EQ(readFile("out.txt"), QByteArray(out.toUtf8() + "|a b|$(touch x)|;|*|"));
}

namespace {

class FakeClipboard : public TQelClipboardService {
public:
    QString Text() const override { return FText; }
    void SetText(const QString &AText) override { FText = AText; }
    QString FText;
};

} // namespace

TEST(Clipboard, ReplaceableServiceAndNoService)
{
    TQelClipboard clip;
    auto fake = std::make_unique<FakeClipboard>();
    // Valid only while clip holds the service, so it must not be used after the
    // SetService(nullptr) below.
    FakeClipboard *raw = fake.get(); // not owned
    clip.SetService(std::move(fake));
    clip.SetAsText("hallo");
    EXPECT_EQ(raw->FText, "hallo");
    EXPECT_EQ(clip.AsText(), "hallo");
    // Without a service the wrapper stays usable: text set is dropped and reading gives an empty
    // text, with no exception.
    clip.SetService(nullptr);
    EXPECT_FALSE(clip.HasClip());
    clip.SetAsText("x");
    EXPECT_EQ(clip.AsText(), "");
}

TEST(Clipboard, PlatformClipboardTextAndPicture)
{
    TQelClipboard &clip = QelClipboard();
    ASSERT_TRUE(clip.HasClip());
    clip.SetAsText("Grüße");
    EXPECT_EQ(clip.AsText(), "Grüße");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Set through Qt directly, past the wrapper. The picture replaces the text on the clipboard,
    // so AsText must give "" and not the earlier greeting.
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_EQ(clip.AsText(), "");
}
