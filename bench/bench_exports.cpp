// Benchmark of the page and segment exports, two parts, each against bare
// library calls doing the same work:
// (1) ExportSegmentXls of a 100,000-row grid (text, integer, currency,
//     date, date-time, lookup), the save dialog answered, against bare
//     libxlsxwriter writing the same values (read from the same texts by
//     the value layer, captions from a hash), formats, header style and
//     widths; goal at most 1.5 times;
// (2) ExportSegmentPdf of a 100,000-row grid of five columns over three
//     horizontal pages, against QPdfWriter and QPainter drawing the same
//     texts at the same points (bold headers, page numbers); goal at most
//     1.5 times.
// Prints both times (processor time of the thread, the best of three
// runs) and their ratio per part.
#include "uBenchClock.h"
#include "uRegisterLayers.h"
#include "uOsStuff.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelValues.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Both parts use this count, and the labels passed to Report spell it out as text, so a change
// here needs those labels changed too.
const int CRows = 100000;
const int CRuns = 3;

// Every dialog saves into the next prepared file; opening does nothing;
// an administrator's rights.
class TBenchServices : public IQelFileDialogService,
                       public IQelDesktopService,
                       public IQelUserRights {
public:
    // Ignores what the caller proposes and hands back File, so File has to be set before an export
    // starts.
    TOutcome ChooseFile(bool, const QString &, const QString &, QString &AFileName) override
    {
        AFileName = File;
        return fdChosen;
    }
    bool Run(const TShellOpenPlan &) override { return true; }
    bool RightIsAdmin() const override { return true; }
    QStringList UserGroups() const override { return {}; }
    // Set by main before each part; the runs of one part all write to this same path.
    QString File;
};

// --- (1) the spreadsheet export -----------------------------------------------------------

const char *const CTowns[3][2] = {{"B", "Berlin"}, {"K", "Köln"}, {"M", "München"}};

// The six columns' stored texts of row r.
QStringList XlsRow(int ARow)
{
    // Row 12345 gives "Artikel 12345", 83415 (12345 * 7 - 3000), "2345,45", day 45345, the same
    // day at 03:25:45 (12345 of 86400 seconds) and key "B" (remainder 0). The last column stores
    // the key, not the caption, so both sides have to look the caption up.
    return {QStringLiteral("Artikel %1").arg(ARow),
            QString::number(ARow * 7 - 3000),
            QStringLiteral("%1,%2").arg(ARow % 5000).arg(ARow % 100, 2, 10, QChar('0')),
            DateToStr(45000 + ARow % 3000),
            DateTimeToStr(45000 + ARow % 3000 + (ARow % 86400) / 86400.0),
            QLatin1String(CTowns[ARow % 3][0])};
}

// The column order has to match XlsRow, the #text2 lines repeat CTowns and the w= values repeat
// CXlsWidths. If one of them changes alone, the two workbooks no longer hold the same content.
const QStringList CXlsPage{
    "#frm y=page",
    "#page",
    "#page_prim",
    "#page_cat",
    "#text2 B=Berlin",
    "#text2 K=Köln",
    "#text2 M=München",
    "#grd_seg n=Bench",
    "#grd_col f=name w=150 c1=Name",
    "#grd_col f=qty y=int a=r w=60 c1=Qty",
    "#grd_col f=price y=curr a=d2 w=80 c1=Price",
    "#grd_col f=day y=date w=80 c1=Day",
    "#grd_col f=stamp y=datesek w=120 c1=Stamp",
    "#grd_col f=town y=lookup ld=tvl2 w=90 c1=Town",
    "#page_ready",
};
const int CXlsWidths[6] = {150, 60, 80, 80, 120, 90};

// The same workbook with bare libxlsxwriter calls.
double RawXlsSeconds(const std::vector<QStringList> &ARows, const QString &AFile)
{
    // The measured span runs from building the caption hash to closing the workbook, so parsing
    // the texts and writing the file both count.
    const double start = ThreadSeconds();
    QHash<QString, QString> captions;
    for (const auto &town : CTowns)
        captions.insert(QString::fromUtf8(town[0]), QString::fromUtf8(town[1]));
    lxw_workbook *book = workbook_new(QFile::encodeName(AFile).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Bench");
    lxw_format *header = workbook_add_format(book);
    format_set_bg_color(header, 0xBBCCFF);
    format_set_border(header, LXW_BORDER_THIN);
    static const char *const patterns[6] = {
        nullptr, "0", "0.00", "dd.mm.yyyy", "dd.mm.yyyy hh:mm:ss", nullptr};
    // Columns 0 and 5 have no pattern, so their slots stay null; the library takes a null format
    // as the default one.
    lxw_format *formats[6] = {};
    for (int c = 0; c < 6; ++c) {
        if (patterns[c]) {
            formats[c] = workbook_add_format(book);
            format_set_num_format(formats[c], patterns[c]);
        }
        worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(CXlsWidths[c]),
                                    nullptr);
    }
    static const char *const titles[6] = {"Name", "Qty", "Price", "Day", "Stamp", "Town"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], header);
    for (size_t r = 0; r < ARows.size(); ++r) {
        const QStringList &row = ARows[r];
        // Sheet row 0 holds the titles, so data row r goes to r + 1 and the last one, 99,999, to
        // sheet row 100,000.
        const lxw_row_t at = lxw_row_t(r + 1);
        worksheet_write_string(sheet, at, 0, row.at(0).toUtf8().constData(), nullptr);
        // Numbers and dates are parsed from the stored texts inside the timed loop; a text that
        // doesn't parse is written as 0.
        worksheet_write_number(sheet, at, 1, StrToIntDef(row.at(1), 0), formats[1]);
        worksheet_write_number(sheet, at, 2, StrToCurrDef(row.at(2), TQelCurrency{}).ToDouble(),
                               formats[2]);
        // A date goes into the sheet as a plain day number and only the cell format makes it
        // readable: 45000 shows as 15.03.2023.
        worksheet_write_number(sheet, at, 3, TryStrToDateTime(row.at(3)).value_or(0), formats[3]);
        worksheet_write_number(sheet, at, 4, TryStrToDateTime(row.at(4)).value_or(0), formats[4]);
        worksheet_write_string(sheet, at, 5, captions.value(row.at(5)).toUtf8().constData(),
                               nullptr);
    }
    // Closing is what assembles and writes the file, so it belongs to the measured time. It also
    // frees the workbook with its sheet and formats; none of these pointers may be used
    // afterwards.
    if (workbook_close(book) != LXW_NO_ERROR)
        std::fprintf(stderr, "bare libxlsxwriter save failed\n");
    return ThreadSeconds() - start;
}

// --- (2) the PDF export ------------------------------------------------------------------

// Five columns of 250 pixels: 78.5 mm each, two to a portrait page.
const QStringList CPdfPage{
    "#frm y=page",
    "#page",
    "#page_prim",
    "#page_cat",
    "#grd_seg n=Pdf",
    "#grd_col f=a w=250 c1=Number",
    "#grd_col f=b w=250 c1=Article",
    "#grd_col f=c w=250 c1=Amount",
    "#grd_col f=d w=250 c1=Day",
    "#grd_col f=e w=250 c1=Note",
    "#page_ready",
};

// Row 12345 gives "12345", "Artikel 37035", "2345,45", the date of day 45345 and "Lager 3". The
// order is that of the columns in CPdfPage and of pageOf and leftOf.
QStringList PdfRow(int ARow)
{
    return {QString::number(ARow), QStringLiteral("Artikel %1").arg(ARow * 3),
            QStringLiteral("%1,%2").arg(ARow % 5000).arg(ARow % 100, 2, 10, QChar('0')),
            DateToStr(45000 + ARow % 3000), QStringLiteral("Lager %1").arg(ARow % 17)};
}

// The export's figures: portrait, 25 mm left margin, columns of 78.5 mm on
// pages 1, 1, 2, 2, 3; the header at 15 mm, 1.2 line heights; 62 rows of
// 12 points a page; the page number of size 8 ending 12 points from the
// right edge, 10 points above the bottom one.
double BarePdfSeconds(const std::vector<QStringList> &ARows, const QString &AFile)
{
    const double start = ThreadSeconds();
    QFile file(AFile);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    // At 72 dots per inch one painter unit is one point, which is why the distances below can be
    // written in points. Resolution and layout are set before the painter starts, because starting
    // it opens the first page.
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(595, 842), QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const auto lato = [&writer](double ASize, bool ABold) {
        QFont base(QStringLiteral("Lato"));
        base.setStyleHint(QFont::SansSerif);
        base.setHintingPreference(QFont::PreferNoHinting);
        base.setStyleStrategy(QFont::PreferNoShaping);
        base.setKerning(false);
        base.setPointSizeF(ASize);
        base.setBold(ABold);
        // Binding the font to the writer makes its point size follow the writer's resolution
        // instead of the screen's.
        return QFont(base, &writer);
    };
    const QFont normal = lato(10, false), bold = lato(10, true), small = lato(8, false);
    const QFontMetricsF smallMetrics(small, &writer);
    // Points per millimetre, about 2.833: the left margin of 25 mm lies at 70.8 points and the
    // second column, at 103.5 mm, at 293.25.
    const double zoom = 595.0 / 210.0;
    // A page fits two columns: they end at 25 + 2 * 78.5 = 182 mm, and a third would reach 260.5
    // mm on a page 210 mm wide.
    const int pageOf[5] = {1, 1, 2, 2, 3};
    const double leftOf[5] = {25, 103.5, 25, 103.5, 25};
    static const char *const titles[5] = {"Number", "Article", "Amount", "Day", "Note"};
    painter.setPen(Qt::black);
    int page = 0;
    const int rows = int(ARows.size());
    // 100,000 rows make 1,613 blocks, the last with 56 rows; at three pages each that is 4,839
    // pages. A block is drawn across its three pages before the next rows begin.
    for (int first = 0; first < rows; first += 62) {
        for (int p = 1; p <= 3; ++p) {
            // The painter has already opened page 1, so a new page here on the first pass would
            // leave a blank one in front.
            if (page > 0)
                writer.newPage();
            ++page;
            // y is the text baseline: the header sits at 42.5 points, the first row at 56.9 and
            // the 62nd at 788.9, clear of the page number at 832.
            double y = 15 * zoom;
            painter.setFont(bold);
            for (int c = 0; c < 5; ++c)
                if (pageOf[c] == p)
                    painter.drawText(QPointF(leftOf[c] * zoom, y), QLatin1String(titles[c]));
            y += 14.4;
            painter.setFont(normal);
            for (int r = first; r < rows && r < first + 62; ++r, y += 12)
                for (int c = 0; c < 5; ++c)
                    if (pageOf[c] == p)
                        painter.drawText(QPointF(leftOf[c] * zoom, y), ARows[size_t(r)].at(c));
            painter.setFont(small);
            const QString number = QString::number(page);
            // Subtracting the number's width aligns it to the right, so it ends at 583 points
            // however many digits it has.
            painter.drawText(QPointF(595 - 12 - smallMetrics.horizontalAdvance(number), 842 - 10),
                             number);
        }
    }
    // Ending the painter completes the PDF, which still writes to the file, so this has to come
    // before the close.
    painter.end();
    file.close();
    return ThreadSeconds() - start;
}

// --- The module's side -------------------------------------------------------------------

// A root on a shown offscreen panel with one page of one grid segment.
struct TBenchPage {
    TBenchPage(const QStringList &AProgram, const std::vector<QStringList> &ARows)
    {
        Panel.resize(1200, 800);
        Panel.show();
        Root =
            QelNewRootInterpreter(itClient, QStringLiteral("bench"),
                                  [this](TQelInterpreter &ARoot) { ARoot.SetParentPanel(&Panel); });
        // The program creates the page and its grid, so it has to run before the segment is looked
        // up and the cells are filled.
        Root->ExecuteCode(AProgram);
        auto &frm = static_cast<TQelFrmModule &>(*Root->GetModule(QStringLiteral("frm")));
        TQelPage &page = *frm.Page();
        // Takes the first segment of the first category of the first division; a program that puts
        // another segment ahead of the grid would break this.
        const TQelPageParents parents =
            page.PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments()->Items(0)->Parents;
        Segment = parents.Segment;
        TQelSimpleGrid &grid = *Segment->Grid()->SimpleGrid();
        grid.SetRowCount(int(ARows.size()));
        for (size_t r = 0; r < ARows.size(); ++r)
            for (int c = 0; c < ARows[r].size(); ++c)
                grid.Cells(rtData, c, int(r))->SetPlainText(ARows[r].at(c));
    }
    // Declared before Root so that it is destroyed after it: the interpreter goes while its parent
    // panel still exists.
    QWidget Panel;
    std::unique_ptr<TQelInterpreter> Root;
    TQelPageSegment *Segment = nullptr; // owned by the page
};

// Counts processor time of the calling thread only; work an export did on another thread would not
// show.
template <class TExport>
double ModuleSeconds(TExport AExport)
{
    const double start = ThreadSeconds();
    AExport();
    return ThreadSeconds() - start;
}

// A bare time of 2.0 s and an export of 2.6 s print a ratio of 1.30. The goal is only printed:
// missing it doesn't change the exit code.
void Report(const char *AName, double ABare, double AModule)
{
    std::printf("%-34s bare %.3f s   export %.3f s   ratio %.2f (goal at most 1.5)\n", AName, ABare,
                AModule, AModule / ABare);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QelRegisterGridBody();
    // Declared before the three registrations, so it is destroyed after them.
    TBenchServices services;
    TQelServiceRegistration<IQelFileDialogService> dialogs(QelFileDialogServiceSlot, services);
    TQelServiceRegistration<IQelDesktopService> desktop(QelDesktopServiceSlot, services);
    TQelServiceRegistration<IQelUserRights> rights(QelUserRightsSlot, services);
    QTemporaryDir dir;

    // Built once outside the timing; the bare loops and the grids take their texts from the same
    // rows.
    std::vector<QStringList> xlsRows, pdfRows;
    xlsRows.reserve(CRows);
    pdfRows.reserve(CRows);
    for (int r = 0; r < CRows; ++r) {
        xlsRows.push_back(XlsRow(r));
        pdfRows.push_back(PdfRow(r));
    }
    {
        // The block's scope destroys this page and its grid before the PDF part builds its own.
        TBenchPage page(CXlsPage, xlsRows);
        const QString raw = dir.filePath(QStringLiteral("raw.xlsx"));
        services.File = dir.filePath(QStringLiteral("export.xlsx"));
        const double bare = BestOf(CRuns, [&] { return RawXlsSeconds(xlsRows, raw); });
        const double exported = BestOf(CRuns, [&] {
            return ModuleSeconds([&] { page.Root->ExportSegmentXls(page.Segment->Object()); });
        });
        Report("ExportSegmentXls, 100,000 rows", bare, exported);
    }
    {
        TBenchPage page(CPdfPage, pdfRows);
        const QString raw = dir.filePath(QStringLiteral("raw.pdf"));
        services.File = dir.filePath(QStringLiteral("export.pdf"));
        const double bare = BestOf(CRuns, [&] { return BarePdfSeconds(pdfRows, raw); });
        const double exported = BestOf(CRuns, [&] {
            return ModuleSeconds([&] { page.Root->ExportSegmentPdf(page.Segment->Object()); });
        });
        Report("ExportSegmentPdf, 100,000 rows", bare, exported);
    }
    // No event loop runs here, so objects left to deleteLater have to be deleted explicitly while
    // the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Replaces the body factories with a default-made set, once both pages are gone.
    QelSegmentBodies() = TQelSegmentBodyFactories();
    return 0;
}
