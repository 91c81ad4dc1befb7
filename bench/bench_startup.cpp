// This file contains the start-up benchmark: the client and a bare Qt dialog
// of the login dialog's size are started as processes on a virtual display
// (Xvfb, started here), taking turns, and timed from the start of the
// process to their dialog "Login" mapped and painted (the start-up probe,
// loaded into both alike, reports it).  Prints best and median of both and
// their ratio, the resident memory at the dialog of both and the client's
// after logging in to the demo database as demo / demo, and the machine's
// load.  Goals: ratio at most 1.2, after login at most 45 MB.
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
    double Ms = 0;    // from the start of the process
    double RssMb = 0; // resident memory then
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
        if (words.size() != 3)
            return std::nullopt;
        return TProbeAnswer{double(words[1].toLongLong() - start) / 1e6,
                            words[2].toDouble() / 1024.0};
    }

private:
    QTemporaryDir FConfig;
    QProcessEnvironment FEnv;
};

struct TSide {
    std::vector<double> Ms;
    std::vector<double> RssMb;
};

bool Add(TSide &ASide, const std::optional<TProbeAnswer> &AAnswer, const char *AName)
{
    if (!AAnswer) {
        std::fprintf(stderr, "%s did not report its painted dialog\n", AName);
        return false;
    }
    ASide.Ms.push_back(AAnswer->Ms);
    ASide.RssMb.push_back(AAnswer->RssMb);
    return true;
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
    bench.Run(client, "paint");
    TSide bare, qel, login;
    for (int i = 0; i < rounds; ++i) {
        if (!Add(bare, bench.Run(QStringLiteral(QEL_BARE_DIALOG), "paint"), "the bare dialog") ||
            !Add(qel, bench.Run(client, "paint"), "the client"))
            return 1;
    }
    for (int i = 0; i < 3; ++i)
        if (!Add(login, bench.Run(client, "login"), "the client after login"))
            return 1;
    std::printf("start to login dialog painted, %d interleaved rounds on Xvfb (load %s):\n", rounds,
                qPrintable(load));
    std::printf("  bare dialog  best %7.1f ms  median %7.1f ms\n", Best(bare.Ms), Median(bare.Ms));
    std::printf("  client       best %7.1f ms  median %7.1f ms\n", Best(qel.Ms), Median(qel.Ms));
    std::printf("  ratio        best %7.2f     median %7.2f     (goal <= 1.2)\n",
                Best(qel.Ms) / Best(bare.Ms), Median(qel.Ms) / Median(bare.Ms));
    std::printf("resident memory (VmRSS, median):\n");
    std::printf("  bare dialog at the dialog   %6.1f MB\n", Median(bare.RssMb));
    std::printf("  client at the login dialog  %6.1f MB\n", Median(qel.RssMb));
    std::printf("  client after login (demo)   %6.1f MB  (goal <= 45)\n", Median(login.RssMb));
    std::printf("load after the runs: %s\n", qPrintable(LoadAverage()));
    return 0;
}
