// Speed of "#qm_busrouten_print": the bus-route report over 10,000 query
// rows of a SQLite database (12 months, 10 regions, 28 days, a few places
// each), run as a QSL line and saved through a save dialog that answers
// with a file, against bare libxlsxwriter writing the same cells, formats
// and merges to a file.  The bare side replays what the report wrote (its
// cells recorded once through the report's view), so both produce the
// same sheet.  Both run in the same program in interleaved rounds (9, or
// QEL_BENCH_ROUNDS); the lines give the best and the median of both sides'
// processor and wall times and their ratios, and the goal is a ratio of at
// most 2.
#include "dmMain.h"
#include "uBenchClock.h"
#include "uBenchRounds.h"
#include "uOsStuff.h"
#include "uQelDataServices.h"
#include "uQelExchangeServices.h"
#include "uQelHeap.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelQmBusrouten.h"
#include "uQelValues.h"
#include "uQelXlsCells.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int CRows = 10000;
constexpr int CRuns = 9;
constexpr double CGoal = 2;
const QString CScript =
    QStringLiteral("#sql select jahr, monat, sz, tag, plz, cnt, hoz from bus order by nr\n"
                   "#qm_busrouten_print z=5 min=2");

// Save dialogs answer with one file; nothing is opened.
class TBenchServices : public IQelFileDialogService, public IQelDesktopService {
public:
    TOutcome ChooseFile(bool, const QString &, const QString &, QString &AFileName) override
    {
        AFileName = File;
        return fdChosen;
    }
    bool Run(const TShellOpenPlan &) override { return true; }
    QString File;
};

void FillDatabase(const QString &AFile)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(AFile);
    db.open();
    QSqlQuery q(db);
    // nr numbers the rows and is their key, so the report's "order by nr"
    // reads the table in key order instead of sorting it on every run.
    q.exec(QStringLiteral("create table bus (nr integer primary key, jahr varchar(2), monat "
                          "varchar(2), sz varchar(10), tag varchar(2), plz integer, cnt integer, "
                          "hoz varchar(200))"));
    db.transaction();
    q.prepare(QStringLiteral("insert into bus values (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < CRows; ++i) {
        const int month = i % 12 + 1;
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("25"));
        q.addBindValue(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("%1,00").arg(month * 5));
        q.addBindValue(QStringLiteral("%1").arg(i / 12 % 28 + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(i / 7 % 10);
        q.addBindValue(i * 7 % 20);
        q.addBindValue(QStringLiteral("Ort%1, \"Ort %2\"").arg(i % 37).arg(i % 11));
        q.exec();
    }
    db.commit();
}

// What the report wrote: per row its cells, with spans and widths.
struct TRecordedCell {
    QString Text;
    TQelPageCellType Type;
    TQelXlsStyle Style;
    int Columns = 1;
};
// Records what the report writes and passes it on to the module's view.
struct TRecording : IQelXlsReportView {
    void AppendSheet(const QString &ATitle) override { View->AppendSheet(ATitle); }
    void AppendRow(float AHeight) override
    {
        View->AppendRow(AHeight);
        Rows.emplace_back();
    }
    int AppendCell(const QString &AText, TQelPageCellType AType,
                   const TQelXlsStyle &AStyle) override
    {
        Rows.back().push_back({AText, AType, AStyle});
        return View->AppendCell(AText, AType, AStyle);
    }
    void SetCellSpan(int AColumn, int AColumns, int ARows) override
    {
        View->SetCellSpan(AColumn, AColumns, ARows);
        Rows.back().back().Columns = AColumns;
    }
    void SetCellWidth(int AColumn, double APixels) override
    {
        View->SetCellWidth(AColumn, APixels);
        Widths[AColumn] = APixels;
    }
    IQelXlsReportView *View = nullptr; // not owned
    std::vector<std::vector<TRecordedCell>> Rows;
    std::map<int, double> Widths;
};

// The report of the line, recorded on its way.
class TRecordingReports : public IQelXlsReports {
public:
    void WriteReport(TQelXlsReport, TQelCustomInterpreter &AExecInter,
                     IQelXlsReportView &AView) override
    {
        Recording.View = &AView;
        QelQmBusroutenPrint(AExecInter, Recording);
    }
    TRecording Recording;
};

// One timed run: processor and wall seconds.
struct TTimes {
    double Cpu = 0, Wall = 0;
};

class TStopwatch {
public:
    TStopwatch() : FCpu(ThreadSeconds()) { FWall.start(); }
    TTimes Stop() const { return {ThreadSeconds() - FCpu, double(FWall.nsecsElapsed()) / 1e9}; }

private:
    double FCpu;
    QElapsedTimer FWall;
};

// The report's query alone, through the data layer as the report reads
// it: forward-only, every row visited once and none kept.
[[gnu::noinline]] TTimes QueryTimes(TdataMain &ADm)
{
    const TStopwatch watch;
    ADm.QueryPrepare(
        ADm.DefaultCon(), QStringLiteral("bustabelle"),
        QStringLiteral("select jahr, monat, sz, tag, plz, cnt, hoz from bus order by nr"));
    int rows = 0;
    ADm.QueryRead(ADm.DefaultCon(), QStringLiteral("bustabelle"),
                  [&](const TQelDataset &) { ++rows; });
    if (rows != CRows)
        std::fprintf(stderr, "the query read %d rows\n", rows);
    return watch.Stop();
}

[[gnu::noinline]] TTimes ReportTimes(TQelInterpreter &ARoot)
{
    const TStopwatch watch;
    ARoot.ExecuteCode(CScript.split(u'\n'));
    return watch.Stop();
}

// The recorded sheet with bare libxlsxwriter calls, one format per style.
[[gnu::noinline]] TTimes RawTimes(const TRecording &ARecording, const QString &AFile)
{
    const TStopwatch watch;
    lxw_workbook *book = workbook_new(QFile::encodeName(AFile).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Tabelle");
    QHash<TQelXlsStyle, lxw_format *> formats;
    const auto formatOf = [&](const TRecordedCell &ACell) {
        TQelXlsStyle key = ACell.Style;
        key.NumberFormat = ACell.Type == ctDate ? xnDate : xnNone;
        lxw_format *&f = formats[key];
        if (!f) {
            f = workbook_add_format(book);
            if (key.Borders[xsTop] == xbMedium)
                format_set_border(f, LXW_BORDER_MEDIUM);
            if (key.HAlign == xhCenter)
                format_set_align(f, LXW_ALIGN_CENTER);
            if (key.NumberFormat == xnDate)
                format_set_num_format(f, "dd.mm.yyyy");
        }
        return f;
    };
    for (const auto &[column, pixels] : ARecording.Widths)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), pixels / 7, nullptr);
    for (size_t r = 0; r < ARecording.Rows.size(); ++r) {
        int column = 0;
        for (const TRecordedCell &cell : ARecording.Rows[r]) {
            lxw_format *f = formatOf(cell);
            const QByteArray text = cell.Text.toUtf8();
            if (cell.Columns > 1)
                worksheet_merge_range(sheet, lxw_row_t(r), lxw_col_t(column), lxw_row_t(r),
                                      lxw_col_t(column + cell.Columns - 1), text.constData(), f);
            else if (cell.Type == ctDate)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(column),
                                       XlsSerialFromDayCount(StrToDateDef(cell.Text, 0)), f);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(column), text.constData(), f);
            column += cell.Columns;
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::fprintf(stderr, "bare libxlsxwriter save failed\n");
    return watch.Stop();
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QTemporaryDir dir;
    const QString dbFile = dir.filePath(QStringLiteral("bus.sqlite"));
    FillDatabase(dbFile);
    const QString ini = dir.filePath(QStringLiteral("QelClientFM.ini"));
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[DB]\ndb_1=bench\n[bench]\nuProviderName=SQLite\n"
             "DriverName=SQLite\nDatabase=" +
             dbFile + "\n")
                .toUtf8());
    f.close();
    QelShellServices().SetLoginValues(1, QString(), QString()); // the database db_1
    TdataMain dm(TdataMain::TPlaces{dir.path(), ini, dir.filePath(QStringLiteral("user"))});
    dm.InitWithoutLogin();

    TBenchServices services;
    services.File = dir.filePath(QStringLiteral("report.xlsx"));
    TQelServiceRegistration<IQelFileDialogService> dialogs(QelFileDialogServiceSlot, services);
    TQelServiceRegistration<IQelDesktopService> desktop(QelDesktopServiceSlot, services);
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("bench"));

    // The cells the report writes, recorded once through its view.
    TRecordingReports recorder;
    {
        TQelServiceRegistration<IQelXlsReports> recording(QelXlsReportsSlot, recorder);
        root->ExecuteCode(CScript.split(u'\n'));
    }
    const TRecording &recording = recorder.Recording;
    size_t cells = 0;
    for (const auto &row : recording.Rows)
        cells += row.size();

    const int runs = qEnvironmentVariableIntValue("QEL_BENCH_ROUNDS") > 0
                         ? qEnvironmentVariableIntValue("QEL_BENCH_ROUNDS")
                         : CRuns;
    std::vector<double> reportCpu, reportWall, rawCpu, rawWall, queryCpu;
    for (int i = 0; i < runs; ++i) {
        const TTimes report = ReportTimes(*root);
        const TTimes raw = RawTimes(recording, dir.filePath(QStringLiteral("raw.xlsx")));
        reportCpu.push_back(report.Cpu);
        reportWall.push_back(report.Wall);
        rawCpu.push_back(raw.Cpu);
        rawWall.push_back(raw.Wall);
        queryCpu.push_back(QueryTimes(dm).Cpu);
    }
    // QEL_BENCH_KEEP names a file to keep the report's last saved workbook in.
    if (qEnvironmentVariableIsSet("QEL_BENCH_KEEP"))
        QFile::copy(services.File, qEnvironmentVariable("QEL_BENCH_KEEP"));
    if (!QFile::exists(services.File))
        std::fprintf(stderr, "the report saved no file\n");
    std::printf("#qm_busrouten_print over %d rows (%zu cells), %d rounds (goal: ratio at most "
                "%.0f)\n",
                CRows, cells, runs, CGoal);
    const auto print = [](const char *AClock, const char *AFigure, double AReport, double ARaw) {
        std::printf("  %-9s %-6s report %.3f s, bare libxlsxwriter %.3f s, ratio %.2f\n", AClock,
                    AFigure, AReport, ARaw, AReport / ARaw);
    };
    print("processor", "best", Best(reportCpu), Best(rawCpu));
    print("processor", "median", Median(reportCpu), Median(rawCpu));
    print("wall", "best", Best(reportWall), Best(rawWall));
    print("wall", "median", Median(reportWall), Median(rawWall));
    std::printf("  of the report's time the query of the data layer alone: %.3f s best, %.3f s "
                "median (processor, for information)\n",
                Best(queryCpu), Median(queryCpu));
    return 0;
}
