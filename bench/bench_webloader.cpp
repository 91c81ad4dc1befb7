// Benchmark of the web loaders: 2,000 grid rows with distinct keys loaded
// by a JSON cell loader from the loopback test peer, against a bare
// curl_easy_perform loop on one reused handle over the same 2,000
// addresses, in the same run.  Prints the seconds of each and the ratio;
// the goal is a ratio of at most 1.3.
#include "uBenchApp.h"
#include "uBenchHttpPeer.h"
#include "uQelHeap.h"
#include "uQelLoadDataThread.h"
#include "uQelLoaderGridView.h"
#include "uQelSimpleGrid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

const int CRows = 2000;
const int CRuns = 5;

QString Key(int ARow)
{
    return QStringLiteral("K") + QString::number(ARow + 1);
}

double CurlBaseline(const QString &APlain)
{
    QList<QByteArray> urls;
    for (int i = 0; i < CRows; ++i)
        urls << (APlain + QStringLiteral("/json/") + Key(i)).toUtf8();
    return BenchCurlLoop(urls);
}

double Load(const QString &APlain, TQelSimpleGrid &AGrid)
{
    TQelLoaderGridView view(AGrid);
    view.OnRepaint = [] {};
    TQelLoadDataThread loader;
    loader.ThreadType = TQelLoadDataThreadType::ttGridJson;
    loader.Segment = &view;
    loader.KeyName = QStringLiteral("k");
    loader.RequestUri = APlain + QStringLiteral("/json/:k");
    loader.ReadWriteTimeout = 15;
    loader.WaitForData = 5000;
    loader.RequestEncoding = QStringLiteral("utf8");
    loader.ResultEncoding = QStringLiteral("utf8");
    loader.Separator = QStringLiteral(".");
    QElapsedTimer t;
    t.start();
    if (!loader.Init())
        std::fprintf(stderr, "loader refused\n");
    loader.Start();
    // The user-interface thread applies the rows while the loader fetches,
    // as the program's drain timer does.
    while (!loader.Drain())
        QThread::msleep(1);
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
    double base = 1e9, load = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        TQelSimpleGrid grid{TQelPageParents{}};
        grid.Columns().AddColumn("k", "k", "", false, true, 10, 0)->CellDataQuelle = dqSQL;
        grid.Columns().AddColumn("name", "name", "", false, true, 10, 0)->CellDataQuelle = dqThread;
        for (int r = 0; r < CRows; ++r)
            grid.DataCells(0, r)->SetText(Key(r));
        base = std::min(base, CurlBaseline(plain));
        load = std::min(load, Load(plain, grid));
        if (grid.DataCells(1, CRows - 1)->Text() != QStringLiteral("Name ") + Key(CRows - 1))
            std::fprintf(stderr, "the grid was not filled\n");
    }
    std::printf("curl_easy_perform x%d: %.3f s\ngridjson x%d:          %.3f s\nratio: %.2f\n",
                CRows, base, CRows, load, load / base);
    return 0;
}
