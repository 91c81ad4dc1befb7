// Tests of the view store of pictures and maps on every database: views
// come back exactly, each user and each definition keeps its own row, a
// missing table makes the read raise and the write warn, and a failing
// insert leaves the row that was there.
#include "uScratchDbTest.h"

#include "uQelError.h"
#include "uQelFrmViewStore.h"
#include "uQelInterpreter.h"

using namespace qeltest;

namespace {

// Stores views in a scratch database and reads them back, on each backend the suite is
// instantiated for. Rows are written through the fixture's Save or by plain SQL, fetched with
// TQelFrmViewStore::Read and compared field by field. The fixture's interpreter hands its log
// lines to Log, so a test can tell a silent write from one that warned. Log is not emptied during
// a test, so its size counts every line since SetUp.
TQelStoredView ViewOf(double AOffset)
{
    TQelStoredView view;
    // Only the left edge carries the offset: ViewOf(0) has 0.1 there and ViewOf(3) has 3.1, so a
    // mix-up of rows shows in DestRect.Left alone.
    view.DestRect = {0.1 + AOffset, -12.25, 640.3, 480.7};
    // A third has no finite binary or decimal form, so a column or a text conversion that drops
    // digits fails the exact comparison.
    view.HorzVal = 1.0 / 3;
    view.HorzVP = 2.5;
    view.VertVal = 0.2;
    view.VertVP = 1.75;
    view.Stretch = 0.4;
    return view;
}

void ExpectSameView(const std::optional<TQelStoredView> &AActual, const TQelStoredView &AExpected)
{
    // The assertion leaves this helper only, not the calling test; it guards the dereferences
    // below.
    ASSERT_TRUE(AActual.has_value());
    // EXPECT_EQ compares doubles without a tolerance, unlike EXPECT_DOUBLE_EQ.
    EXPECT_EQ(AActual->DestRect.Left, AExpected.DestRect.Left);
    EXPECT_EQ(AActual->DestRect.Top, AExpected.DestRect.Top);
    EXPECT_EQ(AActual->DestRect.Right, AExpected.DestRect.Right);
    EXPECT_EQ(AActual->DestRect.Bottom, AExpected.DestRect.Bottom);
    EXPECT_EQ(AActual->HorzVal, AExpected.HorzVal);
    EXPECT_EQ(AActual->HorzVP, AExpected.HorzVP);
    EXPECT_EQ(AActual->VertVal, AExpected.VertVal);
    EXPECT_EQ(AActual->VertVP, AExpected.VertVP);
    EXPECT_EQ(AActual->Stretch, AExpected.Stretch);
}

class ViewStore : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // A skip in the base SetUp does not stop this override, so it has to return itself. FInter
        // then stays null, which the reset in TearDown accepts.
        if (IsSkipped())
            return;
        StartPlatform(Generation::qg303);
        FInter = std::make_unique<TQelInterpreter>(itClient);
        // Each entry is the type, a tab and the text, so a warning starts with "W" and a tab.
        FInter->OnLog = [this](TQelInterpreter *, const QString &AType, const QString &AText) {
            Log << AType + u'\t' + AText;
        };
    }
    void TearDown() override
    {
        // The interpreter goes before the base class takes down its part, and with it the handler
        // that captures this.
        FInter.reset();
        ScratchDbTest::TearDown();
    }
    // Passes the interpreter along, since the warnings of a failed write arrive through its log.
    // Read takes none and reports by its result or by raising.
    void Save(const QString &AUser, const QString &ADefinition, const TQelStoredView &AView)
    {
        TQelFrmViewStore::Save(AUser, ADefinition, AView, FInter.get());
    }
    std::unique_ptr<TQelInterpreter> FInter;
    QStringList Log;
};
QEL_ON_EVERY_BACKEND(ViewStore);

TEST_P(ViewStore, ViewsComeBackExactlyPerUserAndDefinition)
{
    // The quote and the backslash both need care in SQL text; the name must find its row again
    // unchanged.
    const QString quoted = QStringLiteral("it's a\\b");
    Save("U-ANNA", "front", ViewOf(0));
    Save("U-BERT", "front", ViewOf(1));
    Save("U-ANNA", quoted, ViewOf(2));
    ExpectSameView(TQelFrmViewStore::Read("U-ANNA", "front"), ViewOf(0));
    ExpectSameView(TQelFrmViewStore::Read("U-BERT", "front"), ViewOf(1));
    ExpectSameView(TQelFrmViewStore::Read("U-ANNA", quoted), ViewOf(2));
    // The name with a doubled quote is another definition. A view here would mean that the escaped
    // form had been stored or matched.
    EXPECT_FALSE(TQelFrmViewStore::Read("U-ANNA", "it''s a\\b").has_value());

    // Saving again replaces the user's row only.
    Save("U-ANNA", "front", ViewOf(3));
    ExpectSameView(TQelFrmViewStore::Read("U-ANNA", "front"), ViewOf(3));
    ExpectSameView(TQelFrmViewStore::Read("U-BERT", "front"), ViewOf(1));
    EXPECT_TRUE(Log.isEmpty()) << Log.join('\n').toStdString();
}

TEST_P(ViewStore, UnusableRowsGiveNoView)
{
    // Stretch 0, a viewport of 0, a NULL value; an integer stretch of an
    // old row still reads.
    Exec({"insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, "
          "ahorzval, ahorzvp, avertval, avertvp, stretch) values "
          "('U-ANNA', 'flat', 0, 0, 1, 1, 0, 1, 0, 1, 0)",
          "insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, "
          "ahorzval, ahorzvp, avertval, avertvp, stretch) values "
          "('U-ANNA', 'novp', 0, 0, 1, 1, 0, 0, 0, 1, 1)",
          "insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, "
          "ahorzval, ahorzvp, avertval, avertvp, stretch) values "
          "('U-ANNA', 'null', 0, 0, 1, null, 0, 1, 0, 1, 1)",
          "insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, "
          "ahorzval, ahorzvp, avertval, avertvp, stretch) values "
          "('U-ANNA', 'old', 0, 0, 8, 6, 0, 4, 0, 3, 2)"});
    // Each of these rows has a single unusable value: stretch in 'flat', ahorzvp in 'novp',
    // cbottom in 'null'. Zeros in ahorzval and avertval are fine, as the row 'old' shows.
    for (const char *definition : {"flat", "novp", "null"}) {
        SCOPED_TRACE(definition);
        EXPECT_FALSE(TQelFrmViewStore::Read("U-ANNA", definition).has_value());
    }
    const std::optional<TQelStoredView> old = TQelFrmViewStore::Read("U-ANNA", "old");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->Stretch, 2);
}

TEST_P(ViewStore, WithoutTheTableTheReadRaisesAndTheWriteWarns)
{
    Exec({"drop table sys_map_rect"});
    EXPECT_THROW(TQelFrmViewStore::Read("U-ANNA", "front"), EQelError);
    EXPECT_NO_THROW(Save("U-ANNA", "front", ViewOf(0)));
    // A single line also shows that the raising read logged nothing.
    ASSERT_EQ(Log.size(), 1);
    EXPECT_TRUE(Log[0].startsWith("W\tSaveMapRect: ")) << Log[0].toStdString();
    // A transaction left open here would take in whatever runs next on the default connection.
    EXPECT_FALSE(FDm->DefaultCon()->InTransaction());
}

TEST_P(ViewStore, AFailingInsertKeepsTheOldRow)
{
    // The check refuses a stretch of 100 or more: the delete runs, the
    // insert fails and both are rolled back.
    const QString d = FBackend == Backend::Postgres ? "double precision" : "double";
    Exec({"drop table sys_map_rect",
          QString("create table sys_map_rect (user_user_id varchar(36), cdefinition "
                  "varchar(255), cleft %1, ctop %1, cright %1, cbottom %1, ahorzval %1, "
                  "ahorzvp %1, avertval %1, avertvp %1, stretch %1 check (stretch < 100))")
              .arg(d)});
    Save("U-ANNA", "front", ViewOf(0));
    TQelStoredView tooLarge = ViewOf(5);
    tooLarge.Stretch = 1000;
    // The left edge of this view is 5.1 and that of the stored one 0.1, which tells at the end
    // which row survived.
    Save("U-ANNA", "front", tooLarge);
    ASSERT_EQ(Log.size(), 1);
    EXPECT_TRUE(Log[0].startsWith("W\tSaveMapRect: ")) << Log[0].toStdString();
    // On Postgres a failed statement blocks the transaction until it is rolled back, so the read
    // below depends on this.
    EXPECT_FALSE(FDm->DefaultCon()->InTransaction());
    const std::optional<TQelStoredView> kept = TQelFrmViewStore::Read("U-ANNA", "front");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->DestRect.Left, 0.1);
}

TEST_P(ViewStore, InsideAnOpenTransactionTheWriteJoinsIt)
{
    FDm->DefaultCon()->StartTransaction();
    Save("U-ANNA", "front", ViewOf(0));
    // Save must leave the caller's transaction open. Had it committed by itself, the rollback
    // below would come too late and the read would find the row.
    EXPECT_TRUE(FDm->DefaultCon()->InTransaction());
    FDm->DefaultCon()->Rollback();
    EXPECT_FALSE(TQelFrmViewStore::Read("U-ANNA", "front").has_value());
}

TEST_P(ViewStore, WithTheConnectionClosedNothingIsWritten)
{
    FDm->DefaultCon()->Disconnect();
    // Unlike a missing table, a closed connection is no reason for a warning.
    EXPECT_NO_THROW(Save("U-ANNA", "front", ViewOf(0)));
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_FALSE(TQelFrmViewStore::Read("U-ANNA", "front").has_value());
}

} // namespace
