// Benchmark of the page engine's build and layout: a page of one division
// with 20 categories of 25 text segments with 10 lines each, built through
// the page tree and laid out as "#page_ready" does (SetAutoSize, Resize),
// against the same widget tree in plain Qt layouts with fixed heights.
// Prints both times and their ratio; the goal is a ratio of at most 1.5
// (an added line must not recompute every segment of the page).
#include "uQelAlignLayout.h"
#include "uQelHeap.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uBenchClock.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace {

constexpr int CCategories = 20;
constexpr int CSegments = 25;
constexpr int CLines = 10;
constexpr int CRuns = 7;

QString Line(int ASegment, int ALine)
{
    return QStringLiteral("Segment %1, line %2 of the text").arg(ASegment).arg(ALine);
}

// Builds and lays out the page; the seconds it took.
double PageSeconds()
{
    auto host = std::make_unique<QWidget>();
    host->resize(1200, 800);
    host->show();
    const double start = ThreadSeconds();
    TQelPage *page = TQelPage::Place(host.get(), host.get());
    TQelPagePrimaryDiv *div = page->PrimaryDivs()->Add();
    div->AutoSize = true;
    for (int c = 0; c < CCategories; ++c) {
        TQelPageCategory *cat = div->Categories()->Add();
        cat->AutoSize = true;
        cat->SetSize(1);
        cat->SetCaption(QStringLiteral("Category %1").arg(c));
        cat->SetOpened(true);
        for (int s = 0; s < CSegments; ++s) {
            TQelPageSegment *seg = cat->Segments()->Add();
            seg->SetSegmentType(stText);
            seg->SetHeader(QStringLiteral("Segment %1").arg(s));
            for (int l = 0; l < CLines; ++l)
                seg->AddLineUnchanged(Line(s, l));
        }
    }
    page->SetAutoSize();
    page->Resize();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const double seconds = ThreadSeconds() - start;
    if (div->Size() < CSegments * (CLines * 16 + 34 + 28))
        std::fprintf(stderr, "page division only %.0f high\n", div->Size());
    return seconds;
}

// The same widget tree in Qt's own layouts with fixed heights: per
// category a panel with a header (label and button) over a scroll area,
// per segment a panel with a header line (header panel 300 wide holding the
// label) over the memo.
double PlainSeconds()
{
    auto host = std::make_unique<QWidget>();
    host->resize(1200, 800);
    host->show();
    const double start = ThreadSeconds();
    auto *hostLayout = new QVBoxLayout(host.get());
    hostLayout->setContentsMargins(8, 8, 8, 8);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    hostLayout->addWidget(area);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    auto *div = new QWidget;
    auto *divLayout = new QHBoxLayout(div);
    contentLayout->addWidget(div);
    for (int c = 0; c < CCategories; ++c) {
        auto *cat = new QWidget;
        auto *catLayout = new QVBoxLayout(cat);
        auto *header = new QWidget;
        header->setFixedHeight(30);
        auto *headerLayout = new QHBoxLayout(header);
        headerLayout->addWidget(new QPushButton(QStringLiteral("+")));
        headerLayout->addWidget(new QLabel(QStringLiteral("Category %1").arg(c)));
        catLayout->addWidget(header);
        auto *catArea = new QScrollArea;
        catArea->setWidgetResizable(true);
        auto *segs = new QWidget;
        auto *segsLayout = new QVBoxLayout(segs);
        for (int s = 0; s < CSegments; ++s) {
            auto *seg = new QWidget;
            auto *segLayout = new QVBoxLayout(seg);
            auto *headerParent = new QWidget;
            headerParent->setFixedHeight(28);
            auto *headerParentLayout = new QHBoxLayout(headerParent);
            auto *headerPanel = new QWidget;
            headerPanel->setFixedWidth(300);
            auto *headerPanelLayout = new QHBoxLayout(headerPanel);
            headerPanelLayout->addWidget(new QLabel(QStringLiteral("Segment %1").arg(s)));
            headerParentLayout->addWidget(headerPanel);
            segLayout->addWidget(headerParent);
            auto *memo = new QPlainTextEdit;
            memo->setReadOnly(true);
            for (int l = 0; l < CLines; ++l)
                memo->appendPlainText(Line(s, l));
            memo->setFixedHeight(CLines * 16 + 34);
            segLayout->addWidget(memo);
            segsLayout->addWidget(seg);
        }
        catArea->setWidget(segs);
        catLayout->addWidget(catArea);
        divLayout->addWidget(cat);
    }
    area->setWidget(content);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return ThreadSeconds() - start;
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    double page = 1e9, plain = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        plain = std::min(plain, PlainSeconds());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page = std::min(page, PageSeconds());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("page build and layout (processor time): plain Qt layouts %.3f s   page engine "
                "%.3f s   ratio %.2f\n",
                plain, page, page / plain);
    return 0;
}
