// This file contains LimitedProcess (see uLimitedProcess.h).
#include "uLimitedProcess.h"

#include <QDateTime>
#include <QFile>
#include <QProcessEnvironment>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qeltest {

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Owns the NUL-ended strings an exec call wants.
struct CStrings {
    // Get hands out pointers into these buffers, so Texts must stay unchanged, and this object
    // alive, until execve has been called.
    std::vector<QByteArray> Texts;
    std::vector<char *> Pointers;
    char **Get()
    {
        Pointers.clear();
        for (QByteArray &text : Texts)
            Pointers.push_back(text.data());
        // exec finds the end of the list by this null pointer.
        Pointers.push_back(nullptr);
        return Pointers.data();
    }
};

} // namespace

// FPid is positive only from a successful fork until the child is reaped, so the signal cannot
// reach a foreign process that got the same pid later.
LimitedProcess::~LimitedProcess()
{
    if (FPid > 0) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
}

bool LimitedProcess::Start(const QString &AProgram, const QStringList &AArguments,
                           const QString &AWorkDir, long AAddressSpaceKb)
{
    // The object's address in hex keeps the files of several runs apart when they share one work
    // directory.
    const QString tag = QString::number(reinterpret_cast<quintptr>(this), 16);
    FOutputFile = AWorkDir + QStringLiteral("/.limited-output-") + tag;
    FErrorFile = AWorkDir + QStringLiteral("/.limited-errors-") + tag;
    CStrings argv;
    argv.Texts.push_back(QFile::encodeName(AProgram));
    for (const QString &argument : AArguments)
        argv.Texts.push_back(argument.toUtf8());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), AWorkDir);
    CStrings envp;
    for (const QString &entry : environment.toStringList())
        envp.Texts.push_back(entry.toUtf8());
    const QByteArray dir = QFile::encodeName(AWorkDir);
    const QByteArray output = QFile::encodeName(FOutputFile);
    const QByteArray errors = QFile::encodeName(FErrorFile);
    // Both pointer arrays are built before the fork, because building them allocates memory, which
    // is not async-signal-safe in the child.
    char **args = argv.Get();
    char **env = envp.Get();
    FStartMs = nowMs();
    FPid = fork();
    if (FPid < 0)
        return false;
    if (FPid == 0) {
        // The child: only async-signal-safe calls until exec.
        const int out = open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errors.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The parent's Start has already returned true by now, so a failed setup shows only as
        // ExitCode 126, and a failed exec below as 127.
        if (out < 0 || err < 0 || chdir(dir.constData()) != 0)
            _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(out);
        close(err);
        // AddressSanitizer reserves terabytes of address space for its
        // shadow memory at start, so a sanitized child cannot start under
        // the limit at all; there the measured peak alone shows the bound.
        if (!KSanitizedBuild) {
            // KiB to bytes: 3000000 becomes 3072000000. Soft and hard limit are set alike, so an
            // unprivileged child cannot raise it again.
            const rlim_t bytes = rlim_t(AAddressSpaceKb) * 1024;
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_AS, &limit);
        }
        // execve does not search PATH, and a relative program path is resolved from AWorkDir,
        // because chdir came first.
        execve(args[0], args, env);
        _exit(127);
    }
    return true;
}

bool LimitedProcess::Poll(int ATimeoutMs, LimitedRun &ARun)
{
    // No child to wait for: never started, fork failed, or already collected. ARun is then reset
    // to defaults (ExitCode -1), so polling again after the end overwrites the result.
    if (FPid <= 0) {
        ARun = LimitedRun();
        return true;
    }
    int status = 0;
    rusage usage{};
    // WNOHANG makes this return 0 while the child runs. Asking before the time check means a child
    // that ended by itself is not reported as timed out, even when the poll comes late.
    const pid_t done = wait4(FPid, &status, WNOHANG, &usage);
    if (done == FPid) {
        ARun = Collect(status, usage, false);
        return true;
    }
    // The child cannot be waited for; dropping the pid ends the polling and keeps the destructor
    // from signalling it.
    if (done < 0 && errno != EINTR) {
        FPid = -1;
        ARun = LimitedRun();
        return true;
    }
    if (nowMs() - FStartMs <= ATimeoutMs)
        return false;
    kill(FPid, SIGKILL);
    // Blocks until the killed child is reaped, which also fills the usage figures.
    wait4(FPid, &status, 0, &usage);
    ARun = Collect(status, usage, true);
    return true;
}

LimitedRun LimitedProcess::Finish(int ATimeoutMs)
{
    LimitedRun run;
    while (!Poll(ATimeoutMs, run))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return run;
}

LimitedRun LimitedProcess::Collect(int AStatus, const rusage &AUsage, bool ATimedOut)
{
    const auto ms = [](const timeval &ATime) {
        // Whole milliseconds, rounded down: 2 s and 345678 us give 2345.
        return static_cast<qint64>(ATime.tv_sec) * 1000 + ATime.tv_usec / 1000;
    };
    LimitedRun run;
    FPid = -1;
    run.Ms = nowMs() - FStartMs;
    run.CpuMs = ms(AUsage.ru_utime) + ms(AUsage.ru_stime);
    run.PeakKb = AUsage.ru_maxrss;
    run.TimedOut = ATimedOut;
    // After a timeout ExitCode stays -1, even if the child managed to exit just before the kill.
    if (WIFEXITED(AStatus) && !ATimedOut)
        run.ExitCode = WEXITSTATUS(AStatus);
    else if (WIFSIGNALED(AStatus))
        run.Signal = WTERMSIG(AStatus);
    // The files are read only after the child was reaped, then removed. One that cannot be opened
    // leaves its text empty.
    for (auto [name, target] : {std::pair{FOutputFile, &run.Output}, {FErrorFile, &run.Errors}}) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            *target = file.readAll();
        file.remove();
    }
    return run;
}

std::vector<LimitedRun> FinishAll(const std::vector<LimitedProcess *> &AProcesses, int ATimeoutMs)
{
    std::vector<LimitedRun> runs(AProcesses.size());
    std::vector<bool> done(AProcesses.size(), false);
    for (size_t left = AProcesses.size(); left > 0;) {
        for (size_t i = 0; i < AProcesses.size(); ++i) {
            // The done flag matters: another Poll of a collected process would replace runs[i]
            // with an empty result.
            if (!done[i] && AProcesses[i]->Poll(ATimeoutMs, runs[i])) {
                done[i] = true;
                --left;
            }
        }
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return runs;
}

QString peakText(const LimitedRun &ARun)
{
    // Integer division, so the rest is cut off: 421888 KiB gives "412 MB".
    return QString::number(ARun.PeakKb / 1024) + QStringLiteral(" MB");
}

} // namespace qeltest
