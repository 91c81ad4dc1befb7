// This file contains what the request benchmarks share: the start of the
// loopback HTTP peer of the web tests (tests/support/http_peer.py, plain
// ports only; the benchmark passes its path as QEL_HTTP_PEER) and the bare
// libcurl loop they are measured against.
//
// The peer must not share the benchmark's processors (a benchmark pinned to
// one core would else time the peer's work as its own): it runs on the
// processors QEL_BENCH_PEER_CPUS names ("0-2", "1,3,5-6"), by default on
// every processor the benchmark is not pinned to.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <sched.h>
#include <unistd.h>

// The processors of a list such as "0-2,5"; empty for a malformed one.
inline cpu_set_t BenchCpuList(const QString &AList)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString &range : AList.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = range.trimmed().split(u'-');
        bool firstOk = false, lastOk = false;
        const int first = ends.value(0).toInt(&firstOk);
        const int last = ends.size() == 2 ? ends.value(1).toInt(&lastOk) : first;
        if (!firstOk || (ends.size() == 2 && !lastOk) || ends.size() > 2 || first < 0 ||
            last >= CPU_SETSIZE) {
            CPU_ZERO(&set);
            return set;
        }
        for (int cpu = first; cpu <= last; ++cpu)
            CPU_SET(cpu, &set);
    }
    return set;
}

// The processors the peer runs on (see above); empty: those it inherits.
inline cpu_set_t BenchPeerCpus()
{
    if (const char *list = std::getenv("QEL_BENCH_PEER_CPUS"))
        return BenchCpuList(QString::fromLatin1(list));
    cpu_set_t own, others;
    CPU_ZERO(&others);
    if (sched_getaffinity(0, sizeof own, &own) != 0)
        return others;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    for (int cpu = 0; cpu < online && cpu < CPU_SETSIZE; ++cpu)
        if (!CPU_ISSET(cpu, &own))
            CPU_SET(cpu, &others);
    return others;
}

// Starts the peer in AProcess; its plain address ("http://127.0.0.1:<port>"),
// empty when it did not start.  Closing the process's input ends it.
// Says so on standard error when it did not start.
inline QString StartBenchHttpPeer(QProcess &AProcess)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const cpu_set_t cpus = BenchPeerCpus();
    if (CPU_COUNT(&cpus) > 0)
        AProcess.setChildProcessModifier([cpus] { sched_setaffinity(0, sizeof cpus, &cpus); });
    AProcess.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QEL_HTTP_PEER)});
    AProcess.waitForReadyRead(10000);
    const QStringList ports = QString::fromLatin1(AProcess.readLine()).trimmed().split(u' ');
    if (ports.size() != 4) {
        std::fprintf(stderr, "the test peer did not start\n");
        return QString();
    }
    return QStringLiteral("http://127.0.0.1:") + ports[1];
}

// The peer while this lives: started by the constructor, ended by the
// destructor.
class TBenchHttpPeer {
public:
    TBenchHttpPeer() : FPlain(StartBenchHttpPeer(FProcess)) {}
    ~TBenchHttpPeer()
    {
        FProcess.closeWriteChannel();
        FProcess.waitForFinished(3000);
    }
    TBenchHttpPeer(const TBenchHttpPeer &) = delete;
    TBenchHttpPeer &operator=(const TBenchHttpPeer &) = delete;
    // Its plain address (see StartBenchHttpPeer); empty when it did not start.
    const QString &Plain() const { return FPlain; }

private:
    QProcess FProcess;
    QString FPlain;
};

inline size_t BenchDiscard(char *, size_t ASize, size_t ACount, void *)
{
    return ASize * ACount;
}

// The seconds of one curl_easy_perform per address, on one reused handle.
inline double BenchCurlLoop(const QList<QByteArray> &AUrls)
{
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &BenchDiscard);
    QElapsedTimer t;
    t.start();
    for (const QByteArray &url : AUrls) {
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_perform(curl);
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    curl_easy_cleanup(curl);
    return seconds;
}
