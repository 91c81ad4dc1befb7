// This file contains LimitedProcess: a program run as a child process under
// an address-space limit (RLIMIT_AS, what "ulimit -v" sets), so that an input
// the program does not bound ends it instead of the test machine, with its
// standard output and error in a file, its running time, its processor time
// and its peak resident memory (wait4) measured.  Several may run at once.
//
//     qeltest::LimitedProcess run;
//     run.Start(QEL_QSLRUN_PATH, {"big.qsl"}, dir, 3000000);
//     const qeltest::LimitedRun result = run.Finish(60000);
//     // result.ExitCode, result.Output, result.PeakKb, result.Ms
//
// Runs started together are awaited with FinishAll, which takes each end
// as it comes, so that each run's time is its own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace qeltest {

// True in a build under AddressSanitizer; the test programs and the programs
// they start are built alike.  Such a program runs several times slower and
// cannot start under an address-space limit (its shadow memory reserves
// terabytes of addresses), so LimitedProcess sets no limit there and the
// measured peak alone shows a bound.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool KSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool KSanitizedBuild = true;
#else
inline constexpr bool KSanitizedBuild = false;
#endif
#else
inline constexpr bool KSanitizedBuild = false;
#endif

struct LimitedRun {
    int ExitCode = -1;     // -1: ended by a signal (Signal) or by the time limit
    int Signal = 0;        // the signal that ended it, else 0
    bool TimedOut = false; // killed after the time limit of Finish
    QByteArray Output;     // standard output
    QByteArray Errors;     // standard error
    long PeakKb = 0;       // the child's peak resident memory in KiB
    qint64 Ms = 0;         // from Start to its end
    qint64 CpuMs = 0;      // the child's processor time (user and system)
};

class LimitedProcess {
public:
    LimitedProcess() = default;
    // A child still running is killed.
    ~LimitedProcess();
    LimitedProcess(const LimitedProcess &) = delete;
    LimitedProcess &operator=(const LimitedProcess &) = delete;

    // Starts AProgram in AWorkDir with the environment of the test and
    // XDG_CONFIG_HOME set to AWorkDir; AAddressSpaceKb as "ulimit -v".
    // False when it cannot start.
    bool Start(const QString &AProgram, const QStringList &AArguments, const QString &AWorkDir,
               long AAddressSpaceKb);
    // Waits for the end, at most ATimeoutMs from the start (then the child
    // is killed).
    LimitedRun Finish(int ATimeoutMs);
    // True, with ARun filled, once the child has ended (or was killed after
    // ATimeoutMs from the start); false while it runs.
    bool Poll(int ATimeoutMs, LimitedRun &ARun);

private:
    LimitedRun Collect(int AStatus, const rusage &AUsage, bool ATimedOut);

    pid_t FPid = -1;
    QString FOutputFile;
    QString FErrorFile;
    qint64 FStartMs = 0;
};

// Waits for every run of AProcesses, each at most ATimeoutMs from its start.
std::vector<LimitedRun> FinishAll(const std::vector<LimitedProcess *> &AProcesses, int ATimeoutMs);

// The peak as it is printed with the tests: "412 MB".
QString peakText(const LimitedRun &ARun);

} // namespace qeltest
