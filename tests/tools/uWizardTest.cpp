// The fixture of the wizards' tests (see uWizardTest.h).
#include "uWizardTest.h"

#include "foQelCodeWizPage.h"
#include "uQelDataCache.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGridWidget.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>

namespace qeltest {

bool WizardTest::SetUpWizardPlatform()
{
    ScratchDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return false;
    StartPlatform(Generation::qg303, "adb_count=1\nadb_1=testdb\nadb_1a=Y\nadb_1n=second");
    return !HasFatalFailure();
}

void WizardTest::OpenWizardPage(const QString &ASql)
{
    QelRegisterGridBody();
    FCode = std::make_unique<TfrmQelCode>();
    FCode->show();
    FCode->resize(1400, 760);
    FCode->SetActivePage("SimpleGrid Wizard");
    // The handlers are called directly instead of clicking the buttons. Their order matters: the
    // statement is set, prepared, opened and only then configured.
    TfrmWizPage &page = *FCode->WizardPage();
    page.memWizSql->setPlainText(ASql);
    page.btnWizSqlPrepareClick();
    page.btnWizOpenClick();
    page.btnWizConfigClick();
}

void WizardTest::InsertLookupLists(const QString &ALookupLists, const QString &ASizes) const
{
    // Both parameters are pasted into SQL literals unescaped, so their quotes must come doubled.
    // The S2 value is itself a select: ''colours'' is stored as 'colours'.
    Exec({"insert into data_special values ('S1', 'system_lookup_lists', '" + ALookupLists + "')",
          "insert into data_special values ('S2', 'system_special_lists', "
          "'select ''colours'' as ckey, ''Colours'' as cvalue union all "
          "select ''sizes'', ''Sizes'' order by 1')",
          "insert into data_special values ('S3', 'sizes', '" + ASizes + "')"});
}

void WizardTest::SaveScreenshot(const QString &AName) const
{
    // Lets pending layout and paint events run, so that the picture shows the current state.
    QApplication::processEvents();
    const QString dir = QCoreApplication::applicationDirPath() + "/artifacts";
    // Saving a picture does not create folders; mkpath also succeeds when the folder is already
    // there.
    QDir().mkpath(dir);
    EXPECT_TRUE(FCode->grab().save(dir + "/" + AName));
}

// Keeps a reference to the caller's pointer, not the editor, so the editor may be made later, but
// the pointer itself must outlive this object.
TEditorCaches::TEditorCaches(std::unique_ptr<TfrmQelCode> &ACode) : FCode(ACode)
{
    QelCreateCaches();
}

TEditorCaches::~TEditorCaches()
{
    // The editor goes first because its preview columns hold lists of the caches; with no editor
    // this does nothing.
    FCode.reset();
    QelFreeCaches();
}

TRebuiltPage::TRebuiltPage(const QString &AFrmLine, const QString &ACode)
{
    FPanel.resize(800, 400);
    FInter = QelNewRootInterpreter(itClient, "RoundTrip",
                                   [&](TQelInterpreter &ARoot) { ARoot.SetParentPanel(&FPanel); });
    FInter->Execute("#rights  n=frm   r_user=w\r\n" + AFrmLine +
                        "\r\n#page   y=dashhor\r\n#prim  as=Y\r\n#cat  as=Y      c=Preview\r\n" +
                        ACode + "\r\n#page_ready\r\n",
                    false);
    // The cast gives null when the script made no page, and Grid() then returns null.
    auto *page = dynamic_cast<TQelPage *>(FInter->GetFrmComponent("page"));
    // Follows the first entry at each level: the division and category come from the #prim and
    // #cat lines above, the segment from ACode.
    IQelSegmentGrid *grid =
        page ? page->PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments()->Items(0)->Grid()
             : nullptr;
    FGrid = grid ? grid->SimpleGrid() : nullptr;
}

// Defined here because the header only declares TQelInterpreter, and deleting it needs the full
// type. The body runs before the members are destroyed, so the interpreter is gone while FPanel
// still exists.
TRebuiltPage::~TRebuiltPage()
{
    FGrid = nullptr;
    FInter.reset();
}

} // namespace qeltest
