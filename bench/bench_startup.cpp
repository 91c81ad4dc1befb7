// This file contains the start-up benchmark: the client and a bare Qt dialog
// of the login dialog's size are started as processes on a virtual display
// (Xvfb, started here), taking turns, and timed from the start of the
// process to their dialog "Login" mapped and painted (the start-up probe,
// loaded into both alike, reports it).  Prints best and median of both and
// their ratio (wall time and the processor time of the started process),
// the resident memory at the dialog of both and the client's after logging
// in to the demo database as demo / demo (with its anonymous and file-backed
// parts), and the machine's load.  Goals: ratio at most 1.2, after login at
// most 45 MB.
//
//   bench_startup [rounds]   (10 when not given)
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

namespace {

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
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString client = QStringLiteral(QEL_CLIENT_PROGRAM);
    if (QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(QEL_DEMO_SETUP), QFileInfo(client).path(),
                           QStringLiteral("--reset")}) != 0) {
        std::fprintf(stderr, "the demo set-up failed\n");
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
    PrintRatio("ratio", qel, bare, "     (goal <= 1.2)");
    PrintRatio("to texts", qel, texts, "");
    std::printf("resident memory (VmRSS, median):\n");
    PrintMemory("bare dialog at the dialog", bare, "");
    PrintMemory("with texts at the dialog", texts, "");
    PrintMemory("client at the login dialog", qel, "");
    PrintMemory("client after login (demo)", login, "  (goal <= 45)");
    std::printf("load after the runs: %s\n", qPrintable(LoadAverage()));
    return 0;
}
