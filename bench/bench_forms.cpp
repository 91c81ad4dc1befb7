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
// on the page engine; the goal is again a ratio of at most 1.5.
#include "uBenchClock.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGridWidget.h"
#include "uQelConsoleMemo.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <cstdio>
#include <memory>

namespace {

constexpr int CLines = 100000;
constexpr int CMax = 1000;
constexpr int CRuns = 3;

QString Text(int ALine)
{
    return QStringLiteral("line %1 of the console output").arg(ALine);
}

class TAdmin : public IQelUserRights {
public:
    bool RightIsAdmin() const override { return true; }
    QStringList UserGroups() const override { return {}; }
};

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

void PageSeconds(TPageTimes &ATimes)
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
    double start = ThreadSeconds();
    root->ExecuteCode(code);
    ATimes.Qsl = std::min(ATimes.Qsl, ThreadSeconds() - start);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    start = ThreadSeconds();
    DirectPage(*frm.Page());
    ATimes.Direct = std::min(ATimes.Direct, ThreadSeconds() - start);
    frm.ClearPage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    TAdmin admin;
    TQelServiceRegistration<IQelUserRights> rights(QelUserRightsSlot, admin);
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
        PageSeconds(page);
    std::printf("page of %d grid segments x %d columns (processor time): direct calls %.4f s   "
                "QSL %.4f s   ratio %.2f\n",
                CSegments, CColumns, page.Direct, page.Qsl, page.Qsl / page.Direct);
    return 0;
}
