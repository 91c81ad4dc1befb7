// Benchmark of the grid wizard's Init on a statement of 100,000 rows x 10
// columns on SQLite: the preview program run by the wizard (the Grid tab
// reset, the column and header lists included) against the same program
// run in a bare root interpreter on a panel (goal: a ratio of at most 1.3;
// the Grid tab's reset refreshes the preview once).  Prints both times and
// the ratio (best of five runs, taken in turns).
//
// The same for the value-list wizard's Init on a configuration of 300 used
// fields (a record of 300 columns): the wizard (the VL tab's settings and
// its column table included) against its preview program in a bare root
// interpreter; wall and processor time, best and median of interleaved
// rounds (goal: a ratio of at most 1.3).
#include "dmMain.h"
#include "foQelCodeWizGridWiz.h"
#include "foQelCodeWizVlWiz.h"
#include "uAdminRights.h"
#include "uBenchApp.h"
#include "uBenchDataLayer.h"
#include "uBenchClock.h"
#include "uBenchServer.h"
#include "uQelDataServices.h"
#include "uQelHeap.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelSimpleGridWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int CRuns = 5;
constexpr int CRows = 100000;
constexpr int CColumns = 10;
constexpr int CVlFields = 300;
constexpr int CVlRounds = 9;

void Fill(QSqlDatabase &ADb)
{
    QStringList columns, values;
    for (int c = 1; c <= CColumns; ++c) {
        columns << QString("c%1 varchar(20)").arg(c);
        values << QString("'v%1 ' || n").arg(c);
    }
    BenchExec(ADb, "create table t (" + columns.join(", ") + ")");
    BenchExec(ADb, "with recursive g(n) as (select 1 union all select n + 1 from g where n < " +
                       QString::number(CRows) + ") insert into t select " + values.join(", ") +
                       " from g");
}

void FillRecord(QSqlDatabase &ADb)
{
    QStringList columns, values;
    for (int c = 1; c <= CVlFields; ++c) {
        columns << QString("f%1 varchar(20)").arg(c);
        values << QString("'value %1'").arg(c);
    }
    BenchExec(ADb, "create table r (" + columns.join(", ") + ")");
    BenchExec(ADb, "insert into r values (" + values.join(", ") + ")");
}

// Wall and processor seconds of one run.
struct TTimes {
    double Wall = 0;
    double Cpu = 0;
};

TTimes Timed(const std::function<void()> &ARun)
{
    QElapsedTimer t;
    const double cpu = ThreadSeconds();
    t.start();
    ARun();
    return {t.nsecsElapsed() / 1e9, ThreadSeconds() - cpu};
}

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

double Best(const std::vector<double> &AValues)
{
    return *std::min_element(AValues.begin(), AValues.end());
}

TQelWizConfig VlConfig()
{
    TQelWizConfig config;
    for (int c = 1; c <= CVlFields; ++c)
        config.push_back(QelWizConfigRow(QString("f%1").arg(c), c - 1, QString()));
    return config;
}

// The value-list wizard's Init against its program in a bare interpreter.
void BenchVlWizard()
{
    const TQelWizConfig config = VlConfig();
    const QString sql = QStringLiteral("select * from r");
    const QString program = TfrmWizVlWiz::PreviewProgram(config, {}, sql, "default");
    TfrmWizVlWiz wizard;
    wizard.resize(1200, 800);
    QWidget panel;
    panel.resize(1200, 575);
    std::unique_ptr<TQelInterpreter> bare = QelNewRootInterpreter(
        itSrvProc, "BareVl", [&](TQelInterpreter &ARoot) { ARoot.SetParentPanel(&panel); });
    std::vector<double> initWall, initCpu, bareWall, bareCpu;
    for (int i = 0; i < CVlRounds; ++i) {
        const TTimes init = Timed([&] {
            wizard.Init(config, {}, sql, "default");
            QApplication::processEvents();
        });
        const TTimes plain = Timed([&] {
            bare->Execute(program, false);
            QApplication::processEvents();
        });
        initWall.push_back(init.Wall);
        initCpu.push_back(init.Cpu);
        bareWall.push_back(plain.Wall);
        bareCpu.push_back(plain.Cpu);
    }
    const int rows = wizard.Grid() ? wizard.Grid()->RowCount(rtData) : -1;
    std::printf("VL wizard Init on %d fields (%d lines, %d rounds): wall best %.4f s / %.4f s "
                "(%.2fx), median %.4f s / %.4f s (%.2fx); processor best %.4f s / %.4f s "
                "(%.2fx), median %.4f s / %.4f s (%.2fx); goal <= 1.3\n",
                CVlFields, rows, CVlRounds, Best(initWall), Best(bareWall),
                Best(initWall) / Best(bareWall), Median(initWall), Median(bareWall),
                Median(initWall) / Median(bareWall), Best(initCpu), Best(bareCpu),
                Best(initCpu) / Best(bareCpu), Median(initCpu), Median(bareCpu),
                Median(initCpu) / Median(bareCpu));
}

double Seconds(const std::function<void()> &ARun)
{
    QElapsedTimer t;
    t.start();
    ARun();
    return t.nsecsElapsed() / 1e9;
}

TQelWizConfig Config()
{
    TQelWizConfig config;
    for (int c = 1; c <= CColumns; ++c)
        config.push_back(QelWizConfigRow(QString("c%1").arg(c), c - 1, QString()));
    return config;
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    TBenchWidgetApp app(argc, argv);
    QelRegisterGridBody();
    // The folder outlives the data layer, which saves the user settings into
    // it when it ends.
    QTemporaryDir dir;
    TBenchDataLayer dataLayer;
    TAdminRights rights;
    const QString file = dir.filePath("bench.sqlite");
    FillSqliteFile(file, [](QSqlDatabase &ADb) {
        Fill(ADb);
        FillRecord(ADb);
    });
    const QString ini = dir.filePath("QelClientFM.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[DB]\ndb_1=bench\n" + SqliteBenchSection(file)).toUtf8());
    f.close();
    QDir().mkpath(dir.filePath("user"));
    auto dm =
        std::make_unique<TdataMain>(TdataMain::TPlaces{dir.path(), ini, dir.filePath("user")});
    dm->InitWithoutLogin();

    const TQelWizConfig config = Config();
    const QString sql = QStringLiteral("select * from t");
    const QString program = TfrmWizGridWiz::PreviewProgram(config, {}, sql, "default");
    TfrmWizGridWiz wizard;
    wizard.resize(1200, 800);
    QWidget panel;
    panel.resize(1200, 551);
    std::unique_ptr<TQelInterpreter> bare = QelNewRootInterpreter(
        itClient, "Bare", [&](TQelInterpreter &ARoot) { ARoot.SetParentPanel(&panel); });
    double init = 1e9, plain = 1e9;
    int refreshes = 0;
    for (int i = 0; i < CRuns; ++i) {
        const int before = wizard.RefreshCount();
        init = std::min(init, Seconds([&] {
                            wizard.Init(config, {}, sql, "default");
                            QApplication::processEvents();
                        }));
        refreshes = wizard.RefreshCount() - before;
        plain = std::min(plain, Seconds([&] {
                             bare->Execute(program, false);
                             QApplication::processEvents();
                         }));
    }
    const int rows = wizard.Grid() ? wizard.Grid()->RowCount(rtData) : -1;
    std::printf("Grid wizard Init on %d x %d rows: Init %.4f s  bare interpreter %.4f s (%.2fx, "
                "goal <= 1.3); %d refresh(es), %d preview rows\n",
                CRows, CColumns, init, plain, init / plain, refreshes, rows);
    BenchVlWizard();
    return 0;
}
