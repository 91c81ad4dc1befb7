// "#save" across a restart of the database server, on a PostgreSQL and a
// MariaDB server of the test's own (killed with SIGKILL and started again;
// the shared test servers are never touched): the save that finds the
// connection gone fails and keeps the edits, the next one opens the
// connection again ("I") and writes them; while the server is down each
// save tries once and fails.  A transaction that lost its
// connection is never continued on a new one: its statements fail until it
// ends, and nothing of it is written.
#include "uGridDataSupport.h"

#include "dmMain.h"
#include "uPrivateDbServer.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"

using namespace qeltest;

namespace {

class ReconnectSaves : public GridDataTest {
protected:
    void SetUp() override
    {
        QString why;
        FPrivate = PrivateDbServer::start(GetParam(), why);
        if (!FPrivate) {
            if (qEnvironmentVariable("CI") == "true")
                FAIL() << why.toStdString();
            GTEST_SKIP() << why.toStdString();
        }
        FEnvironment.emplace(GetParam(), FPrivate->admin());
        GridDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table item (item_id varchar(10) primary key, name varchar(40), "
              "usrchg varchar(36), datechg " +
                  Stamp() + ", progchg varchar(40))",
              "insert into item (item_id, name) values ('A', 'one')",
              "insert into item (item_id, name) values ('B', 'two')"});
    }
    void TearDown() override
    {
        GridDataTest::TearDown();
        FServer.reset(); // the scratch database, while its server runs
        FEnvironment.reset();
        FPrivate.reset();
    }
    TQelSgCell &Cell(int ACol, int ARow) const
    {
        TQelPageSegment &segment =
            *Frm().Page()->PrimaryDivs()->FindSegmentByName(QStringLiteral("items"));
        return *GridOf(segment).DataCells(ACol, ARow);
    }
    void Edit(int ACol, int ARow, const QString &AText)
    {
        Cell(ACol, ARow).SetTextChange(AText, false, false, false);
    }
    QString Names()
    {
        QStringList values;
        const auto dataset = Open("select name from item order by item_id");
        for (dataset->First(); !dataset->Eof(); dataset->Next())
            values << dataset->AsString(0);
        return values.join(u'|');
    }
    QStringList Logged(const QString &AType) const
    {
        QStringList texts;
        for (const QString &line : Log)
            if (line.startsWith(AType + u'\t'))
                texts << line.mid(AType.size() + 1);
        return texts;
    }

    std::unique_ptr<PrivateDbServer> FPrivate;
    std::optional<ServerEnvironment> FEnvironment;
};
QEL_ON_BACKENDS(ReconnectSaves, ::qeltest::Backend::Postgres, ::qeltest::Backend::MariaDb);

const QString CReconnected = QStringLiteral("Connection default reconnected");
const QString CRowWritten = QStringLiteral("#save: items: 1 row written");

TEST_P(ReconnectSaves, TheSaveAfterARestartReconnectsOnceAndNeverInsideATransaction)
{
    ASSERT_TRUE(
        Run({"#page", "#page_prim", "#page_cat c=Items", "#grd_seg n=items", "#grd_col f=item_id",
             "#grd_col f=name", "#sql select item_id, name from item order by item_id",
             "#grd_data q=sql t=item"}))
        << Error.toStdString();
    Edit(1, 0, "uno");
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();

    FPrivate->restart();
    Edit(1, 1, "dos");
    EXPECT_FALSE(Run({"#save"})) << "the save that finds the connection gone fails";
    EXPECT_TRUE(Cell(1, 1).HasChanged()) << "and keeps the edit";
    EXPECT_FALSE(Logged("I").contains(CReconnected));
    Log.clear();
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString() << Log.join('\n').toStdString();
    EXPECT_EQ(Logged("I"), (QStringList{CReconnected, CRowWritten}));
    EXPECT_FALSE(Cell(1, 1).HasChanged());
    EXPECT_EQ(Names(), "uno|dos");

    // The connection goes while a transaction is open.
    FDm->StartTransaction(QStringLiteral("default"));
    ASSERT_TRUE(Run({"#sql update item set name = 'first' where item_id = 'A'", "#sql_exec"}))
        << Error.toStdString();
    FPrivate->restart();
    Log.clear();
    EXPECT_FALSE(Run({"#sql update item set name = 'second' where item_id = 'B'", "#sql_exec"}));
    EXPECT_FALSE(Run({"#sql update item set name = 'third' where item_id = 'B'", "#sql_exec"}));
    EXPECT_TRUE(Error.contains(
        "Connection default was lost during a transaction: nothing of it was written"))
        << Error.toStdString();
    EXPECT_FALSE(Logged("I").contains(CReconnected)) << "never reopened inside the transaction";
    FDm->Rollback(QStringLiteral("default"));
    ASSERT_TRUE(Run({"#sql update item set name = 'after' where item_id = 'B'", "#sql_exec"}))
        << Error.toStdString();
    EXPECT_EQ(Logged("I"), QStringList{CReconnected});
    EXPECT_EQ(Names(), "uno|after");

    // A server that is down: every save tries to reopen once and fails,
    // until the server is back.
    FPrivate->kill();
    Edit(1, 0, "eins");
    EXPECT_FALSE(Run({"#save"}));
    EXPECT_FALSE(Run({"#save"}));
    EXPECT_FALSE(Run({"#save"}));
    EXPECT_TRUE(Cell(1, 0).HasChanged());
    FPrivate->restart();
    Log.clear();
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Logged("I"), (QStringList{CReconnected, CRowWritten}));
    EXPECT_EQ(Names(), "eins|after");
}

} // namespace
