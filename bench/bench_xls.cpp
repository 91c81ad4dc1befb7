// Benchmark of the spreadsheet writer: 100,000 rows of 10 cells (texts,
// integers, amounts and dates in three styles) put into the workbook model
// through the "xls" module's operations and saved, against the same cells
// and formats written with bare libxlsxwriter calls. Prints both, their
// ratio (the goal is at most 1.3) and, for information, the same workbook
// built by QSL lines ("#xls_row", "#xls_cell").
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelValues.h"
#include "uQelXlsModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

namespace {

const int CRows = 100000;
const int CRuns = 3;

// Column c of row r: its text and cell type (the column layout is fixed).
enum TKind { kText, kInt, kCurr, kDate };
const TKind CColumns[10] = {kText, kInt, kCurr, kDate, kText, kCurr, kInt, kText, kCurr, kDate};

QString CellText(int ARow, int AColumn)
{
    switch (CColumns[AColumn]) {
    case kText:
        return QStringLiteral("name %1 %2").arg(ARow).arg(AColumn);
    case kInt:
        return QString::number(ARow * 10 + AColumn);
    case kCurr:
        return QStringLiteral("%1,%2").arg(ARow).arg(AColumn * 11 % 100, 2, 10, QLatin1Char('0'));
    case kDate:
        return DateToStr(45000 + ARow % 3000);
    }
    return QString();
}

TQelPageCellType CellType(int AColumn)
{
    switch (CColumns[AColumn]) {
    case kInt:
        return ctInt;
    case kCurr:
        return ctCurr;
    case kDate:
        return ctDate;
    case kText:
        break;
    }
    return ctText;
}

// The three styles: plain, bold with a background, right-aligned with thin
// borders; column c uses style c % 3.
TQelXlsStyle Style(int AColumn)
{
    TQelXlsStyle style;
    style.VAlign = xvTop;
    style.FontColor = 0;
    if (AColumn % 3 == 1) {
        style.FontStyle = xfBold;
        style.Background = 0xFFCCBB;
    } else if (AColumn % 3 == 2) {
        style.HAlign = xhRight;
        for (TQelXlsBorder &border : style.Borders)
            border = xbThin;
    }
    return style;
}

// The input texts, made once: every path starts from the same texts.
std::vector<QString> &Texts()
{
    static std::vector<QString> texts = [] {
        std::vector<QString> all;
        all.reserve(size_t(CRows) * 10);
        for (int r = 0; r < CRows; ++r) {
            for (int c = 0; c < 10; ++c)
                all.push_back(CellText(r, c));
        }
        return all;
    }();
    return texts;
}

double ModuleSeconds(TQelXlsModule &AModule, const QString &AFile)
{
    const std::vector<QString> &texts = Texts();
    QElapsedTimer t;
    t.start();
    TQelXlsModule::TDiscardGuard guard(AModule);
    AModule.NewWorkbook();
    AModule.AppendSheet(QStringLiteral("Bench"));
    TQelXlsStyle styles[10];
    for (int c = 0; c < 10; ++c)
        styles[c] = Style(c);
    for (int r = 0; r < CRows; ++r) {
        AModule.AppendRow().Height = 20;
        for (int c = 0; c < 10; ++c)
            AModule.XlsCellValue(texts[size_t(r) * 10 + size_t(c)], CellType(c), -1, styles[c]);
    }
    AModule.SaveWorkbook(AFile);
    return t.nsecsElapsed() / 1e9;
}

// The same cells with bare libxlsxwriter calls: the values read from the
// same texts by the value layer, one format per style and number format.
double RawSeconds(const QString &AFile)
{
    const std::vector<QString> &texts = Texts();
    QElapsedTimer t;
    t.start();
    lxw_workbook *book = workbook_new(QFile::encodeName(AFile).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Bench");
    lxw_format *formats[10];
    for (int c = 0; c < 10; ++c) {
        lxw_format *f = workbook_add_format(book);
        const TQelXlsStyle style = Style(c);
        if (style.FontStyle & xfBold)
            format_set_bold(f);
        if (style.Background != KXlsNoColor)
            format_set_bg_color(f, 0xBBCCFF);
        if (style.HAlign == xhRight) {
            format_set_align(f, LXW_ALIGN_RIGHT);
            format_set_border(f, LXW_BORDER_THIN);
        }
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        format_set_font_color(f, LXW_COLOR_BLACK);
        static const char *const patterns[] = {nullptr, "0", "0.00", "dd.mm.yyyy"};
        if (const char *pattern = patterns[CColumns[c]])
            format_set_num_format(f, pattern);
        formats[c] = f;
    }
    for (int r = 0; r < CRows; ++r) {
        worksheet_set_row(sheet, lxw_row_t(r), 20, nullptr);
        for (int c = 0; c < 10; ++c) {
            const QString &text = texts[size_t(r) * 10 + size_t(c)];
            switch (CColumns[c]) {
            case kText:
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(),
                                       formats[c]);
                break;
            case kInt:
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), StrToIntDef(text, 0),
                                       formats[c]);
                break;
            case kCurr:
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c),
                                       StrToCurrDef(text, TQelCurrency{}).ToDouble(), formats[c]);
                break;
            case kDate:
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), StrToDateDef(text, 0),
                                       formats[c]);
                break;
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::fprintf(stderr, "bare libxlsxwriter save failed\n");
    return t.nsecsElapsed() / 1e9;
}

// The same workbook as QSL lines of a root interpreter.
double QslSeconds(TQelInterpreter &ARoot, const QString &AFile)
{
    const std::vector<QString> &texts = Texts();
    QStringList code;
    code.reserve(CRows * 11 + 3);
    code << QStringLiteral("#xls_start") << QStringLiteral("#xls_sheet c=Bench");
    static const char *const extras[3] = {"", " fs=b cl=0xFFCCBB", " a=r"};
    static const char *const types[4] = {"", " y=int", " y=curr", " y=date"};
    for (int r = 0; r < CRows; ++r) {
        code << QStringLiteral("#xls_row");
        for (int c = 0; c < 10; ++c) {
            const char *borders = c % 3 == 2 ? "" : " bt=none bl=none br=none bb=none";
            code << QStringLiteral("#xls_cell z=\"%1\"%2%3%4")
                        .arg(texts[size_t(r) * 10 + size_t(c)], QLatin1String(types[CColumns[c]]),
                             QLatin1String(extras[c % 3]), QLatin1String(borders));
        }
    }
    code << QStringLiteral("#xls_stop o=N fn=") + AFile;
    QElapsedTimer t;
    t.start();
    ARoot.ExecuteCode(code);
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QTemporaryDir dir;
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("bench"));
    auto &module = dynamic_cast<TQelXlsModule &>(*root->GetModule(QStringLiteral("xls")));
    Texts();
    double raw = 1e9, model = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        raw = std::min(raw, RawSeconds(dir.filePath(QStringLiteral("raw.xlsx"))));
        model = std::min(model, ModuleSeconds(module, dir.filePath(QStringLiteral("model.xlsx"))));
    }
    const double qsl = QslSeconds(*root, dir.filePath(QStringLiteral("qsl.xlsx")));
    const double cells = double(CRows) * 10;
    std::printf("bare libxlsxwriter %9.0f cells/s (%.2f s)\n", cells / raw, raw);
    std::printf("module operations  %9.0f cells/s (%.2f s)   ratio %.2f\n", cells / model, model,
                model / raw);
    std::printf("QSL lines          %9.0f cells/s (%.2f s)   ratio %.2f (for information)\n",
                cells / qsl, qsl, qsl / raw);
    return 0;
}
