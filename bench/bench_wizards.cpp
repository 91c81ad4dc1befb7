// Benchmark of the grid wizard's Init on a statement of 100,000 rows x 10
// columns on SQLite: the preview program run by the wizard (the Grid tab
// reset, the column and header lists included) against the same program
// run in a bare root interpreter on a panel (goal: a ratio of at most 1.3;
// the Grid tab's reset refreshes the preview once).  Prints both times and
// the ratio (best of five runs, taken in turns).
#include "dmMain.h"
#include "foQelCodeWizGridWiz.h"
#include "uBenchServer.h"
#include "uQelCrypt.h"
#include "uQelDataLayer.h"
#include "uQelDataServices.h"
#include "uQelHeap.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelSimpleGridWidget.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int CRuns = 5;
constexpr int CRows = 100000;
constexpr int CColumns = 10;

class TAdmin : public IQelUserRights {
public:
    bool RightIsAdmin() const override { return true; }
    QStringList UserGroups() const override { return {}; }
};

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QelRegisterGridBody();
    QelCryptSetKeyTableText(QelCryptKeyTableText());
    TQelDataLayer dataLayer;
    QelShellServices().SetLoginValues(1, QString(), QString());
    TAdmin rights;
    TQelServiceRegistration<IQelUserRights> registration{QelUserRightsSlot, rights};
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.sqlite");
    FillSqliteFile(file, Fill);
    const QString ini = dir.filePath("QelClientFM.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[DB]\ndb_1=bench\n[bench]\nuProviderName=SQLite\nDriverName=SQLite\nDatabase=" +
             file + "\n")
                .toUtf8());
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
    return 0;
}
