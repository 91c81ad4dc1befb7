// This file contains the folder and shell services (see uOsStuff.h).
#include "uOsStuff.h"

#include "uQelError.h"
#include "uQelTextRules.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <functional>

namespace {

// Both root folders start empty and change only through the two setters. Until those have run,
// SpecialDir finds "root" and "userroot" empty and answers with a warning instead of a path.
QString GRootFolder;     // the program folder, with "/"
QString GUserRootFolder; // the user root folder, with "/"

QString withDelimiter(const QString &AFolder)
{
    // Empty stays empty: adding the delimiter would turn an unknown folder into "/", the root of
    // the file system, and SpecialDir could no longer tell that the folder is missing.
    if (AFolder.isEmpty() || AFolder.endsWith(u'/'))
        return AFolder;
    return AFolder + u'/';
}

} // namespace

TQelServiceSlot<IQelDesktopService> QelDesktopServiceSlot;

const QString &RootFolder()
{
    // The result refers to the global itself, so a reference a caller keeps shows the new folder
    // after a later SetRootFolder.
    return GRootFolder;
}

void SetRootFolder(const QString &AFolder)
{
    GRootFolder = withDelimiter(AFolder);
}

const QString &UserRootFolder()
{
    return GUserRootFolder;
}

void SetUserRootFolder(const QString &AFolder)
{
    GUserRootFolder = withDelimiter(AFolder);
}

QString AppDataFolder()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored, as it would make the settings folder depend on the working
    // folder. cleanPath drops doubled and trailing slashes before one is added: "/home/u//cfg/"
    // gives "/home/u/cfg/".
    if (!config.isEmpty() && QDir::isAbsolutePath(config))
        return withDelimiter(QDir::cleanPath(config));
    return withDelimiter(QDir::homePath()) + QStringLiteral(".config/");
}

QString DefaultUserRootFolder()
{
    return AppDataFolder() + QStringLiteral("QEL/QelClient/");
}

QString UserProfileFolder()
{
    return withDelimiter(QDir::homePath());
}

QString ProgramFolder()
{
    return withDelimiter(QCoreApplication::applicationDirPath());
}

namespace {

QString standardFolder(QStandardPaths::StandardLocation ALocation)
{
    // Qt returns the empty text when it cannot determine the location; SpecialDir turns that into
    // its "not known yet" warning.
    return QStandardPaths::writableLocation(ALocation);
}

QString commonAppData()
{
    const QStringList dirs =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
    for (const QString &dir : dirs) {
        // The first absolute entry wins and relative ones are passed over: "conf:/etc/a:/etc/b"
        // gives "/etc/a". An unset variable yields no entries, so the loop ends at once and the
        // fixed folder below applies.
        if (QDir::isAbsolutePath(dir))
            return QDir::cleanPath(dir);
    }
    return QStringLiteral("/etc/xdg");
}

// One row of the folder table: the keywords and how to find the folder (no
// function: no counterpart on this system).
struct TSpecialDirRow {
    QStringList Keywords;
    std::function<QString()> Folder;
};

const std::vector<TSpecialDirRow> &specialDirTable()
{
    // The table is built once, but its rows hold functions, not paths, so each lookup sees the
    // current root folders and environment. Keywords must be written in lower case here, because
    // SpecialDir lowers the text before it compares.
    static const std::vector<TSpecialDirRow> table = {
        {{"doc", "docdir"}, [] { return standardFolder(QStandardPaths::DocumentsLocation); }},
        {{"desktop"}, [] { return standardFolder(QStandardPaths::DesktopLocation); }},
        {{"music"}, [] { return standardFolder(QStandardPaths::MusicLocation); }},
        {{"video"}, [] { return standardFolder(QStandardPaths::MoviesLocation); }},
        {{"pic", "pictures"}, [] { return standardFolder(QStandardPaths::PicturesLocation); }},
        {{"fonts"}, [] { return standardFolder(QStandardPaths::FontsLocation); }},
        {{"appdata"}, [] { return AppDataFolder(); }},
        {{"cappdata"}, [] { return commonAppData(); }},
        {{"prog", "program"}, [] { return QStringLiteral("/opt"); }},
        {{"downloads"}, [] { return QDir::homePath() + QStringLiteral("/Downloads"); }},
        {{"root"}, [] { return RootFolder(); }},
        {{"userroot", "usrroot"}, [] { return UserRootFolder(); }},
        {{"fav", "favorites", "cfav", "cfavorites", "prog86", "program86", "cdoc", "cmusic", "cpic",
          "cpictures", "cvideo"},
         nullptr},
    };
    return table;
}

bool hasDriveLetter(const QString &APath)
{
    // The size test comes first, as it guards both index accesses. The limit of 128 keeps letters
    // of other alphabets out, which isLetter alone would accept.
    return APath.size() >= 2 && APath[1] == u':' && APath[0].unicode() < 128 && APath[0].isLetter();
}

} // namespace

QString SpecialDir(const QString &AKeyword, QString *AWarning)
{
    const QString keyword = QelLower(AKeyword);
    for (const TSpecialDirRow &row : specialDirTable()) {
        if (!row.Keywords.contains(keyword))
            continue;
        // An empty std::function must not be called, since that throws std::bad_function_call; the
        // empty text stands in for it and leads to the warning below.
        const QString folder = row.Folder ? row.Folder() : QString();
        if (folder.isEmpty()) {
            // A found folder leaves AWarning untouched, so a caller that tests it afterwards has
            // to pass it in empty.
            if (AWarning) {
                *AWarning = row.Folder ? QStringLiteral("folder not known yet: ") + AKeyword
                                       : QStringLiteral("no folder on this system: ") + AKeyword;
            }
            return QString();
        }
        return withDelimiter(folder);
    }
    if (AWarning)
        *AWarning = QStringLiteral("unknown folder keyword: ") + AKeyword;
    return QString();
}

QString QelLocalPath(const QString &APath)
{
    // Without this stop "C:\a.txt" would become "C:/a.txt", which this system takes as a relative
    // path below the working folder.
    if (hasDriveLetter(APath))
        throw EQelError(QStringLiteral("A path with a drive letter cannot be used here: ") + APath);
    QString path = APath;
    path.replace(u'\\', u'/');
    return path;
}

TShellOpenPlan ShellOpenPlan(const QString &APath)
{
    TShellOpenPlan plan;
    if (APath.isEmpty())
        return plan;
    // At least two characters must stand before the colon, so "C:\a.txt" is no address; it goes on
    // to QelLocalPath, which raises the error.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (!hasDriveLetter(APath) && scheme.match(APath).hasMatch()) {
        plan.Kind = TShellOpenPlan::skOpenUrl;
        plan.Url = APath;
        return plan;
    }
    const QFileInfo info(QelLocalPath(APath));
    // Folders usually carry the execute permission too, so isFile keeps them from being started as
    // programs; they open as folders instead.
    if (info.isFile() && info.isExecutable()) {
        plan.Kind = TShellOpenPlan::skStartProgram;
        // QProcess looks for a bare program name along PATH; the absolute path makes sure that the
        // file tested here is the one started.
        plan.Program = info.absoluteFilePath();
        return plan;
    }
    plan.Kind = TShellOpenPlan::skOpenUrl;
    plan.Url = QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    return plan;
}

namespace {

class TPlatformDesktop : public IQelDesktopService {
public:
    bool Run(const TShellOpenPlan &APlan) override
    {
        switch (APlan.Kind) {
        case TShellOpenPlan::skNothing:
            // Nothing to do counts as success, so ShellOpen with an empty path returns true.
            return true;
        case TShellOpenPlan::skOpenUrl:
            return QDesktopServices::openUrl(QUrl(APlan.Url));
        case TShellOpenPlan::skStartProgram:
            // The result tells only whether the start worked; the exit code of the detached
            // program is not seen here.
            return QProcess::startDetached(APlan.Program, APlan.Arguments, APlan.WorkingFolder);
        }
        return false;
    }
};

IQelDesktopService &desktop()
{
    static TPlatformDesktop platform;
    // The slot is asked at each call, so a service registered later takes over from the next plan
    // on.
    IQelDesktopService *registered = QelDesktopServiceSlot.Get();
    return registered ? *registered : platform;
}

} // namespace

bool ShellOpen(const QString &APath)
{
    return desktop().Run(ShellOpenPlan(APath));
}

// AProgram enters the plan as given, without the path conversion and the executable test of
// ShellOpenPlan. The arguments stay a list, so one that contains spaces arrives as a single
// argument.
bool ShellStartProgram(const QString &AProgram, const QStringList &AArguments,
                       const QString &AWorkingFolder)
{
    TShellOpenPlan plan;
    plan.Kind = TShellOpenPlan::skStartProgram;
    plan.Program = AProgram;
    plan.Arguments = AArguments;
    plan.WorkingFolder = AWorkingFolder;
    return desktop().Run(plan);
}
