// Benchmark of the map data.
//
// "#map_data q=sql" over 100,000 records (caption, x, y, checked, hint and
// two plain columns) into a map whose special columns name the first five,
// against QueryOpen of the same statement plus a plain loop that makes the
// same rows and sets the same texts: the map properties through the row
// setters (which write the special columns' cells) and the plain cells
// through the Text setter.  On SQLite and on PostgreSQL (when the test
// server's variables are set).
//
// Each line prints both sides' best and median of interleaved rounds, in
// processor time of the user-interface thread and in wall time, and the
// ratio of the best processor times; the goal is a ratio of at most 1.5.
#include "uAdminRights.h"
#include "uBenchApp.h"
#include "uBenchDataLayer.h"
#include "uBenchClock.h"
#include "uBenchForm.h"
#include "uBenchRounds.h"
#include "uBenchServer.h"
#include "dmMain.h"
#include "uQelDataServices.h"
#include "uQelDataset.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelMap.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGridWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int CRecords = 100000;
constexpr int CRounds = 5;
const QString CSelect =
    QStringLiteral("select caption, px, py, done, hint, room, note from bench_m order by id");
const QString CQueryName = QStringLiteral("bench~open");
const QString CColumns = QStringLiteral(
    "#grd_col f=caption y=map_c\n#grd_col f=px y=map_x\n#grd_col f=py y=map_y\n"
    "#grd_col f=done y=map_z\n#grd_col f=hint y=map_h\n#grd_col f=room\n#grd_col f=note");

TQelMap &MapOf(TQelInterpreter &ARoot)
{
    auto &frm = static_cast<TQelFrmModule &>(*ARoot.GetModule(QStringLiteral("frm")));
    return *frm.Page()->PrimaryDivs()->FindSegmentByName("m")->Map()->AsMap();
}

void CheckRows(TQelMap &AMap)
{
    const TQelSgRow *last = AMap.DataRowIfAny(CRecords - 1);
    if (AMap.DataRowCount() != CRecords || !last || last->Caption().isEmpty() ||
        last->CellIfAny(6)->Text().isEmpty())
        std::fprintf(stderr, "the map holds %d rows, not %d filled ones\n", AMap.DataRowCount(),
                     CRecords);
}

void FillRecords(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table bench_m (id integer, caption varchar(20), px integer, py integer, "
                   "done integer, hint varchar(30), room varchar(10), note varchar(20))");
    const QString n = QString::number(CRecords);
    const QString values = "g, 'Room ' || g, g % 1000, g / 100, g % 2, 'Hint of room ' || g, "
                           "'R' || g, 'note ' || (g % 97)";
    if (APostgres) {
        BenchExec(ADb,
                  "insert into bench_m select " + values + " from generate_series(1, " + n + ") g");
        return;
    }
    BenchExec(ADb, "with recursive s(g) as (select 1 union all select g + 1 from s where g < " + n +
                       ") insert into bench_m select " + values + " from s");
}

struct TTimes {
    double Cpu = 0;
    double Wall = 0;
};

// The page with the map "m" and its columns; a new one each round (the
// rows of the round before go with it).
void NewMapPage(TQelInterpreter &ARoot)
{
    RunQsl(ARoot, "#page\n#page_prim\n#page_cat\n#map_seg n=m\n" + CColumns);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TTimes PlainRound(TdataMain &ADm, TQelInterpreter &ARoot)
{
    NewMapPage(ARoot);
    TQelMap &map = MapOf(ARoot);
    QElapsedTimer wall;
    wall.start();
    const double start = ThreadSeconds();
    ADm.QueryPrepare(QStringLiteral("default"), CQueryName, CSelect);
    const std::shared_ptr<TQelDataset> dataset =
        ADm.QueryOpen(QStringLiteral("default"), CQueryName);
    const int records = dataset->RecordCount();
    for (int r = 0; r < records; ++r) {
        TQelSgRow &row = *map.DataRow(r);
        row.SetCaption(dataset->ValueAt(r, 0).toString());
        row.SetPos(QPoint(StrToIntDef(dataset->ValueAt(r, 1).toString(), 0),
                          StrToIntDef(dataset->ValueAt(r, 2).toString(), 0)));
        row.SetIsChecked(StrToBoolJN(dataset->ValueAt(r, 3).toString()));
        row.SetHint(dataset->ValueAt(r, 4).toString());
        row.GetCell(5)->SetText(dataset->ValueAt(r, 5).toString());
        row.GetCell(6)->SetText(dataset->ValueAt(r, 6).toString());
    }
    const TTimes times{ThreadSeconds() - start, wall.nsecsElapsed() / 1e9};
    CheckRows(map);
    ADm.QueryClose(QStringLiteral("default"), CQueryName);
    return times;
}

TTimes WordsRound(TQelInterpreter &ARoot)
{
    NewMapPage(ARoot);
    QElapsedTimer wall;
    wall.start();
    const double start = ThreadSeconds();
    RunQsl(ARoot, "#sql " + CSelect + "\n#map_data q=sql");
    const TTimes times{ThreadSeconds() - start, wall.nsecsElapsed() / 1e9};
    CheckRows(MapOf(ARoot));
    return times;
}

void Bench(const char *ALabel, const QString &ASection)
{
    TBenchForm form(ASection);
    std::vector<double> plainCpu, plainWall, wordsCpu, wordsWall;
    for (int i = 0; i < CRounds; ++i) {
        const TTimes plain = PlainRound(*form.Dm, *form.Root);
        const TTimes words = WordsRound(*form.Root);
        plainCpu.push_back(plain.Cpu);
        plainWall.push_back(plain.Wall);
        wordsCpu.push_back(words.Cpu);
        wordsWall.push_back(words.Wall);
    }
    std::printf("%-10s \"#map_data q=sql\", %d records (best/median of %d; processor | wall s): "
                "QueryOpen + setters %.3f/%.3f | %.3f/%.3f   \"#map_data\" %.3f/%.3f | %.3f/%.3f"
                "   ratio %.2f\n",
                ALabel, CRecords, CRounds, Best(plainCpu), Median(plainCpu), Best(plainWall),
                Median(plainWall), Best(wordsCpu), Median(wordsCpu), Best(wordsWall),
                Median(wordsWall), Best(wordsCpu) / Best(plainCpu));
}

} // namespace

int main(int argc, char **argv)
{
    TBenchWidgetApp app(argc, argv);
    QelRegisterGridBody();
    QelRegisterMapBody();
    TAdminRights admin;
    TBenchDataLayer dataLayer;
    OnSqliteAndPostgres(FillRecords, Bench);
    return 0;
}
