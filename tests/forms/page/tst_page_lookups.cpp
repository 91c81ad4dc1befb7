// Tests of the page definition lines that read the database: the lookup
// sources of column lines (statements of SQL buffers by schema generation,
// cached lookups and specials, text lists, live lookups), data memos from
// data_memo, and the header and footer cells a record set fills.
#include "uFormsTestSupport.h"
#include "uPlatformTables.h"
#include "uScratchDbTest.h"

#include "uQelDataCache.h"
#include "uQelError.h"
#include "uQelFrmColumnCommands.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGridWidget.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWidget>

using namespace qeltest;

namespace {

// The data module on the platform tables with the caches, and a root on a
// shown panel; the user "anna" gets write rights through her group "dev".
class PageLookups : public ScratchDbTest {
protected:
    // The base comes first, then the caches and the grid body, so both are ready before Start
    // opens the data module. TearDown undoes the steps in the opposite order.
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        QelCreateCaches();
        QelRegisterGridBody();
        FPanel = std::make_unique<QWidget>();
        FPanel->resize(1000, 700);
        FPanel->show();
    }
    void TearDown() override
    {
        // The root goes before the panel, because Start gave it the panel as a raw pointer and it
        // must not outlive it.
        FRoot.reset();
        FPanel.reset();
        // Objects released with deleteLater wait for an event loop, and these tests run none.
        // Sending the deferred deletes here destroys them while the caches still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QelFreeCaches();
        ScratchDbTest::TearDown();
    }
    // Has to run before Define, Run or any of the accessors, since FRoot is null until then. The
    // handler turns a log entry into type, tab and text, which is the form the tests search for,
    // as in "I\t[]".
    void Start(Generation AGen)
    {
        StartPlatform(AGen);
        FRoot = QelNewRootInterpreter(itClient, "I1", [this](TQelInterpreter &ARoot) {
            ARoot.OnLog = [this](TQelInterpreter *, const QString &AType, const QString &AText) {
                Log << AType + u'\t' + AText;
            };
            ARoot.SetParentPanel(FPanel.get());
        });
    }
    // The lines after a page with one grid segment; false when an error
    // ended them (Error holds it).
    bool Define(const QStringList &ALines)
    {
        // The grid is segment 0, so column lines in ALines belong to it and segments they add
        // start at index 1, as the memo test relies on.
        return Run(QStringList{"#rights n=frm r_dev=w", "#frm y=page", "#page", "#page_prim",
                               "#page_cat", "#grd_seg hrc=1 frc=1"} +
                   ALines);
    }
    bool Run(const QStringList &ALines) { return RunLines(*FRoot, ALines, Error); }
    // The cast is unchecked and the result is dereferenced at once, so the "#frm" line must have
    // run before.
    TQelFrmModule &Frm() const { return static_cast<TQelFrmModule &>(*FRoot->GetModule("frm")); }
    TQelPageSegment *Segment(int AIndex) const
    {
        return Frm().Page()->PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments()->Items(
            AIndex);
    }
    TQelSimpleGrid &Grid() const { return *Segment(0)->Grid()->SimpleGrid(); }
    // Returns null for a column without a lookup list, so a test can tell "no list" from an empty
    // one.
    TQelComboHelper *Lookup(int AColumn) const
    {
        return Grid().Columns().Items(AColumn)->CellLookupHelper;
    }
    // The keys come in index order, so they can be compared side by side with Captions().
    static QStringList Keys(const TQelComboHelper &AHelper)
    {
        QStringList keys;
        for (int i = 0; i < AHelper.Count(); ++i)
            keys << AHelper.GetGuidFromIndex(i);
        return keys;
    }
    // "ld=sql2" on a generation: captions with functions are replaced once,
    // in the restricted mode.
    void CheckSqlLookup(Generation AGen, const char *AKey, const char *AValue)
    {
        // The two generations are tried with different column names, key and value or ckey and
        // cvalue. The table and the select are therefore built from the arguments, and pos fixes
        // the order of the entries.
        Start(AGen);
        Exec({QStringLiteral("create table answers (%1 varchar(10), %2 varchar(40), pos int)")
                  .arg(AKey, AValue),
              "insert into answers values ('J', '$T(Yes)', 1)",
              "insert into answers values ('N', 'No', 2)",
              "insert into answers values ('S', '$SQL(select 1)', 3)"});
        // "#sql2" puts the statement into buffer 2 and "ld=sql2" reads it from there. The closing
        // "#logi" prints what is left of the buffer between brackets, so "[]" means empty.
        ASSERT_TRUE(Define(
            {QStringLiteral("#sql2 select %1, %2 from answers order by pos").arg(AKey, AValue),
             "#grd_col f=answer y=lookup ld=sql2", "#logi [$SQLTEXT(2)]"}))
            << Error.toStdString();
        const TQelComboHelper *helper = Lookup(0);
        ASSERT_NE(helper, nullptr);
        // $T(Yes) became Yes, while $SQL(select 1) stays as plain text: a caption read from the
        // database may not run a statement.
        EXPECT_EQ(helper->Captions(), (QStringList{"Yes", "No", "$SQL(select 1)"}));
        EXPECT_EQ(Keys(*helper), (QStringList{"J", "N", "S"}));
        EXPECT_FALSE(helper->FirstLeer());
        EXPECT_EQ(Frm().GridObjectCount(), 1);
        EXPECT_TRUE(Log.contains("I\t[]")) << "the buffer is taken and cleared";
        // One caption of the three holds $SQL, so one warning is expected; a second one would mean
        // the captions were replaced twice.
        EXPECT_EQ(Log.filter(QRegularExpression("^W\t.*\\$SQL")).size(), 1)
            << Log.join(u'\n').toStdString();
        // From here on helper points to a freed list and must not be used.
        ASSERT_TRUE(Run({"#page"}));
        EXPECT_EQ(Frm().GridObjectCount(), 0) << "the next page frees it";
    }

    std::unique_ptr<QWidget> FPanel;
    std::unique_ptr<TQelInterpreter> FRoot;
    QStringList Log;
    QString Error;
};
QEL_ON_BACKENDS(PageLookups, Backend::Sqlite);

TEST_P(PageLookups, SqlBufferOnGeneration301)
{
    CheckSqlLookup(Generation::qg301, "key", "value");
}

TEST_P(PageLookups, SqlBufferOnGeneration303)
{
    CheckSqlLookup(Generation::qg303, "ckey", "cvalue");
}

TEST_P(PageLookups, CachedTextAndLiveLookups)
{
    Start(Generation::qg303);
    Exec(platformLookupSql(Generation::qg303, "land", {"de=Deutschland", "at=Österreich"}));
    // The special is a stored statement found by its name. The test checks that the column gets
    // the cache's list for it, not which entries the list has.
    Exec({"insert into data_special values ('S1', 'colours', 'select ckey, cvalue from "
          "data_list_item order by csort')"});
    // Functions in "ld" are replaced before the source is looked up: $LOW(LAND) gives "land", and
    // "TVL $LEN(abc)" gives "TVL 3", which names the two lines of text buffer 3.
    ASSERT_TRUE(Define({"#text3 r=red", "#text3 g=green", "#grd_col f=land y=lookup ld=$LOW(LAND)",
                        "#grd_col f=colour y=lookupstatus ls=colours",
                        "#grd_col f=tl y=lookuptext ld=\"TVL $LEN(abc)\"",
                        "#grd_col f=live y=lookuplive llc=\"#fill $VAL(0)\"",
                        "#grd_col f=none y=lookup", "#grd_col f=text ld=land"}))
        << Error.toStdString();
    // Compares pointers, not contents: the column shares the cache's own list, so the page must
    // not free it.
    EXPECT_EQ(Lookup(0), DataCache->GetLookup("land"));
    EXPECT_EQ(Lookup(0)->Captions(), (QStringList{"Deutschland", "Österreich"}));
    EXPECT_EQ(Lookup(1), DataCache->GetSpecial("colours"));
    EXPECT_EQ(Keys(*Lookup(2)), (QStringList{"r", "g"}));
    EXPECT_EQ(Lookup(2)->Captions(), (QStringList{"red", "green"}));
    EXPECT_EQ(Lookup(3)->Count(), 0);
    // Unlike the functions in "ld", $VAL(0) is still unreplaced here, because the live command is
    // kept as written.
    EXPECT_EQ(Lookup(3)->Command, "#fill $VAL(0)");
    EXPECT_EQ(Lookup(4), nullptr);
    EXPECT_EQ(Lookup(5), nullptr) << "only the lookup types get a list";
    // The two are the text list of column 2 and the live list of column 3.
    EXPECT_EQ(Frm().GridObjectCount(), 2) << "the cached lists are not the page's";
}

TEST_P(PageLookups, DataMemoFromTheTable)
{
    Start(Generation::qg303);
    Exec({"insert into data_memo (data_memo_id, item, ref, ctext) values "
          "('M-1', 'customer', '42', 'first line\nsecond line')"});
    // $LEN(abcd)$LEN(ab) gives "4" and "2", so the key is "42" and finds the row, while 43 finds
    // none. Both memos drop their "z" text; the one with "q=none" reads no table and keeps it.
    ASSERT_TRUE(Define({"#memo_seg i=customer k=$LEN(abcd)$LEN(ab) z=dropped",
                        "#memo_seg i=customer k=43 z=dropped", "#memo_seg z=kept q=none"}))
        << Error.toStdString();
    TQelPageSegment &found = *Segment(1);
    EXPECT_EQ(found.DataQuelle, dqData);
    EXPECT_EQ(found.Lines(), (QStringList{"first line", "second line"}));
    EXPECT_EQ(found.DataKeyValue, "M-1");
    EXPECT_EQ(found.DataItem, "customer");
    EXPECT_EQ(found.DataRef, "42");
    EXPECT_EQ(found.GetQelConName(0), "default");
    // Loading the text must not count as an edit, or the next save would write the memo back.
    EXPECT_FALSE(found.HasChanged());
    TQelPageSegment &missing = *Segment(2);
    // A memo without a row holds one empty line, not an empty list, and has no key.
    EXPECT_EQ(missing.Lines(), QStringList{""});
    EXPECT_EQ(missing.DataKeyValue, "");
    EXPECT_EQ(Segment(3)->Lines(), QStringList{"kept"});
}

// The cross grids' branch: header and footer texts take a record's fields.
TEST_P(PageLookups, HeaderAndFooterCellsFromARecord)
{
    Start(Generation::qg303);
    // Builds the page with a grid that has no columns yet, so the column defined below is column
    // 0.
    ASSERT_TRUE(Define({}));
    TdataMain &dm = *FDm;
    dm.QueryPrepare(dm.DefaultCon(), "cross",
                    "select 'Mon' as day, 'first day' as tip, '7' as total");
    const TQelDatasetPtr record = dm.QueryOpen(dm.DefaultCon(), "cross");
    ASSERT_TRUE(record);
    // The field is found whatever its case: f1=DAY reads "day", and c1 and f1 join to "Day:Mon".
    // The last two arguments are the positions that the column hands back as XGridIndex and
    // XXGridIndex.
    TQelSgColumn *column = TQelFrmColumnCommands::DefineColumn(
        Frm(), "f=a c1=Day: f1=DAY h1=tip fc1=Sum: ff1=total fh1=nofield", record.get(), 2, 3);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->XGridIndex, 2);
    EXPECT_EQ(column->XXGridIndex, 3);
    const TQelSgCell &header = *Grid().Cells(rtHeader, 0, 0);
    EXPECT_EQ(header.Text(), "Day:Mon");
    EXPECT_EQ(header.Hint(), "first day");
    const TQelSgCell &footer = *Grid().Cells(rtFooter, 0, 0);
    EXPECT_EQ(footer.Text(), "Sum:7");
    // The command keeps the bare caption "Sum:", without the field's value 7.
    EXPECT_EQ(footer.Command(), "Sum:");
    // A hint that names no field is taken as literal text, whereas a name in "f1" that is no field
    // raises the error checked below.
    EXPECT_EQ(footer.Hint(), "nofield");
    try {
        TQelFrmColumnCommands::DefineColumn(Frm(), "f=b f1=nosuch", record.get(), 0, 0);
        ADD_FAILURE() << "no error";
    } catch (...) {
        EXPECT_EQ(QelCurrentErrorMessage(), "Field 'nosuch' not found");
    }
}

} // namespace
