// The interpreter against tclsh 8.6 on the same script work.  Three
// workloads are generated in both languages, unrolled one source line per
// line of work, with the same output:
//   blocks   conditional blocks with string compares and value sets
//   appends  appends to one value ("#val_add" / "append")
//   sort     a text list filled line by line, sorted and joined
//   sort without case   the same with words of mixed case, sorted without
//            regard to case ("#text_sort" always sorts so; "lsort -nocase")
// The Google benchmarks time the QSL side.  Afterwards, when tclsh is on the
// PATH, both sides run QEL_BENCH_REPS times (default 5) and the medians and
// their ratio are printed; the QSL run starts from the source text (the line
// split included), the tclsh run has the start-up of an empty script
// subtracted.  Then both run as whole programs, "qslrun work.qsl" against
// "tclsh work.tcl", each with its own start-up (an empty script, run in the
// same rounds) subtracted, best and median of interleaved rounds.  The
// append cost per line is printed at 1e4, 1e5 and 1e6 lines
// (QEL_BENCH_MAX_APPENDS lowers the top).  QEL_BENCH_RATIOS=0 runs
// the Google benchmarks only.
#include "uBenchRounds.h"
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <sys/resource.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

// One workload in both languages.
struct TWorkload {
    QString Qsl;
    QString Tcl;
};

// A word of lower-case letters only, so that the German collation and
// Tcl's code point order agree.
QString Word(quint32 ASeed)
{
    QString word;
    quint32 x = ASeed * 2654435761u + 12345u;
    const int length = 4 + int(x % 6);
    for (int i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        word += QChar(u'a' + char16_t((x >> 16) % 26));
    }
    return word;
}

// The same word with some of its letters upper-cased: the two sides then
// agree only when both sort without regard to case (and both keep words
// that differ in case alone in their order, as both sorts are stable).
QString MixedCaseWord(quint32 ASeed)
{
    QString word = Word(ASeed);
    quint32 x = ASeed * 2246822519u + 374761393u;
    for (QChar &c : word) {
        x = x * 1103515245u + 12345u;
        if ((x >> 16) % 3 == 0)
            c = c.toUpper();
    }
    return word;
}

// Eight lines per block in both languages.
TWorkload Blocks(int ALines)
{
    TWorkload w;
    for (int i = 0; i * 8 < ALines; ++i) {
        const QString key = QStringLiteral("k%1").arg(i % 7);
        w.Qsl += QStringLiteral("#setval n=0 z=%1\n"
                                "~ $VAL(0)==k5\n"
                                "#setval n=1 z=a%2\n"
                                "~ $VAL(0)==k3\n"
                                "#setval n=2 z=b%2\n"
                                "~\n"
                                "#setval n=3 z=c%2\n"
                                "~~\n")
                     .arg(key)
                     .arg(i);
        w.Tcl += QStringLiteral("set v0 %1\n"
                                "if {$v0 eq \"k5\"} {\n"
                                "set v1 a%2\n"
                                "} elseif {$v0 eq \"k3\"} {\n"
                                "set v2 b%2\n"
                                "} else {\n"
                                "set v3 c%2\n"
                                "}\n")
                     .arg(key)
                     .arg(i);
    }
    w.Qsl += QStringLiteral("#log c=\"$VAL(1) $VAL(2) $VAL(3)\"\n");
    w.Tcl += QStringLiteral("puts \"$v1 $v2 $v3\"\n");
    return w;
}

TWorkload Appends(int ALines)
{
    TWorkload w;
    w.Qsl += QStringLiteral("#setval n=0 z=\n");
    w.Tcl += QStringLiteral("set s {}\n");
    for (int i = 0; i < ALines; ++i) {
        const QString part = QString::number(i % 10) + QStringLiteral("ab");
        w.Qsl += QStringLiteral("#val_add n=0 z=") + part + u'\n';
        w.Tcl += QStringLiteral("append s ") + part + u'\n';
    }
    w.Qsl += QStringLiteral("#log c=$VAL(0)\n");
    w.Tcl += QStringLiteral("puts $s\n");
    return w;
}

// A text list of AWordOf's words, sorted by "#text_sort" and by ALsort.
TWorkload SortOf(int ALines, QString (*AWordOf)(quint32), const QString &ALsort)
{
    TWorkload w;
    w.Qsl += QStringLiteral("#text_clear\n");
    w.Tcl += QStringLiteral("set l {}\n");
    for (int i = 0; i < ALines; ++i) {
        const QString word = AWordOf(quint32(i));
        w.Qsl += QStringLiteral("#text ") + word + u'\n';
        w.Tcl += QStringLiteral("lappend l ") + word + u'\n';
    }
    w.Qsl += QStringLiteral("#text_sort\n#text_compose sep=, n=0\n#log c=$VAL(0)\n");
    w.Tcl += QStringLiteral("set l [") + ALsort + QStringLiteral(" $l]\nputs [join $l ,]\n");
    return w;
}

TWorkload Sort(int ALines)
{
    return SortOf(ALines, &Word, QStringLiteral("lsort"));
}

TWorkload SortNoCase(int ALines)
{
    return SortOf(ALines, &MixedCaseWord, QStringLiteral("lsort -nocase"));
}

// Runs the QSL side once in a fresh root and answers its seconds; AOutput
// gets the "I" log lines (without the blanks "#log" adds), one per line.
double RunQsl(const QString &ASource, QString *AOutput = nullptr)
{
    const std::unique_ptr<TQelInterpreter> root =
        QelNewRootInterpreter(itClient, QStringLiteral("I1"));
    QString output;
    root->OnLog = [&output](TQelInterpreter *, const QString &AType, const QString &AText) {
        if (AType == u"I") {
            QString text = AText;
            while (text.endsWith(u' '))
                text.chop(1);
            output += text + u'\n';
        }
    };
    QElapsedTimer timer;
    timer.start();
    root->Execute(ASource, false);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (AOutput)
        *AOutput = output;
    return seconds;
}

void RunQslBenchmark(benchmark::State &AState, TWorkload (*AMake)(int))
{
    const int lines = int(AState.range(0));
    const QString source = AMake(lines).Qsl;
    for (auto _ : AState)
        RunQsl(source);
    AState.counters["lines/s"] =
        benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_QslBlocks(benchmark::State &AState)
{
    RunQslBenchmark(AState, &Blocks);
}
void BM_QslAppends(benchmark::State &AState)
{
    RunQslBenchmark(AState, &Appends);
}
void BM_QslSort(benchmark::State &AState)
{
    RunQslBenchmark(AState, &Sort);
}
void BM_QslSortNoCase(benchmark::State &AState)
{
    RunQslBenchmark(AState, &SortNoCase);
}
BENCHMARK(BM_QslBlocks)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QslAppends)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QslSort)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QslSortNoCase)->Arg(100000)->Unit(benchmark::kMillisecond);

// The processor seconds (user and system) of the children ended so far.
double ChildCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &A) { return double(A.tv_sec) + A.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Seconds of one run of AProgram on the script file, start-up included:
// the time that passed, or with ACpu the processor time the run took
// (which a busy machine stretches far less).
double RunProgram(const QString &AProgram, const QString &AFile, QString *AOutput = nullptr,
                  bool ACpu = false)
{
    QProcess process;
    QElapsedTimer timer;
    const double cpu = ChildCpuSeconds();
    timer.start();
    process.start(AProgram, {AFile});
    process.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (AOutput)
        *AOutput = QString::fromUtf8(process.readAllStandardOutput());
    return ACpu ? ChildCpuSeconds() - cpu : seconds;
}

// qslrun's "I" lines as RunQsl gives them.
QString InfoLines(const QString &AQslrunOutput)
{
    QString output;
    for (QStringView line : QStringView(AQslrunOutput).split(u'\n')) {
        if (!line.startsWith(u"I\t"))
            continue;
        line = line.mid(2);
        while (line.endsWith(u' '))
            line.chop(1);
        output += line;
        output += u'\n';
    }
    return output;
}

QString WriteScript(const QTemporaryDir &ADir, const QString &AName, const QString &AText)
{
    const QString path = ADir.filePath(AName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(AText.toUtf8());
    return path;
}

struct TMedians {
    double Qsl = 0;
    double Tcl = 0;
    bool SameOutput = false;
};

TMedians Measure(const QString &ATclsh, const QTemporaryDir &ADir, const TWorkload &AWork,
                 int AReps, double AStartup)
{
    const QString file = WriteScript(ADir, QStringLiteral("work.tcl"), AWork.Tcl);
    QString qslOut;
    QString tclOut;
    RunQsl(AWork.Qsl, &qslOut);
    RunProgram(ATclsh, file, &tclOut);
    std::vector<double> qsl;
    std::vector<double> tcl;
    for (int i = 0; i < AReps; ++i) {
        qsl.push_back(RunQsl(AWork.Qsl));
        tcl.push_back(std::max(RunProgram(ATclsh, file) - AStartup, 1e-6));
    }
    return TMedians{Median(qsl), Median(tcl), qslOut == tclOut};
}

// Both sides as a user runs them: "qslrun work.qsl" against "tclsh
// work.tcl", interleaved; each round runs the empty script of each program
// too, and the median start-up of its rounds is subtracted from each work
// run (a start-up measured apart, at another load, would shift them all).
// Best and median of the rounds.
void PrintWholePrograms(const QString &ATclsh, const QTemporaryDir &ADir, int AReps)
{
#ifndef QEL_QSLRUN_PATH
    std::printf("\nqslrun not built: no whole-program ratios\n");
    return;
#else
    const QString qslrun = QStringLiteral(QEL_QSLRUN_PATH);
    const int rounds = std::max(AReps, 7);
    const QString emptyQsl = WriteScript(ADir, QStringLiteral("empty.qsl"), QString());
    const QString emptyTcl = WriteScript(ADir, QStringLiteral("empty.tcl"), QString());
    for (const bool cpu : {false, true}) {
        std::printf("\nWhole programs, qslrun against tclsh, %s (%d interleaved rounds, each "
                    "program's start-up in the same rounds subtracted)\n",
                    cpu ? "processor time" : "time passed", rounds);
        std::printf("%-24s %-6s %10s %10s %8s  %-9s  %s\n", "work", "", "qslrun ms", "tclsh ms",
                    "ratio", "output", "start-up qslrun / tclsh ms");
        const auto row = [&](const char *AName, const TWorkload &AWork) {
            const QString qslFile = WriteScript(ADir, QStringLiteral("work.qsl"), AWork.Qsl);
            const QString tclFile = WriteScript(ADir, QStringLiteral("work.tcl"), AWork.Tcl);
            QString qslOut;
            QString tclOut;
            RunProgram(qslrun, qslFile, &qslOut);
            RunProgram(ATclsh, tclFile, &tclOut);
            const bool same = InfoLines(qslOut) == tclOut;
            std::vector<double> qslStart, tclStart, qslRuns, tclRuns;
            for (int i = 0; i < rounds; ++i) {
                qslStart.push_back(RunProgram(qslrun, emptyQsl, nullptr, cpu));
                qslRuns.push_back(RunProgram(qslrun, qslFile, nullptr, cpu));
                tclStart.push_back(RunProgram(ATclsh, emptyTcl, nullptr, cpu));
                tclRuns.push_back(RunProgram(ATclsh, tclFile, nullptr, cpu));
            }
            const double qslStartup = Median(qslStart);
            const double tclStartup = Median(tclStart);
            std::vector<double> qsl, tcl;
            for (int i = 0; i < rounds; ++i) {
                qsl.push_back(std::max(qslRuns[std::size_t(i)] - qslStartup, 1e-6));
                tcl.push_back(std::max(tclRuns[std::size_t(i)] - tclStartup, 1e-6));
            }
            std::printf("%-24s %-6s %10.1f %10.1f %8.2f  %-9s  %.1f / %.1f\n", AName, "best",
                        Best(qsl) * 1e3, Best(tcl) * 1e3, Best(qsl) / Best(tcl),
                        same ? "same" : "DIFFERENT", qslStartup * 1e3, tclStartup * 1e3);
            std::printf("%-24s %-6s %10.1f %10.1f %8.2f\n", "", "median", Median(qsl) * 1e3,
                        Median(tcl) * 1e3, Median(qsl) / Median(tcl));
        };
        row("blocks, 300,000 lines", Blocks(300000));
        row("appends, 100,000 lines", Appends(100000));
        row("sort, 100,000 lines", Sort(100000));
        row("sort without case, 100k", SortNoCase(100000));
    }
#endif
}

void PrintRatios()
{
    const QString tclsh = QStandardPaths::findExecutable(QStringLiteral("tclsh"));
    if (tclsh.isEmpty()) {
        std::printf("tclsh not found: no ratios\n");
        return;
    }
    const int reps = qEnvironmentVariableIsSet("QEL_BENCH_REPS")
                         ? qMax(1, qEnvironmentVariableIntValue("QEL_BENCH_REPS"))
                         : 5;
    const int maxAppends = qEnvironmentVariableIsSet("QEL_BENCH_MAX_APPENDS")
                               ? qEnvironmentVariableIntValue("QEL_BENCH_MAX_APPENDS")
                               : 1000000;
    QTemporaryDir dir;
    const QString empty = WriteScript(dir, QStringLiteral("empty.tcl"), QString());
    std::vector<double> startups;
    for (int i = 0; i < 2 * reps + 1; ++i)
        startups.push_back(RunProgram(tclsh, empty));
    const double startup = Median(startups);
    std::printf("\nQSL against tclsh (medians of %d runs, tclsh start-up %.1f ms subtracted)\n",
                reps, startup * 1e3);
    std::printf("%-26s %10s %10s %8s  %s\n", "work", "QSL ms", "tclsh ms", "ratio", "output");
    const auto row = [&](const char *AName, const TWorkload &AWork) {
        const TMedians m = Measure(tclsh, dir, AWork, reps, startup);
        std::printf("%-26s %10.1f %10.1f %8.2f  %s\n", AName, m.Qsl * 1e3, m.Tcl * 1e3,
                    m.Qsl / m.Tcl, m.SameOutput ? "same" : "DIFFERENT");
        return m;
    };
    row("blocks, 300,000 lines", Blocks(300000));
    row("appends, 100,000 lines", Appends(100000));
    row("sort, 100,000 lines", Sort(100000));
    row("sort without case, 100k", SortNoCase(100000));

    PrintWholePrograms(tclsh, dir, reps);

    std::printf("\nappend cost per line\n%-10s %12s %12s\n", "lines", "QSL ns", "tclsh ns");
    for (int lines = 10000; lines <= maxAppends; lines *= 10) {
        const TMedians m = Measure(tclsh, dir, Appends(lines), reps, startup);
        std::printf("%-10d %12.1f %12.1f\n", lines, m.Qsl * 1e9 / lines, m.Tcl * 1e9 / lines);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QCoreApplication app(argc, argv); // the root's command timer needs one
    QelRegisterLinkedLayers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (qEnvironmentVariable("QEL_BENCH_RATIOS") != QLatin1String("0"))
        PrintRatios();
    return 0;
}
