// This file contains the fixture of the page export tests (see
// uPageExportTest.h).
#include "uPageExportTest.h"

#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelInterpreterModuleList.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"

#include <QCoreApplication>
#include <QUrl>

namespace qeltest {

// Records the filter before deciding anything, so a dialog that ends cancelled still appears in
// Dialogs. An open dialog or an empty queue cancels without consuming an answer. An empty name in
// the queue is consumed and cancels that one dialog, so a test can cancel the first save and
// answer the second.
IQelFileDialogService::TOutcome TPageExportServices::ChooseFile(bool ASave, const QString &AFilter,
                                                                const QString &, QString &AFileName)
{
    Dialogs << AFilter;
    if (!ASave || SaveAnswers.empty())
        return fdCancelled;
    AFileName = SaveAnswers.front();
    SaveAnswers.pop_front();
    return AFileName.isEmpty() ? fdCancelled : fdChosen;
}

// Answers true without starting anything, so the caller goes on as if the document had been
// opened.
bool TPageExportServices::Run(const TShellOpenPlan &APlan)
{
    Opened << QUrl(APlan.Url).toLocalFile();
    return true;
}

void PageExportTest::SetUp()
{
    TempDirTest::SetUp();
    // The services are registered before the root is created and removed after it is gone, so they
    // outlast the root on both sides.
    FDialogs.emplace(QelFileDialogServiceSlot, Services);
    FDesktop.emplace(QelDesktopServiceSlot, Services);
    FBoxes.emplace(QelMessageBoxServiceSlot, Services);
    FRights.emplace(QelUserRightsSlot, Services);
    QelRegisterGridBody();
    FPanel.resize(1200, 800);
    FPanel.show();
    FRoot = QelNewRootInterpreter(itClient, QStringLiteral("I1"), [this](TQelInterpreter &ARoot) {
        ARoot.SetParentPanel(&FPanel);
    });
    Log = std::make_unique<LogCapture>(*FRoot);
}

void PageExportTest::TearDown()
{
    Log.reset();
    FRoot.reset();
    // Objects released through deleteLater() wait for an event loop that a test does not run;
    // sending the events here destroys them while the services are still registered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The body factories are global: without this reset the grid body registered in SetUp would
    // carry over into the next test.
    QelSegmentBodies() = TQelSegmentBodyFactories();
    FRights.reset();
    FBoxes.reset();
    FDesktop.reset();
    FDialogs.reset();
}

QString PageExportTest::Run(const QStringList &ALines)
{
    try {
        FRoot->ExecuteCode(ALines);
    } catch (...) {
        return QelCurrentErrorMessage();
    }
    return QString();
}

TQelFrmModule &PageExportTest::Frm() const
{
    return static_cast<TQelFrmModule &>(*FRoot->GetModule(QStringLiteral("frm")));
}

TQelPage &PageExportTest::Page() const
{
    return *Frm().Page();
}

TQelPageSegment &PageExportTest::Segment(const QString &AName) const
{
    TQelPageSegment *segment = Page().PrimaryDivs()->FindSegmentByName(AName);
    if (!segment)
        throw EQelError(QStringLiteral("no segment ") + AName);
    return *segment;
}

TQelSimpleGrid &PageExportTest::Grid(const QString &AName) const
{
    return *Segment(AName).Grid()->SimpleGrid();
}

void PageExportTest::Fill(TQelSimpleGrid &AGrid, const QList<QStringList> &ARows)
{
    // The rows must exist before their cells are filled. Cells takes the column before the row:
    // {{"a","b"},{"c"}} writes (0,0), (1,0) and (0,1), and leaves the second row's other cells
    // alone.
    AGrid.SetRowCount(int(ARows.size()));
    for (int r = 0; r < ARows.size(); ++r)
        for (int c = 0; c < ARows.at(r).size(); ++c)
            AGrid.Cells(rtData, c, r)->SetPlainText(ARows.at(r).at(c));
}

} // namespace qeltest
