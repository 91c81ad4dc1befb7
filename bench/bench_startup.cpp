// This file contains the start-up benchmark: the client, a bare Qt dialog
// of the login dialog's size and the same bare dialog with the login
// dialog's texts are started as processes on a virtual display (Xvfb,
// started here), taking turns, and timed from the start of the process to
// their dialog "Login" mapped and painted (the start-up probe, loaded into
// all alike, reports it).  The client runs on a demo installation of its
// own in a temporary folder (the program linked or copied there, the demo
// set up beside it), never on the files beside the build's program.  Prints
// best and median of each and the client's ratios (wall time and the
// processor time of the started process), the resident memory of the bare
// dialogs at the dialog and the client's at the dialog and after logging in
// to the demo database as demo / demo (with their anonymous and file-backed
// parts), and the machine's load.  Goals: the client's median at most 1.3
// times the bare dialog's with texts; after login at most 60 MB resident,
// of it at most 10 MB anonymous.  Ends with 1 when a goal is missed.
//
//   bench_startup [rounds]   (10 when not given, at least 10)
#include "uBenchRounds.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <optional>
#include <unistd.h>

namespace {

constexpr double CTimeGoal = 1.3;       // times the bare dialog with texts
constexpr double CMemoryGoalMb = 60;    // resident after login
constexpr double CAnonymousGoalMb = 10; // of it anonymous

long long MonotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct TProbeAnswer {
    double Ms = 0;          // from the start of the process
    double ProcessorMs = 0; // processor time of the process until then
    double RssMb = 0;       // resident memory then
    double AnonMb = 0;      // of it: anonymous (heap, stacks)
    double FileMb = 0;      // of it: file-backed (program, libraries, fonts)
};

// Xvfb on a display it picks itself, for as long as the object lives.
class TVirtualDisplay {
public:
    TVirtualDisplay()
    {
        // Xvfb writes the display it took to its standard output when ready.
        FProcess.setProgram(QStringLiteral("Xvfb"));
        FProcess.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        FProcess.setStandardErrorFile(QProcess::nullDevice());
        FProcess.start();
        QByteArray number;
        while (!number.endsWith('\n') && FProcess.waitForReadyRead(10000))
            number += FProcess.readAllStandardOutput();
        if (!number.trimmed().isEmpty())
            FName = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~TVirtualDisplay()
    {
        FProcess.terminate();
        FProcess.waitForFinished(3000);
    }
    const QString &Name() const { return FName; }

private:
    QProcess FProcess;
    QString FName;
};

class TStartupBench {
public:
    TStartupBench(const QString &ADisplay)
    {
        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.insert(QStringLiteral("DISPLAY"), ADisplay);
        FEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        FEnv.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QEL_PROBE_PLUGIN_DIR));
        FEnv.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("qelstartupprobe"));
        FEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig.path());
        FEnv.insert(QStringLiteral("QEL_PROBE_USER"), QStringLiteral("demo"));
        FEnv.insert(QStringLiteral("QEL_PROBE_PASSWORD"), QStringLiteral("demo"));
    }

    std::optional<TProbeAnswer> Run(const QString &AProgram, const char *AMode)
    {
        QProcessEnvironment env = FEnv;
        env.insert(QStringLiteral("QEL_PROBE"), QString::fromLatin1(AMode));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProgram(AProgram);
        p.setStandardErrorFile(QProcess::nullDevice());
        const long long start = MonotonicNs();
        p.start();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return std::nullopt;
        }
        const QList<QByteArray> words = p.readAllStandardOutput().trimmed().split(' ');
        if (words.size() != 6)
            return std::nullopt;
        return TProbeAnswer{double(words[1].toLongLong() - start) / 1e6, words[5].toDouble() / 1e6,
                            words[2].toDouble() / 1024.0, words[3].toDouble() / 1024.0,
                            words[4].toDouble() / 1024.0};
    }

private:
    QTemporaryDir FConfig;
    QProcessEnvironment FEnv;
};

struct TSide {
    std::vector<double> Ms;
    std::vector<double> ProcessorMs;
    std::vector<double> RssMb;
    std::vector<double> AnonMb;
    std::vector<double> FileMb;
};

bool Add(TSide &ASide, const std::optional<TProbeAnswer> &AAnswer, const char *AName)
{
    if (!AAnswer) {
        std::fprintf(stderr, "%s did not report its painted dialog\n", AName);
        return false;
    }
    ASide.Ms.push_back(AAnswer->Ms);
    ASide.ProcessorMs.push_back(AAnswer->ProcessorMs);
    ASide.RssMb.push_back(AAnswer->RssMb);
    ASide.AnonMb.push_back(AAnswer->AnonMb);
    ASide.FileMb.push_back(AAnswer->FileMb);
    return true;
}

void PrintTimes(const char *AName, const TSide &ASide)
{
    std::printf(
        "  %-12s best %7.1f ms  median %7.1f ms   processor best %6.1f ms  median %6.1f ms\n",
        AName, Best(ASide.Ms), Median(ASide.Ms), Best(ASide.ProcessorMs),
        Median(ASide.ProcessorMs));
}

void PrintRatio(const char *AName, const TSide &AClient, const TSide &ABase, const char *AGoal)
{
    std::printf(
        "  %-12s best %7.2f     median %7.2f      processor best %6.2f     median %6.2f%s\n", AName,
        Best(AClient.Ms) / Best(ABase.Ms), Median(AClient.Ms) / Median(ABase.Ms),
        Best(AClient.ProcessorMs) / Best(ABase.ProcessorMs),
        Median(AClient.ProcessorMs) / Median(ABase.ProcessorMs), AGoal);
}

void PrintMemory(const char *AName, const TSide &ASide, const char *AGoal)
{
    std::printf("  %-27s %6.1f MB  (anonymous %5.1f, file-backed %5.1f)%s\n", AName,
                Median(ASide.RssMb), Median(ASide.AnonMb), Median(ASide.FileMb), AGoal);
}

// AFile under the same name in AFolder: a hard link where the file system
// allows one (the program is large), a copy otherwise.
bool Place(const QString &AFile, const QString &AFolder)
{
    const QString target = AFolder + u'/' + QFileInfo(AFile).fileName();
    return ::link(QFile::encodeName(AFile).constData(), QFile::encodeName(target).constData()) ==
               0 ||
           QFile::copy(AFile, target);
}

// The client with its icon fonts in AFolder and the demo set up beside it;
// the program's path there, empty when that failed.
QString DemoInstallation(const QString &AFolder)
{
    const QFileInfo built(QStringLiteral(QEL_CLIENT_PROGRAM));
    const QDir fonts(built.path() + QStringLiteral("/fonts"));
    if (!Place(built.filePath(), AFolder) || !QDir(AFolder).mkpath(QStringLiteral("fonts")))
        return QString();
    for (const QString &font : fonts.entryList(QDir::Files))
        if (!Place(fonts.filePath(font), AFolder + QStringLiteral("/fonts")))
            return QString();
    if (QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QEL_DEMO_SETUP), AFolder}) != 0)
        return QString();
    return AFolder + u'/' + built.fileName();
}

QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(' ', 0, 2)
                                       : QStringLiteral("?");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 10;
    const QTemporaryDir installation;
    const QString client = DemoInstallation(installation.path());
    if (client.isEmpty()) {
        std::fprintf(stderr, "the demo installation in %s failed\n",
                     qPrintable(installation.path()));
        return 1;
    }
    const TVirtualDisplay display;
    if (display.Name().isEmpty()) {
        std::printf("skipped: Xvfb did not start\n");
        return 0;
    }
    std::printf("virtual display %s\n", qPrintable(display.Name()));
    TStartupBench bench(display.Name());
    const QString load = LoadAverage();
    // One start of each first, so both find their libraries in the page cache.
    bench.Run(QStringLiteral(QEL_BARE_DIALOG), "paint");
    bench.Run(QStringLiteral(QEL_BARE_LOGIN_DIALOG), "paint");
    bench.Run(client, "paint");
    TSide bare, texts, qel, login;
    for (int i = 0; i < rounds; ++i) {
        if (!Add(bare, bench.Run(QStringLiteral(QEL_BARE_DIALOG), "paint"), "the bare dialog") ||
            !Add(texts, bench.Run(QStringLiteral(QEL_BARE_LOGIN_DIALOG), "paint"),
                 "the bare dialog with texts") ||
            !Add(qel, bench.Run(client, "paint"), "the client"))
            return 1;
    }
    for (int i = 0; i < 3; ++i)
        if (!Add(login, bench.Run(client, "login"), "the client after login"))
            return 1;
    std::printf("start to login dialog painted, %d interleaved rounds on Xvfb (load %s):\n", rounds,
                qPrintable(load));
    PrintTimes("bare dialog", bare);
    PrintTimes("with texts", texts);
    PrintTimes("client", qel);
    PrintRatio("to bare", qel, bare, "");
    PrintRatio("to texts", qel, texts, "     (goal: median <= 1.3)");
    std::printf("resident memory (VmRSS, median):\n");
    PrintMemory("bare dialog at the dialog", bare, "");
    PrintMemory("with texts at the dialog", texts, "");
    PrintMemory("client at the login dialog", qel, "");
    PrintMemory("client after login (demo)", login, "  (goal <= 60, anonymous <= 10)");
    std::printf("load after the runs: %s\n", qPrintable(LoadAverage()));
    const bool met = Median(qel.Ms) <= CTimeGoal * Median(texts.Ms) &&
                     Median(login.RssMb) <= CMemoryGoalMb &&
                     Median(login.AnonMb) <= CAnonymousGoalMb;
    std::printf("%s\n", met ? "ok" : "MISSED");
    return met ? 0 : 1;
}
