// This file contains the grid data tests' fixture (see uGridDataSupport.h).
#include "uGridDataSupport.h"

#include "uQelDataCache.h"
#include "uQelDataServices.h"
#include "uQelInterpreterModuleList.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelPerformanceLog.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGridWidget.h"

#include <QCoreApplication>

namespace qeltest {

// Builds the surroundings the grid tests run in: a data module on the scratch database, the
// caches, the user's rights, the grid body and a shown panel with a root interpreter on it. SetUp
// ends with NewRoot, which a test may call again for a fresh interpreter; Run feeds lines to the
// current one and leaves a failure's text in Error. TearDown takes the process-wide parts down
// again, the interpreter going before the panel it was given. CountStatements and StatementCount
// work as a pair over the shared performance log.
void GridDataTest::SetUp()
{
    ScratchDbTest::SetUp();
    // A return inside the base's SetUp ends only that method, so its outcome has to be asked for
    // here before the database is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    QelShellServices().SetLoginValues(1, "anna", QString());
    FDm = NewDataMain(WriteIni("[DB]\ndb_1=testdb\n" + SectionText("testdb")));
    FDm->InitWithoutLogin();
    QelCreateCaches();
    // An administrator: the page definition lines are not held back by rights.
    FRights.Admin = true;
    FRightsRegistration.emplace(QelUserRightsSlot, FRights);
    QelRegisterGridBody();
    FPanel = std::make_unique<QWidget>();
    FPanel->resize(1200, 800);
    FPanel->show();
    NewRoot();
}

void GridDataTest::NewRoot()
{
    FRoot = QelNewRootInterpreter(itClient, QStringLiteral("I1"), [this](TQelInterpreter &ARoot) {
        ARoot.OnLog = [this](TQelInterpreter *, const QString &AType, const QString &AText) {
            // Type and text are joined by a tab, so a test compares one string, such as
            // "I\t[A,B]".
            Log << AType + u'\t' + AText;
        };
        ARoot.SetParentPanel(FPanel.get());
    });
    ASSERT_TRUE(Run({"#frm y=page"})) << Error.toStdString();
}

void GridDataTest::TearDown()
{
    FRoot.reset();
    FPanel.reset();
    // Deferred deletions normally wait for an event loop; sending them here carries them out
    // before the factories and caches go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QelSegmentBodies() = TQelSegmentBodyFactories();
    FRightsRegistration.reset();
    QelFreeCaches();
    // The flag is process-wide and would otherwise leave the log on for the next test.
    PerformanceLogActive = false;
    ScratchDbTest::TearDown();
}

bool GridDataTest::Run(const QStringList &ALines)
{
    return RunLines(*FRoot, ALines, Error);
}

TQelFrmModule &GridDataTest::Frm() const
{
    return FrmOf(*FRoot);
}

TQelPageSegment &GridDataTest::AddGridSegment()
{
    TQelPage &page = *Frm().Page();
    TQelPageCategory *category = page.PrimaryDivs()->Add()->Categories()->Add();
    TQelPageSegment *segment = category->Segments()->Add();
    segment->SetSegmentType(stGrid);
    return *segment;
}

TQelSimpleGrid &GridDataTest::GridOf(TQelPageSegment &ASegment)
{
    return *ASegment.Grid()->SimpleGrid();
}

TQelSgColumn &GridDataTest::DataColumn(TQelSimpleGrid &AGrid, const QString &AField,
                                       TQelPageCellType AType)
{
    TQelSgColumn *column = AGrid.Columns().Add();
    column->SetCellFieldName(AField);
    column->CellDataQuelle = dqSQL;
    column->XGridIndex = -1;
    column->XXGridIndex = -1;
    column->SetCellType(AType);
    return *column;
}

std::shared_ptr<TQelDataset> GridDataTest::Open(const QString &ASql)
{
    FDm->QueryPrepare(QStringLiteral("default"), QStringLiteral("test~fill"), ASql);
    return FDm->QueryOpen(QStringLiteral("default"), QStringLiteral("test~fill"));
}

QString GridDataTest::Text(TQelSimpleGrid &AGrid, int ACol, int ARow)
{
    return AGrid.Cells(rtData, ACol, ARow)->Text();
}

QString GridDataTest::Stamp() const
{
    return GetParam() == Backend::MariaDb ? QStringLiteral("datetime")
                                          : QStringLiteral("timestamp");
}

void GridDataTest::CountStatements()
{
    PerformanceLogActive = true;
    // The log is not cleared, only its present length is kept: with 40 lines in it, counting
    // starts at index 40.
    FPerformanceLogStart = int(PerformanceLogList().size());
}

int GridDataTest::StatementCount() const
{
    int count = 0;
    const QStringList &lines = PerformanceLogList();
    for (int i = FPerformanceLogStart; i < lines.size(); ++i)
        if (lines.at(i).contains(QLatin1String("QueryOpen: ")))
            ++count;
    return count;
}

} // namespace qeltest
