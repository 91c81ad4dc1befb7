// Benchmark of the console: 100,000 "#cout" lines with m=1000 run by a root
// interpreter on a console form, against the same texts appended to a bare
// QPlainTextEdit that removes its first line beyond 1000 lines.  Prints
// both times and their ratio; the goal is a ratio of at most 1.5 (the
// console repaints only every third of a second, so a line costs little
// more than the append itself).
//
// The second figure is a page definition: ten grid segments of 50 columns
// (captions, types, widths, rights, null values, two header rows and a
// footer row) from QSL lines, against the same objects made by direct calls
// on the page engine; the goal is again a ratio of at most 1.5.  Each side
// runs on a fresh root interpreter and panel of its own (a second page on
// the same panel finds its styles and fonts already resolved), the side
// that goes first alternates, and the best of ten runs of each is taken.
//
// The third is the grid data: 100,000 rows of 8 columns (texts, an
// integer, an amount in hundredths, a date, a date-time) through
// "#grd_data q=sql" into a page's grid, against QueryOpen of the same
// statement plus a plain loop that sets each field's text into the same
// grid with the plain Text setter, on SQLite and on PostgreSQL (when the
// test server's variables are set); QueryOpen alone is printed too; the
// goal is a ratio of at most 2 (processor time of the user-interface
// thread, best and median of five interleaved rounds).
//
// The fourth is the save: "#save" of a grid of 10,000 rows with one changed
// cell each, against a loop that builds the same upsert records from a
// vector of texts and hands them to UpsertIni, both inside one transaction,
// on SQLite and on PostgreSQL; the goal is a ratio of at most 1.3.
//
// The fifth is the median: "$GVAL(g,amount,med)" over a grid of 100,000
// ctCurr rows, against a bare loop that converts the same 100,000 texts
// once through the value layer, sorts them with std::sort and takes the
// middle; the goal is a ratio of at most 1.5 (best of five).
//
// The sixth is the page status: 10,000 status reports of a changed page
// with 20 page checks (condition and check one "$VAR" each) and 100 free
// buttons, 20 dock buttons and 20 free edits, against a bare loop that
// replaces the same 40 texts with ReplaceFunctions, tests their first
// letters and calls setEnabled on the same 140 widgets; the goal is a ratio
// of at most 1.5 (best of three).
//
// The seventh is the cross grid: "#xgrd_xdata" over 100 months with two
// templates, then "#xgrd_data" of 1,000 customers x 100 months (100,000
// records), against QueryOpen of the same data statement plus a bare loop
// over the same grid's columns that finds each record's two month columns
// through a hash from month text to column and sets the texts with the
// plain Text setter, on SQLite and on PostgreSQL; the goal is a ratio of
// at most 2 (best of three).
//
// The eighth is the live lookup: one fill request of a live lookup cell
// whose command runs "#sql" and "#grd_lookuplivefill" over a table of
// 100,000 key/caption rows, against a bare forward-only QSqlQuery on a
// connection of its own that reads the same two columns into a QHash with
// the same duplicate-key test, on SQLite and on PostgreSQL; QueryOpen of
// the statement alone is printed too; the goal is a ratio of at most 2
// (processor time, best of three).
//
// The ninth is the threaded page fill: "#page_fill" of a page of ten grid
// segments whose "#grd_data q=thread" lines load 10,000 rows of 6 columns
// each, timed until the form's thread list is empty, against the same page
// with "#grd_data q=sql" lines, whose ten loads run one after another on
// the user-interface thread, on SQLite and on PostgreSQL; the goal is a
// ratio of at most 1.0.  The same line prints the time until "#page_fill"
// returns against the sequential time; the goal is at most 0.1 (wall
// clock, as the threaded side works on other threads, with the processor
// time of the whole program beside it; best and median of five rounds
// taken in turns).  "bench_forms --thread-fill" runs this one alone.
//
// The tenth is the tree fill (uBenchTreeFill.h).
// The eleventh is the grid calculation: "#grd_calc y=sum f=amount ry=curr"
// over 100,000 ctCurr rows (the default "ccnd"), against a bare loop over
// the same grid model that reads each cell's text as an amount through the
// value layer and sums; the goal is a ratio of at most 2 (processor time
// and wall clock, best and median of seven interleaved rounds).
// The twelfth is the cross-grid save: "#save" of a cross grid of 1,000 rows
// with one changed cell in each of 10 month groups (10,000 update records),
// against a loop that builds the same records and hands them to UpsertIni
// in one transaction, on SQLite and on PostgreSQL; processor and wall
// time, best and median of interleaved rounds; the goal is a ratio of at
// most 1.3.
#include "uAdminRights.h"
#include "uBenchApp.h"
#include "uBenchDataLayer.h"
#include "uBenchClock.h"
#include "uBenchRounds.h"
#include "uBenchForm.h"
#include "uBenchServer.h"
#include "uBenchTreeFill.h"
#include "dmMain.h"
#include "uQelDataServices.h"
#include "uQelDataset.h"
#include "uQelError.h"
#include "uQelHeap.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelSgCell.h"
#include "uQelStringList.h"
#include "uQelValues.h"
#include "uStringIniFile.h"
#include "uQelComboHelper.h"
#include "uQelConsoleMemo.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelNumberRules.h"

#include <QApplication>
#include <QHash>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr int CLines = 100000;
constexpr int CMax = 1000;
constexpr int CRuns = 3;

QString Text(int ALine)
{
    return QStringLiteral("line %1 of the console output").arg(ALine);
}

double ConsoleSeconds()
{
    QWidget panel;
    panel.resize(1000, 700);
    panel.show();
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("I1"), [&](TQelInterpreter &ARoot) {
        ARoot.SetParentPanel(&panel);
    });
    root->ExecuteCode({QStringLiteral("#frm y=console ncd=Y")});
    QStringList code;
    code.reserve(CLines);
    for (int i = 0; i < CLines; ++i)
        code << QStringLiteral("#cout cn=\"") + Text(i) + QStringLiteral("\" wts=Y m=1000");
    const double start = ThreadSeconds();
    root->ExecuteCode(code);
    const double seconds = ThreadSeconds() - start;
    const auto &frm = static_cast<TQelFrmModule &>(*root->GetModule(QStringLiteral("frm")));
    if (!frm.ConsoleMemo() || frm.ConsoleMemo()->LineCount() != CMax)
        std::fprintf(stderr, "the console does not hold %d lines\n", CMax);
    return seconds;
}

double BareSeconds()
{
    QPlainTextEdit memo;
    memo.resize(1000, 700);
    memo.setReadOnly(true);
    memo.show();
    const double start = ThreadSeconds();
    for (int i = 0; i < CLines; ++i) {
        memo.appendPlainText(Text(i));
        while (memo.document()->blockCount() > CMax) {
            QTextCursor cursor(memo.document()->firstBlock());
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }
    return ThreadSeconds() - start;
}

// ---- the page definition ---------------------------------------------------------

constexpr int CSegments = 10;
constexpr int CColumns = 50;
constexpr int CPageRuns = 10;

QStringList PageCode()
{
    QStringList code{QStringLiteral("#page n=bench"), QStringLiteral("#page_prim"),
                     QStringLiteral("#page_cat c=Data")};
    for (int s = 0; s < CSegments; ++s) {
        code << QStringLiteral("#grd_seg n=seg%1 c=\"Segment %1\" hrc=2 frc=1").arg(s);
        for (int c = 0; c < CColumns; ++c)
            code << QStringLiteral("#grd_col f=field%1 c=\"Caption %1\" y=curr w=80 wst=1 r=frm "
                                   "nv=0 a=r c1=\"Head %1\" c2=Sub%1 h1=Hint%1 fc1=0,00 fa1=r")
                        .arg(c);
    }
    return code;
}

// What the QSL lines make, by direct calls.
void DirectPage(TQelPage &APage)
{
    APage.Clear();
    APage.PageKind = pkPage;
    TQelPageCategory &category = *APage.PrimaryDivs()->Add()->Categories()->Add();
    category.SetSize(120);
    category.SetCaption(QStringLiteral("Data"));
    category.SetOpened(true);
    for (int s = 0; s < CSegments; ++s) {
        TQelPageSegment &segment = *category.Segments()->Add();
        segment.SegmentName = QStringLiteral("seg%1").arg(s);
        segment.SetSegmentType(stGrid);
        segment.SetSegRight(qrWrite);
        segment.SetReadOnly(false);
        segment.SetHeader(QStringLiteral("Segment %1").arg(s));
        segment.SetButtons(QString());
        segment.SetOpenClose(ocOnlyOpen);
        segment.MaxHeightOpened = -1;
        segment.MaxHeightClosed = -1;
        TQelSimpleGrid &grid = *segment.Grid()->SimpleGrid();
        grid.Columns().FixedColsCount = 0;
        grid.Columns().LineType = ltSingle;
        for (int c = 0; c < CColumns; ++c) {
            const QString n = QString::number(c);
            TQelSgColumn &column = *grid.Columns().Add();
            column.SetWidth(80);
            column.SetStretch(1);
            column.Caption = QStringLiteral("Caption ") + n;
            column.SetCellFieldName(QStringLiteral("field") + n);
            column.SetCellType(ctCurr);
            column.CellAlignment = taRightJustify;
            column.CellVisible = true;
            column.SetNullValue(nvValue, QStringLiteral("0"));
            TQelSgCell &head = *grid.Cells(rtHeader, c, 0);
            head.SetText(QStringLiteral("Head ") + n);
            head.SetHint(QStringLiteral("Hint") + n);
            grid.Cells(rtHeader, c, 1)->SetText(QStringLiteral("Sub") + n);
            TQelSgCell &foot = *grid.Cells(rtFooter, c, 0);
            foot.SetText(QStringLiteral("0,00"));
            foot.SetCommand(QStringLiteral("0,00"));
            foot.SetAlignment(taRightJustify);
        }
    }
}

struct TPageTimes {
    double Qsl = 1e9;
    double Direct = 1e9;
};

// One side of the comparison on a fresh root interpreter with an empty page
// form on its own shown panel, so that neither side finds widgets, styles
// or a page the other one left: the QSL lines (AQsl) or the direct calls.
double PageSideSeconds(bool AQsl)
{
    QWidget panel;
    panel.resize(1000, 700);
    panel.show();
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("I1"), [&](TQelInterpreter &ARoot) {
        ARoot.SetParentPanel(&panel);
    });
    root->ExecuteCode({QStringLiteral("#frm y=page")});
    auto &frm = static_cast<TQelFrmModule &>(*root->GetModule(QStringLiteral("frm")));
    const QStringList code = PageCode();
    const double start = ThreadSeconds();
    if (AQsl)
        root->ExecuteCode(code);
    else
        DirectPage(*frm.Page());
    const double seconds = ThreadSeconds() - start;
    frm.ClearPage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

// One run of each side; the side that goes first alternates between runs.
void PageSeconds(TPageTimes &ATimes, int ARun)
{
    for (int i = 0; i < 2; ++i) {
        const bool qsl = (i == 0) == (ARun % 2 == 0);
        double &best = qsl ? ATimes.Qsl : ATimes.Direct;
        best = std::min(best, PageSideSeconds(qsl));
    }
}

// --- grid data ------------------------------------------------------------------

constexpr int CGridRows = 100000;
constexpr int CGridRounds = 5;
const QString CGridSelect = QStringLiteral("select * from bench_g");
const QString CGridColumns = QStringLiteral("#grd_col f=id\n#grd_col f=name\n#grd_col f=city\n"
                                            "#grd_col f=note\n#grd_col f=qty y=int\n"
                                            "#grd_col f=cents y=currint\n#grd_col f=day y=date\n"
                                            "#grd_col f=stamp y=datesek");

void FillGrid(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table bench_g (id varchar(20), name varchar(40), city varchar(40), "
                   "note varchar(80), qty integer, cents integer, day date, stamp " +
                       QString(APostgres ? "timestamp" : "datetime") + ")");
    const QString n = QString::number(CGridRows);
    if (APostgres) {
        BenchExec(ADb, "insert into bench_g select 'K' || g, 'name ' || g, 'city ' || (g % 100), "
                       "'a note for row ' || g, g, g * 7, date '2024-01-01' + (g % 365), "
                       "timestamp '2024-01-01 08:00:00' + g * interval '1 minute' "
                       "from generate_series(1, " +
                           n + ") g");
        return;
    }
    BenchExec(ADb, "with recursive g(n) as (select 1 union all select n + 1 from g where n < " + n +
                       ") insert into bench_g select 'K' || n, 'name ' || n, 'city ' || (n % 100), "
                       "'a note for row ' || n, n, n * 7, date('2024-01-01', '+' || (n % 365) || "
                       "' days'), datetime('2024-01-01 08:00:00', '+' || n || ' minutes') from g");
}

// A new page with one grid segment of the eight columns; its grid.
TQelSimpleGrid &NewGridPage(TQelInterpreter &ARoot)
{
    RunQsl(ARoot, "#page\n#page_prim\n#page_cat\n#grd_seg c=Bench\n" + CGridColumns);
    const auto &frm = static_cast<TQelFrmModule &>(*ARoot.GetModule(QStringLiteral("frm")));
    TQelPageCategory &category = *frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0);
    return *category.Segments()->Items(0)->Grid()->SimpleGrid();
}

double QueryOpenSeconds(TdataMain &ADm, std::shared_ptr<TQelDataset> *ADataset = nullptr)
{
    const double start = ThreadSeconds();
    ADm.QueryPrepare(QStringLiteral("default"), QStringLiteral("bench~open"), CGridSelect);
    std::shared_ptr<TQelDataset> dataset =
        ADm.QueryOpen(QStringLiteral("default"), QStringLiteral("bench~open"));
    const double seconds = ThreadSeconds() - start;
    if (!dataset || dataset->RecordCount() != CGridRows)
        std::fprintf(stderr, "the statement did not give %d rows\n", CGridRows);
    if (ADataset)
        *ADataset = std::move(dataset);
    return seconds;
}

double PlainLoopSeconds(TdataMain &ADm, TQelInterpreter &ARoot)
{
    TQelSimpleGrid &grid = NewGridPage(ARoot);
    std::shared_ptr<TQelDataset> dataset;
    double seconds = QueryOpenSeconds(ADm, &dataset);
    const double start = ThreadSeconds();
    const int fields = dataset->FieldCount();
    for (int r = 0; r < dataset->RecordCount(); ++r)
        for (int c = 0; c < fields; ++c)
            grid.DataCells(c, r)->SetText(dataset->TextAt(r, c));
    seconds += ThreadSeconds() - start;
    ADm.QueryClose(QStringLiteral("default"), QStringLiteral("bench~open"));
    return seconds;
}

double GridDataSeconds(TQelInterpreter &ARoot)
{
    TQelSimpleGrid &grid = NewGridPage(ARoot);
    const double start = ThreadSeconds();
    RunQsl(ARoot, "#sql " + CGridSelect + "\n#grd_data q=sql");
    const double seconds = ThreadSeconds() - start;
    if (grid.RowCount(rtData) != CGridRows)
        std::fprintf(stderr, "the grid does not hold %d rows\n", CGridRows);
    return seconds;
}

void GridBench(const char *ALabel, const QString &ASection)
{
    TBenchForm form(ASection);
    TdataMain &dm = *form.Dm;
    std::vector<double> open, plain, grd;
    for (int i = 0; i < CGridRounds; ++i) {
        open.push_back(QueryOpenSeconds(dm));
        dm.QueryClose(QStringLiteral("default"), QStringLiteral("bench~open"));
        plain.push_back(PlainLoopSeconds(dm, *form.Root));
        grd.push_back(GridDataSeconds(*form.Root));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const auto print = [&](const char *AKind, double AOpen, double APlain, double AGrd) {
        std::printf("%-10s %-6s %d rows x 8 columns (processor time): QueryOpen %.3f s   "
                    "QueryOpen + plain loop %.3f s   \"#grd_data\" %.3f s   ratio %.2f\n",
                    ALabel, AKind, CGridRows, AOpen, APlain, AGrd, AGrd / APlain);
    };
    print("best", Best(open), Best(plain), Best(grd));
    print("median", Median(open), Median(plain), Median(grd));
}

void GridBenchmarks()
{
    TBenchDataLayer dataLayer;
    OnSqliteAndPostgres(FillGrid, GridBench);
}

// --- the save -------------------------------------------------------------------

constexpr int CSaveRows = 10000;

void FillSave(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table bench_s (id varchar(20) primary key, name varchar(40), "
                   "qty integer, cents integer, usrchg varchar(36), datechg " +
                       QString(APostgres ? "timestamp" : "datetime") + ", progchg varchar(40))");
    const QString n = QString::number(CSaveRows);
    if (APostgres) {
        BenchExec(ADb, "insert into bench_s (id, name, qty, cents) select 'K' || g, 'name ' || g, "
                       "g, g * 7 from generate_series(1, " +
                           n + ") g");
        return;
    }
    BenchExec(ADb,
              "with recursive g(n) as (select 1 union all select n + 1 from g where n < " + n +
                  ") insert into bench_s (id, name, qty, cents) select 'K' || n, 'name ' || n, "
                  "n, n * 7 from g");
}

// A page with the table's grid loaded and one changed cell (the name) per
// row; the ids in row order.
QStringList ChangedGrid(TQelInterpreter &ARoot, const QString &ASuffix)
{
    RunQsl(ARoot, "#page\n#page_prim\n#page_cat\n#grd_seg c=Save\n#grd_col f=id\n"
                  "#grd_col f=name\n#grd_col f=qty y=int\n#grd_col f=cents y=currint\n"
                  "#sql select id, name, qty, cents from bench_s order by id\n"
                  "#grd_data q=sql t=bench_s k=id");
    const auto &frm = static_cast<TQelFrmModule &>(*ARoot.GetModule(QStringLiteral("frm")));
    TQelPageCategory &category = *frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0);
    TQelSimpleGrid &grid = *category.Segments()->Items(0)->Grid()->SimpleGrid();
    QStringList ids;
    for (int r = 0; r < grid.RowCount(rtData); ++r) {
        grid.DataCells(1, r)->SetTextChange(QStringLiteral("name %1 %2").arg(r).arg(ASuffix), false,
                                            false, false);
        ids << grid.DataCells(0, r)->Text();
    }
    if (ids.size() != CSaveRows)
        std::fprintf(stderr, "the grid does not hold %d rows\n", CSaveRows);
    return ids;
}

double SaveSeconds(TdataMain &ADm, TQelInterpreter &ARoot, const QString &ASuffix)
{
    ChangedGrid(ARoot, ASuffix);
    const double start = ThreadSeconds();
    RunQsl(ARoot, QStringLiteral("#save"));
    const double seconds = ThreadSeconds() - start;
    ADm.QueryPrepare(QStringLiteral("default"), QStringLiteral("bench~check"),
                     "select count(*) from bench_s where name like '% " + ASuffix + "'");
    const auto check = ADm.QueryOpen(QStringLiteral("default"), QStringLiteral("bench~check"));
    if (!check || check->AsString(0) != QString::number(CSaveRows))
        std::fprintf(stderr, "\"#save\" did not write %d rows\n", CSaveRows);
    return seconds;
}

double UpsertLoopSeconds(TdataMain &ADm, const QStringList &AIds, const QString &ASuffix)
{
    QStringList names;
    names.reserve(AIds.size());
    for (int r = 0; r < AIds.size(); ++r)
        names << QStringLiteral("name %1 %2").arg(r).arg(ASuffix);
    const QString prog = ADm.GetQelDbCon(QStringLiteral("default"))->ProgChg;
    const double start = ThreadSeconds();
    ADm.StartTransaction(QStringLiteral("default"));
    for (int r = 0; r < AIds.size(); ++r) {
        TStringIniFile record;
        record.WriteString("Additional", "t", "bench_s");
        record.WriteString("Additional", "k", "id");
        record.WriteString("Additional", "hst", "1");
        record.WriteString("Additional", "ins", "0");
        record.WriteString("Data", "name", names.at(r));
        record.WriteString("Data", "id", AIds.at(r));
        record.WriteString("Additional", "k", "id");
        record.WriteString("Additional", "ins", "0");
        record.WriteString("Additional", "kv", AIds.at(r));
        int rows = 0;
        ADm.UpsertIni(record, QStringLiteral("default"), prog, rows);
    }
    ADm.Commit(QStringLiteral("default"));
    return ThreadSeconds() - start;
}

void SaveBench(const char *ALabel, const QString &ASection)
{
    TBenchForm form(ASection);
    double loop = 1e9, save = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        const QString suffix = QString::number(i);
        const QStringList ids = ChangedGrid(*form.Root, "l" + suffix);
        loop = std::min(loop, UpsertLoopSeconds(*form.Dm, ids, "l" + suffix));
        save = std::min(save, SaveSeconds(*form.Dm, *form.Root, "s" + suffix));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("%-10s save of %d rows, one changed cell each (processor time): records + "
                "UpsertIni %.3f s   \"#save\" %.3f s   ratio %.2f\n",
                ALabel, CSaveRows, loop, save, save / loop);
}

void SaveBenchmarks()
{
    TBenchDataLayer dataLayer;
    OnSqliteAndPostgres(FillSave, SaveBench);
}

// --- the cross-grid save ------------------------------------------------------------

constexpr int CXSaveRows = 1000;
constexpr int CXSaveMonths = 10;
constexpr int CXSaveRounds = 5;

void FillCrossSave(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table bench_xm (month varchar(7))");
    for (int m = 1; m <= CXSaveMonths; ++m)
        BenchExec(ADb, QStringLiteral("insert into bench_xm values ('2024-%1')")
                           .arg(m, 2, 10, QLatin1Char('0')));
    BenchExec(ADb, "create table bench_x (sale_id varchar(20) primary key, customer varchar(10), "
                   "month varchar(7), amount integer, usrchg varchar(36), datechg " +
                       QString(APostgres ? "timestamp" : "datetime") + ", progchg varchar(40))");
    const QString n = QString::number(CXSaveRows);
    const QString insert = "insert into bench_x (sale_id, customer, month, amount) select "
                           "'S' || c.n || '-' || m.month, 'C' || c.n, m.month, c.n from ";
    if (APostgres) {
        BenchExec(ADb, insert + "(select g as n from generate_series(1000, 999 + " + n +
                           ") g) c cross join bench_xm m");
        return;
    }
    BenchExec(ADb, "with recursive g(n) as (select 1000 union all select n + 1 from g where n < "
                   "999 + " +
                       n + ") " + insert + "g c cross join bench_xm m");
}

// The cross grid loaded, one changed amount per month group and row; the
// sale ids and the new amounts in record order (rows, then groups).
void ChangedCrossGrid(TQelInterpreter &ARoot, int ARound, QStringList &AIds, QStringList &AAmounts)
{
    RunQsl(ARoot, "#page\n#page_prim\n#page_cat\n#xgrd_seg n=x hrc=1\n"
                  "#xgrd_col f=customer c1=Id\n#xgrd_xcol f=sale_id c1= f1=month nd1=Y\n"
                  "#xgrd_xcol f=amount y=int c1= f1=month\n"
                  "#sql select month from bench_xm order by month\n#xgrd_xdata\n"
                  "#sql select sale_id, customer, month, amount from bench_x order by customer, "
                  "month\n#xgrd_data t=bench_x k=sale_id fcol=month frow=customer");
    const auto &frm = static_cast<TQelFrmModule &>(*ARoot.GetModule(QStringLiteral("frm")));
    TQelPageCategory &category = *frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0);
    TQelSimpleGrid &grid = *category.Segments()->Items(0)->Grid()->SimpleGrid();
    AIds.clear();
    AAmounts.clear();
    for (int r = 0; r < grid.RowCount(rtData); ++r)
        for (int m = 0; m < CXSaveMonths; ++m) {
            const QString amount = QString::number(r * 100 + m + ARound * 7);
            grid.DataCells(2 + 2 * m, r)->SetTextChange(amount, false, false, false);
            AIds << grid.DataCells(1 + 2 * m, r)->Text();
            AAmounts << amount;
        }
    if (AIds.size() != CXSaveRows * CXSaveMonths)
        std::fprintf(stderr, "the cross grid does not hold %d cells\n", CXSaveRows * CXSaveMonths);
}

struct TBenchTimes {
    double Cpu = 0;
    double Wall = 0;
};

template <class TRun>
TBenchTimes Timed(TRun ARun)
{
    QElapsedTimer wall;
    wall.start();
    const double start = ThreadSeconds();
    ARun();
    return {ThreadSeconds() - start, double(wall.nsecsElapsed()) / 1e9};
}

void CheckCrossSave(TdataMain &ADm, int AExpected)
{
    ADm.QueryPrepare(QStringLiteral("default"), QStringLiteral("bench~xcheck"),
                     "select sum(amount) from bench_x");
    const auto check = ADm.QueryOpen(QStringLiteral("default"), QStringLiteral("bench~xcheck"));
    if (!check || check->AsString(0).toLongLong() != AExpected)
        std::fprintf(stderr, "the cross-grid save did not write its amounts\n");
}

TBenchTimes CrossUpsertLoop(TdataMain &ADm, const QStringList &AIds, const QStringList &AAmounts)
{
    const QString prog = ADm.GetQelDbCon(QStringLiteral("default"))->ProgChg;
    return Timed([&] {
        ADm.StartTransaction(QStringLiteral("default"));
        for (int i = 0; i < AIds.size(); ++i) {
            TStringIniFile record;
            record.WriteString("Additional", "t", "bench_x");
            record.WriteString("Additional", "k", "sale_id");
            record.WriteString("Additional", "hst", "1");
            record.WriteString("Additional", "ins", "0");
            record.WriteString("Data", "amount", AAmounts.at(i));
            record.WriteString("Additional", "kv", AIds.at(i));
            int rows = 0;
            ADm.UpsertIni(record, QStringLiteral("default"), prog, rows);
        }
        ADm.Commit(QStringLiteral("default"));
    });
}

long long AmountSum(const QStringList &AAmounts)
{
    long long sum = 0;
    for (const QString &amount : AAmounts)
        sum += amount.toLongLong();
    return sum;
}

void CrossSaveBench(const char *ALabel, const QString &ASection)
{
    TBenchForm form(ASection);
    std::vector<double> loopCpu, loopWall, saveCpu, saveWall;
    QStringList ids, amounts;
    for (int i = 0; i < CXSaveRounds; ++i) {
        ChangedCrossGrid(*form.Root, 2 * i, ids, amounts);
        const TBenchTimes loop = CrossUpsertLoop(*form.Dm, ids, amounts);
        CheckCrossSave(*form.Dm, int(AmountSum(amounts)));
        ChangedCrossGrid(*form.Root, 2 * i + 1, ids, amounts);
        const TBenchTimes save = Timed([&] { RunQsl(*form.Root, QStringLiteral("#save")); });
        CheckCrossSave(*form.Dm, int(AmountSum(amounts)));
        loopCpu.push_back(loop.Cpu);
        loopWall.push_back(loop.Wall);
        saveCpu.push_back(save.Cpu);
        saveWall.push_back(save.Wall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("%-10s cross-grid save of %d rows x %d groups, one changed cell each: records + "
                "UpsertIni %.3f s (median %.3f, wall %.3f)   \"#save\" %.3f s (median %.3f, "
                "wall %.3f)   ratio %.2f (median %.2f, wall %.2f)\n",
                ALabel, CXSaveRows, CXSaveMonths, Best(loopCpu), Median(loopCpu), Best(loopWall),
                Best(saveCpu), Median(saveCpu), Best(saveWall), Best(saveCpu) / Best(loopCpu),
                Median(saveCpu) / Median(loopCpu), Best(saveWall) / Best(loopWall));
}

void CrossSaveBenchmarks()
{
    TBenchDataLayer dataLayer;
    OnSqliteAndPostgres(FillCrossSave, CrossSaveBench);
}

// --- the median -----------------------------------------------------------------

constexpr int CMedianRows = 100000;
constexpr int CMedianRuns = 5;

// Amounts in no order, with two decimals.
QStringList MedianTexts()
{
    QStringList texts;
    texts.reserve(CMedianRows);
    for (int i = 0; i < CMedianRows; ++i) {
        const int cents = int((qint64(i) * 7919 + 13) % 10000000);
        texts << QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0'));
    }
    return texts;
}

double GvalMedianSeconds(TQelInterpreter &ARoot, QString &AResult)
{
    const double start = ThreadSeconds();
    AResult = ARoot.ReplaceFunctions(QStringLiteral("$GVAL(g,amount,med)"));
    return ThreadSeconds() - start;
}

double BareMedianSeconds(const QStringList &ATexts, QString &AResult)
{
    const double start = ThreadSeconds();
    std::vector<qint64> values;
    values.reserve(size_t(ATexts.size()));
    for (const QString &text : ATexts)
        values.push_back(StrToCurrDef(text, TQelCurrency{}).Raw);
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    const double mean =
        (double(values[middle - 1]) + double(values[middle])) / 2 / double(TQelCurrency::Scale);
    AResult = FormatFloat(QStringLiteral("0.00"), mean);
    return ThreadSeconds() - start;
}

// A page whose grid "g" holds the amounts of MedianTexts in its column
// "amount" (ctCurr), on a root of its own.
struct TAmountGrid {
    QWidget Panel;
    std::unique_ptr<TQelInterpreter> Root;
    TQelSimpleGrid *Grid = nullptr; // not owned
    QStringList Texts = MedianTexts();

    TAmountGrid()
    {
        Panel.resize(1000, 700);
        Panel.show();
        Root = QelNewRootInterpreter(itClient, QStringLiteral("I1"),
                                     [&](TQelInterpreter &ARoot) { ARoot.SetParentPanel(&Panel); });
        RunQsl(*Root, "#frm y=page\n#page\n#page_prim\n#page_cat\n#grd_seg n=g\n"
                      "#grd_col f=amount y=curr");
        const auto &frm = static_cast<TQelFrmModule &>(*Root->GetModule(QStringLiteral("frm")));
        TQelPageCategory &category = *frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0);
        Grid = category.Segments()->Items(0)->Grid()->SimpleGrid();
        for (int r = 0; r < CMedianRows; ++r)
            Grid->DataCells(0, r)->SetText(Texts.at(r));
    }
};

void MedianBenchmark()
{
    TAmountGrid page;
    TQelInterpreter *root = page.Root.get();
    const QStringList &texts = page.Texts;
    double bare = 1e9, gval = 1e9;
    QString bareResult, gvalResult;
    for (int i = 0; i < CMedianRuns; ++i) {
        bare = std::min(bare, BareMedianSeconds(texts, bareResult));
        gval = std::min(gval, GvalMedianSeconds(*root, gvalResult));
    }
    if (bareResult != gvalResult)
        std::fprintf(stderr, "the medians differ: %s and %s\n", qPrintable(bareResult),
                     qPrintable(gvalResult));
    std::printf("median of %d ctCurr rows (processor time): convert + std::sort %.4f s   "
                "\"$GVAL(g,amount,med)\" %.4f s   ratio %.2f\n",
                CMedianRows, bare, gval, gval / bare);
}

constexpr int CStatusReports = 10000;

void StatusBenchmark()
{
    QWidget panel;
    panel.resize(1000, 700);
    panel.show();
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("I1"), [&](TQelInterpreter &ARoot) {
        ARoot.SetParentPanel(&panel);
    });
    root->SetVariable(QStringLiteral("yes"), QStringLiteral("J"));
    QString code = QStringLiteral("#frm y=treepage\n");
    for (int i = 0; i < 100; ++i)
        code += QStringLiteral("#btn c=B%1 se=cf\n").arg(i);
    for (int i = 0; i < 20; ++i)
        code += QStringLiteral("#edt n=e%1\n").arg(i);
    code += QStringLiteral("#page\n");
    for (int i = 0; i < 20; ++i)
        code += QStringLiteral("#page_check n=c%1 cnd=$VAR(yes) chk=$VAR(yes) c=failed\n").arg(i);
    code += QStringLiteral("#page_prim\n#page_cat\n#btns_seg\n");
    for (int i = 0; i < 20; ++i)
        code += QStringLiteral("#btns_btn c=D%1 se=c\n").arg(i);
    code += QStringLiteral("#grd_seg n=g\n#grd_col f=a\n#page_ready\n");
    RunQsl(*root, code);
    const auto &frm = static_cast<TQelFrmModule &>(*root->GetModule(QStringLiteral("frm")));
    TQelPage &page = *frm.Page();
    TQelPageCategory &category = *page.PrimaryDivs()->Items(0)->Categories()->Items(0);
    category.Segments()->Items(1)->SetHasChanged(true);
    std::vector<QWidget *> widgets;
    for (const QPointer<QObject> &object : frm.CompList())
        if (auto *widget = dynamic_cast<QWidget *>(object.data()))
            if (dynamic_cast<TQelButton *>(widget) || widget->inherits("QLineEdit"))
                widgets.push_back(widget);
    for (TQelButton *button : page.PageButtonList())
        widgets.push_back(button);
    QStringList texts;
    for (const auto &entry : page.CheckList)
        texts << entry.second->Condition << entry.second->Check;
    if (widgets.size() != 140 || texts.size() != 40)
        std::fprintf(stderr, "status bench: %zu widgets, %lld texts\n", widgets.size(),
                     qlonglong(texts.size()));
    // The bare loop gives each widget the state the status gives it.
    page.SetStatus();
    std::vector<bool> states;
    for (QWidget *widget : widgets)
        states.push_back(widget->isEnabled());
    double bare = 1e9, status = 1e9;
    for (int run = 0; run < 3; ++run) {
        double start = ThreadSeconds();
        int trues = 0;
        for (int i = 0; i < CStatusReports; ++i) {
            for (const QString &text : texts)
                trues += StrToBoolJN(root->ReplaceFunctions(text));
            for (size_t w = 0; w < widgets.size(); ++w)
                widgets[w]->setEnabled(states[w]);
        }
        bare = std::min(bare, ThreadSeconds() - start);
        if (trues != 40 * CStatusReports)
            std::fprintf(stderr, "status bench: %d true texts\n", trues);
        start = ThreadSeconds();
        for (int i = 0; i < CStatusReports; ++i)
            page.SetStatus();
        status = std::min(status, ThreadSeconds() - start);
    }
    if (page.GridStatus != gsChanged)
        std::fprintf(stderr, "status bench: the page is not changed\n");
    std::printf("%d status reports, 20 checks, 140 controls (processor time): bare loop %.4f s   "
                "page status %.4f s   ratio %.2f\n",
                CStatusReports, bare, status, status / bare);
}

// --- the cross grid -------------------------------------------------------------

constexpr int CCrossCustomers = 1000;
constexpr int CCrossMonths = 100;
const QString CCrossMonthsSelect = QStringLiteral("select month from bench_m order by month");
const QString CCrossSelect = QStringLiteral(
    "select customer, cname, month, amount, qty from bench_x order by customer, month");

void FillCross(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table bench_m (month varchar(8))");
    BenchExec(ADb, "create table bench_x (customer varchar(10), cname varchar(40), "
                   "month varchar(8), amount numeric(12,2), qty integer)");
    const QString months = QString::number(CCrossMonths);
    const QString customers = QString::number(CCrossCustomers);
    if (APostgres) {
        BenchExec(ADb, "insert into bench_m select 'M' || lpad(g::text, 3, '0') from "
                       "generate_series(1, " +
                           months + ") g");
        BenchExec(ADb, "insert into bench_x select 'K' || lpad(c::text, 4, '0'), 'customer ' || c, "
                       "m.month, c + 0.25, c % 17 from generate_series(1, " +
                           customers + ") c cross join bench_m m");
        return;
    }
    BenchExec(ADb, "with recursive g(n) as (select 1 union all select n + 1 from g where n < " +
                       months + ") insert into bench_m select printf('M%03d', n) from g");
    BenchExec(ADb, "with recursive g(n) as (select 1 union all select n + 1 from g where n < " +
                       customers +
                       ") insert into bench_x select printf('K%04d', n), 'customer ' || n, "
                       "m.month, n + 0.25, n % 17 from g cross join bench_m m");
}

// A new page with a cross grid of two fixed columns and the templates; its
// grid.
TQelSimpleGrid &NewCrossPage(TQelInterpreter &ARoot)
{
    RunQsl(ARoot, "#page\n#page_prim\n#page_cat\n#xgrd_seg c=Bench hrc=2\n"
                  "#xgrd_col f=customer c1=Id\n#xgrd_col f=cname c1=Name\n"
                  "#xgrd_xcol f=amount y=curr c1= f1=month c2=Amount\n"
                  "#xgrd_xcol f=qty y=int c1= f1=month c2=Qty");
    const auto &frm = static_cast<TQelFrmModule &>(*ARoot.GetModule(QStringLiteral("frm")));
    TQelPageCategory &category = *frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0);
    return *category.Segments()->Items(0)->Grid()->SimpleGrid();
}

void CheckCrossGrid(TQelSimpleGrid &AGrid)
{
    if (AGrid.Columns().Count() != 2 + 2 * CCrossMonths ||
        AGrid.RowCount(rtData) != CCrossCustomers ||
        AGrid.DataCells(2 + 2 * (CCrossMonths - 1), CCrossCustomers - 1)->Text() != "1000,25")
        std::fprintf(stderr, "the cross grid is not filled\n");
}

double CrossBareSeconds(TdataMain &ADm, TQelInterpreter &ARoot)
{
    TQelSimpleGrid &grid = NewCrossPage(ARoot);
    RunQsl(ARoot, "#sql " + CCrossMonthsSelect + "\n#xgrd_xdata");
    const double start = ThreadSeconds();
    ADm.QueryPrepare(QStringLiteral("default"), QStringLiteral("bench~cross"), CCrossSelect);
    const std::shared_ptr<TQelDataset> dataset =
        ADm.QueryOpen(QStringLiteral("default"), QStringLiteral("bench~cross"));
    QHash<QString, int> columnOfMonth; // the month's amount column; qty is the next
    for (int c = grid.Columns().Count() - 1; c >= 2; --c)
        columnOfMonth.insert(grid.CellIfAny(rtHeader, c, 0)->Text(), c);
    int row = -1;
    QString customer;
    for (int r = 0; r < dataset->RecordCount(); ++r) {
        const QString key = dataset->TextAt(r, 0);
        if (row < 0 || key != customer) {
            ++row;
            customer = key;
        }
        grid.DataCells(0, row)->SetText(key);
        grid.DataCells(1, row)->SetText(dataset->TextAt(r, 1));
        const int column = columnOfMonth.value(dataset->TextAt(r, 2), -1);
        if (column < 0)
            continue;
        grid.DataCells(column, row)->SetText(dataset->TextAt(r, 3));
        grid.DataCells(column + 1, row)->SetText(dataset->TextAt(r, 4));
    }
    const double seconds = ThreadSeconds() - start;
    CheckCrossGrid(grid);
    ADm.QueryClose(QStringLiteral("default"), QStringLiteral("bench~cross"));
    return seconds;
}

double CrossQslSeconds(TQelInterpreter &ARoot)
{
    TQelSimpleGrid &grid = NewCrossPage(ARoot);
    const double start = ThreadSeconds();
    RunQsl(ARoot, "#sql " + CCrossMonthsSelect + "\n#xgrd_xdata\n#sql " + CCrossSelect +
                      "\n#xgrd_data fcol=month frow=customer");
    const double seconds = ThreadSeconds() - start;
    CheckCrossGrid(grid);
    return seconds;
}

void CrossBench(const char *ALabel, const QString &ASection)
{
    TBenchForm form(ASection);
    double bare = 1e9, qsl = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        bare = std::min(bare, CrossBareSeconds(*form.Dm, *form.Root));
        qsl = std::min(qsl, CrossQslSeconds(*form.Root));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("%-10s cross grid of %d customers x %d months, 2 templates (processor time): "
                "QueryOpen + hash loop %.3f s   \"#xgrd_xdata\" + \"#xgrd_data\" %.3f s   "
                "ratio %.2f\n",
                ALabel, CCrossCustomers, CCrossMonths, bare, qsl, qsl / bare);
}

void CrossBenchmarks()
{
    TBenchDataLayer dataLayer;
    OnSqliteAndPostgres(FillCross, CrossBench);
}

// --- the live lookup ------------------------------------------------------------

constexpr int CLiveRows = 100000;
const QString CLiveSelect = QStringLiteral("select ckey, cvalue from bench_l");

void FillLive(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table bench_l (ckey varchar(20), cvalue varchar(60))");
    const QString n = QString::number(CLiveRows);
    if (APostgres) {
        BenchExec(ADb, "insert into bench_l select 'K' || g, 'caption of ' || g "
                       "from generate_series(1, " +
                           n + ") g");
        return;
    }
    BenchExec(ADb, "with recursive g(n) as (select 1 union all select n + 1 from g where n < " + n +
                       ") insert into bench_l select 'K' || n, 'caption of ' || n from g");
}

// A connection of its own to the database of the settings section.
QSqlDatabase OpenBare(const char *ALabel, const QString &ASection)
{
    const QString database = ASection.section(QStringLiteral("Database="), 1).section(u'\n', 0, 0);
    if (QString::fromLatin1(ALabel) == u"SQLite")
        return OpenSqliteFile("bench bare", database);
    return OpenPgDatabase("bench bare", database);
}

double BareLiveSeconds(QSqlDatabase &ADb)
{
    const double start = ThreadSeconds();
    QSqlQuery query(ADb);
    query.setForwardOnly(true);
    QHash<QString, QString> captions;
    if (query.exec(CLiveSelect))
        while (query.next()) {
            const QString key = query.value(0).toString().toLower();
            if (captions.contains(key)) {
                std::fprintf(stderr, "duplicate key %s\n", qPrintable(key));
                break;
            }
            captions.insert(key, query.value(1).toString());
        }
    const double seconds = ThreadSeconds() - start;
    if (captions.size() != CLiveRows)
        std::fprintf(stderr, "the bare loop read %lld rows\n", qlonglong(captions.size()));
    return seconds;
}

double LiveOpenSeconds(TdataMain &ADm)
{
    const double start = ThreadSeconds();
    ADm.QueryPrepare(QStringLiteral("default"), QStringLiteral("bench~live"), CLiveSelect);
    const std::shared_ptr<TQelDataset> dataset =
        ADm.QueryOpen(QStringLiteral("default"), QStringLiteral("bench~live"));
    const double seconds = ThreadSeconds() - start;
    ADm.QueryClose(QStringLiteral("default"), QStringLiteral("bench~live"));
    return seconds;
}

// A page whose grid has one row with a live lookup cell; one fill request
// of that cell.
double LiveFillSeconds(TQelInterpreter &ARoot)
{
    RunQsl(ARoot, "#page\n#page_prim\n#page_cat\n#grd_seg c=Bench\n"
                  "#grd_col f=k y=lookuplive llc=\"#logi unused\"\n"
                  "#sql select 'K1' as k\n#grd_data q=sql");
    const auto &frm = static_cast<TQelFrmModule &>(*ARoot.GetModule(QStringLiteral("frm")));
    TQelPageCategory &category = *frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0);
    TQelSgCell &cell = *category.Segments()->Items(0)->Grid()->SimpleGrid()->DataCells(0, 0);
    TQelComboHelper *list = cell.LookupHelper();
    list->Command = "#sql " + CLiveSelect + "\n#grd_lookuplivefill";
    const double start = ThreadSeconds();
    cell.GetLookupHelper(list, true);
    const double seconds = ThreadSeconds() - start;
    if (!list || list->Count() != CLiveRows || cell.LLException())
        std::fprintf(stderr, "the live list holds %d captions\n", list ? list->Count() : 0);
    return seconds;
}

void LiveBench(const char *ALabel, const QString &ASection)
{
    TBenchForm form(ASection);
    double open = 1e9, bare = 1e9, live = 1e9;
    {
        QSqlDatabase db = OpenBare(ALabel, ASection);
        for (int i = 0; i < CRuns; ++i) {
            open = std::min(open, LiveOpenSeconds(*form.Dm));
            bare = std::min(bare, BareLiveSeconds(db));
            live = std::min(live, LiveFillSeconds(*form.Root));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QSqlDatabase::removeDatabase("bench bare");
    std::printf("%-10s live lookup of %d key/caption rows (processor time): QueryOpen %.3f s   "
                "bare QSqlQuery + QHash %.3f s   fill request (\"#sql\" + "
                "\"#grd_lookuplivefill\") %.3f s   ratio %.2f\n",
                ALabel, CLiveRows, open, bare, live, live / bare);
}

void LiveBenchmarks()
{
    TBenchDataLayer dataLayer;
    OnSqliteAndPostgres(FillLive, LiveBench);
}

// --- the threaded page fill ----------------------------------------------------

constexpr int CFillSegments = 10;
constexpr int CFillRows = 10000;
const QString CFillSelect =
    QStringLiteral("select id, name, city, note, qty, cents from bench_t order by id");

void FillThreadTable(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table bench_t (id varchar(20), name varchar(40), city varchar(40), "
                   "note varchar(80), qty integer, cents integer)");
    const QString n = QString::number(CFillRows);
    if (APostgres) {
        BenchExec(ADb, "insert into bench_t select 'K' || g, 'name ' || g, 'city ' || (g % 100), "
                       "'a note for row ' || g, g, g * 7 from generate_series(1, " +
                           n + ") g");
        return;
    }
    BenchExec(ADb, "with recursive g(n) as (select 1 union all select n + 1 from g where n < " + n +
                       ") insert into bench_t select 'K' || n, 'name ' || n, 'city ' || (n % 100), "
                       "'a note for row ' || n, n, n * 7 from g");
}

// The page program of the ten segments, loading by the data source ASource,
// as one line for "#var_set" (its lines joined by carriage return and line
// feed).
QString FillProgram(const QString &ASource)
{
    QStringList lines{"#page", "#page_prim", "#page_cat c=Bench"};
    for (int s = 0; s < CFillSegments; ++s) {
        lines << QStringLiteral("#grd_seg n=s%1 c=Loading").arg(s) << "#grd_col f=id"
              << "#grd_col f=name"
              << "#grd_col f=city"
              << "#grd_col f=note"
              << "#grd_col f=qty y=int"
              << "#grd_col f=cents y=currint"
              << "#sql " + CFillSelect << "#grd_data q=" + ASource + " c=Loaded";
    }
    return lines.join(QStringLiteral("$CHR(13)$CHR(10)"));
}

void CheckFilledPage(TQelFrmModule &AFrm)
{
    int rows = 0;
    AFrm.Page()->AllSegFunction([&](TQelPageSegment *ASegment) {
        if (ASegment->Grid())
            rows += ASegment->Grid()->SimpleGrid()->RowCount(rtData);
        return true;
    });
    if (rows != CFillSegments * CFillRows)
        std::fprintf(stderr, "the page holds %d rows, not %d\n", rows, CFillSegments * CFillRows);
}

struct TFillTimes {
    double Returned = 0;    // until "#page_fill" returned (wall clock)
    double Filled = 0;      // until the thread list was empty (wall clock)
    double FilledCpu = 0;   // processor time of every thread of the program
    double ReturnedCpu = 0; // of the user-interface thread until it returned
};

// "#page_fill" of the program with ASource.
TFillTimes PageFillSeconds(TQelInterpreter &ARoot, const QString &ASource)
{
    auto &frm = static_cast<TQelFrmModule &>(*ARoot.GetModule(QStringLiteral("frm")));
    RunQsl(ARoot, "#var_set n=bench_prog z=\"" + FillProgram(ASource) + "\"");
    RunQsl(ARoot, QStringLiteral("#page_fill cmd=\"#page\""));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TFillTimes times;
    QElapsedTimer timer;
    const double cpu = ProcessSeconds();
    const double uiCpu = ThreadSeconds();
    timer.start();
    RunQsl(ARoot, QStringLiteral("#page_fill cmd=$VAR(bench_prog)"));
    times.Returned = double(timer.nsecsElapsed()) / 1e9;
    times.ReturnedCpu = ThreadSeconds() - uiCpu;
    while (frm.LoaderCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    times.Filled = double(timer.nsecsElapsed()) / 1e9;
    times.FilledCpu = ProcessSeconds() - cpu;
    CheckFilledPage(frm);
    return times;
}

// Rounds of each side, taken in turns.
constexpr int CFillRounds = 5;

void ThreadFillBench(const char *ALabel, const QString &ASection)
{
    TBenchForm form(ASection);
    std::vector<double> sequential, sequentialCpu, returned, returnedCpu, filled, filledCpu;
    for (int i = 0; i < CFillRounds; ++i) {
        const TFillTimes sql = PageFillSeconds(*form.Root, "sql");
        sequential.push_back(sql.Filled);
        sequentialCpu.push_back(sql.FilledCpu);
        const TFillTimes threads = PageFillSeconds(*form.Root, "thread");
        returned.push_back(threads.Returned);
        returnedCpu.push_back(threads.ReturnedCpu);
        filled.push_back(threads.Filled);
        filledCpu.push_back(threads.FilledCpu);
    }
    std::printf("%-10s \"#page_fill\" of %d segments x %d rows x 6 columns, best/median of %d: "
                "\"q=sql\" one after another %.3f/%.3f s (processor %.3f/%.3f s)   \"q=thread\" "
                "until loaded %.3f/%.3f s (processor %.3f/%.3f s)   ratio %.2f/%.2f   until "
                "\"#page_fill\" returned %.3f/%.3f s (user-interface thread's processor %.3f/%.3f "
                "s)   ratio %.3f/%.3f\n",
                ALabel, CFillSegments, CFillRows, CFillRounds, Best(sequential), Median(sequential),
                Best(sequentialCpu), Median(sequentialCpu), Best(filled), Median(filled),
                Best(filledCpu), Median(filledCpu), Best(filled) / Best(sequential),
                Median(filled) / Median(sequential), Best(returned), Median(returned),
                Best(returnedCpu), Median(returnedCpu), Best(returned) / Best(sequential),
                Median(returned) / Median(sequential));
}

void ThreadFillBenchmarks()
{
    TBenchDataLayer dataLayer;
    OnSqliteAndPostgres(FillThreadTable, ThreadFillBench);
}
// --- the grid calculation ---------------------------------------------------------

constexpr int CCalcRounds = 7;

struct TCalcTimes {
    std::vector<double> Cpu, Wall;
};

template <class TRun>
void TimeCalcRound(TCalcTimes &ATimes, TRun ARun)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    ARun();
    ATimes.Cpu.push_back(ThreadSeconds() - cpuStart);
    ATimes.Wall.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
}

void GridCalcBenchmark()
{
    TAmountGrid page;
    TQelInterpreter *root = page.Root.get();
    TQelSimpleGrid &grid = *page.Grid;
    const QStringList line{QStringLiteral("#grd_calc i=g y=sum f=amount ry=curr n=s")};
    TCalcTimes bare, calc;
    QString bareResult;
    for (int i = 0; i < CCalcRounds; ++i) {
        TimeCalcRound(bare, [&] {
            TQelCurrency sum;
            for (int r = 0; r < grid.RowCount(rtData); ++r)
                sum.Raw += StrToCurrDef(grid.DataCells(0, r)->Text(), TQelCurrency{}).Raw;
            bareResult = FormatCurr(QStringLiteral("0.00"), sum);
        });
        TimeCalcRound(calc, [&] { root->ExecuteCode(line); });
    }
    const QString calcResult = root->GetVariable(QStringLiteral("s"));
    if (bareResult != calcResult)
        std::fprintf(stderr, "the sums differ: %s and %s\n", qPrintable(bareResult),
                     qPrintable(calcResult));
    std::printf("\"#grd_calc y=sum\" over %d ctCurr rows: processor time best %.4f s / %.4f s "
                "(bare / calc, ratio %.2f), median %.4f s / %.4f s (ratio %.2f); wall clock best "
                "%.4f s / %.4f s (ratio %.2f)\n",
                CMedianRows, Best(bare.Cpu), Best(calc.Cpu), Best(calc.Cpu) / Best(bare.Cpu),
                Median(bare.Cpu), Median(calc.Cpu), Median(calc.Cpu) / Median(bare.Cpu),
                Best(bare.Wall), Best(calc.Wall), Best(calc.Wall) / Best(bare.Wall));
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    TBenchWidgetApp app(argc, argv);
    TAdminRights admin;
    // "grd_calc" as the only argument runs the grid calculation alone.
    if (argc > 1 && qstrcmp(argv[1], "grd_calc") == 0) {
        QelRegisterGridBody();
        GridCalcBenchmark();
        return 0;
    }
    // "--thread-fill" runs the threaded page fill alone (for a profiler).
    if (argc > 1 && std::strcmp(argv[1], "--thread-fill") == 0) {
        QelRegisterGridBody();
        ThreadFillBenchmarks();
        return 0;
    }
    // "bench_forms crosssave" runs the cross-grid save alone.
    if (argc > 1 && qstrcmp(argv[1], "crosssave") == 0) {
        QelRegisterGridBody();
        CrossSaveBenchmarks();
        return 0;
    }
    double console = 1e9, bare = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        bare = std::min(bare, BareSeconds());
        console = std::min(console, ConsoleSeconds());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("100000 console lines, m=1000 (processor time): bare memo %.3f s   \"#cout\" "
                "%.3f s   ratio %.2f\n",
                bare, console, console / bare);
    QelRegisterGridBody();
    TPageTimes page;
    for (int i = 0; i < CPageRuns; ++i)
        PageSeconds(page, i);
    std::printf("page of %d grid segments x %d columns (processor time): direct calls %.4f s   "
                "QSL %.4f s   ratio %.2f\n",
                CSegments, CColumns, page.Direct, page.Qsl, page.Qsl / page.Direct);
    GridBenchmarks();
    SaveBenchmarks();
    MedianBenchmark();
    StatusBenchmark();
    CrossBenchmarks();
    LiveBenchmarks();
    ThreadFillBenchmarks();
    TreeFillBenchmark();
    GridCalcBenchmark();
    CrossSaveBenchmarks();
    return 0;
}
