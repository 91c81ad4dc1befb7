// Benchmark of the "web" module's requests: 1,000 "#http_request" lines to
// the loopback test peer against 1,000 curl_easy_perform calls on one reused
// handle, same address, same run.  Prints the seconds of each and the ratio;
// the goal is a ratio of at most 1.2.
#include "uBenchApp.h"
#include "uBenchHttpPeer.h"
#include "uQelHeap.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

const int CRequests = 1000;
const int CRuns = 3;

double Lines(TQelInterpreter &ARoot, const QString &AUrl)
{
    const QStringList code(CRequests, QStringLiteral("#http_request url=") + AUrl +
                                          QStringLiteral(" response=r status=s scode=c"));
    QElapsedTimer t;
    t.start();
    ARoot.ExecuteCode(code);
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    TBenchCoreApp app(argc, argv);
    const TBenchHttpPeer peer;
    const QString &plain = peer.Plain();
    if (plain.isEmpty())
        return 1;
    const QString url = plain + QStringLiteral("/status/200");
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("I1"), {});
    double base = 1e9, lines = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        base = std::min(base, BenchCurlLoop(QList<QByteArray>(CRequests, url.toUtf8())));
        lines = std::min(lines, Lines(*root, url));
    }
    std::printf("curl_easy_perform x%d: %.3f s\n#http_request x%d:     %.3f s\nratio: %.2f\n",
                CRequests, base, CRequests, lines, lines / base);
    return 0;
}
