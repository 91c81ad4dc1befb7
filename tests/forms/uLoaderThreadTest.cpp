// This file contains the loader-thread tests' fixture (see
// uLoaderThreadTest.h).
#include "uLoaderThreadTest.h"

#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

namespace qeltest {

// Gives loader-thread tests slow statements, a way to let events run, and short look-ups for
// segments, grids and log lines. A test runs the lines of Page plus its own load, then calls
// WaitForLoaders or RunEvents, since both process the main thread's events while the loaders work.
QString LoaderThreadTest::KeyedSeries(int ACount) const
{
    // The three branches yield the same rows in each SQL dialect. A key of two characters drops n
    // = 1 and 2, so with ACount 5 the rows are v5, v4, v3.
    if (GetParam() == Backend::Postgres)
        return QString("select 'v' || n as name from generate_series(1, %1) as g(n) where n > "
                       "length(:id) order by n desc")
            .arg(ACount);
    if (GetParam() == Backend::MariaDb)
        return QString("select concat('v', seq) as name from seq_1_to_%1 where seq > "
                       "length(:id) order by seq desc")
            .arg(ACount);
    return QString("with recursive c(n) as (select 1 union all select n + 1 from c where n "
                   "< %1) select 'v' || n as name from c where n > length(:id) order by n desc")
        .arg(ACount);
}

bool LoaderThreadTest::WaitForLoaders()
{
    QElapsedTimer timer;
    timer.start();
    while (Frm().LoaderCount() > 0 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The count is asked again instead of the clock, so loaders that finish in the last pass still
    // count as success.
    return Frm().LoaderCount() == 0;
}

void LoaderThreadTest::RunEvents(int AMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < AMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TQelPageSegment *LoaderThreadTest::Segment(const QString &AName) const
{
    return Frm().Page()->PrimaryDivs()->FindSegmentByName(AName);
}

TQelSimpleGrid &LoaderThreadTest::Grid(const QString &AName) const
{
    return GridOf(*Segment(AName));
}

QStringList LoaderThreadTest::Page(const QString &AName)
{
    return {"#page",           "#page_prim",
            "#page_cat c=Cat", "#grd_seg n=" + AName + " c=Loading",
            "#grd_col f=id",   "#grd_col f=name"};
}

bool LoaderThreadTest::Logged(const QString &AText) const
{
    return std::any_of(Log.begin(), Log.end(),
                       [&](const QString &ALine) { return ALine.contains(AText); });
}

} // namespace qeltest
