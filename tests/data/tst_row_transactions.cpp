// QSL row loops of the "var" module against the data module: with "ert"
// each run of the row command is a transaction of its own, so the rows of
// the runs before a failing one stay while the failing run's row goes;
// "nex" makes the failure a warning and the loop goes on.  The settings
// files reach "$INI" through the data module.
#include "dmMain.h"
#include "uScratchDbTest.h"
#include "uQslTestSupport.h"
#include "uTestShell.h"

using namespace qeldatatest;
using namespace qeltest;

namespace {

// "#tx_insert v=<value>": inserts the value into the table tx through the
// data module, on the connection "db" (default "default").
class TInsertModule : public TQelInterpreterCustomModule {
public:
    TInsertModule()
    {
        static const TQelWordRow<TInsertModule> words[] = {
            {"#tx_insert", wkExact, "#tx_insert v=VALUE [db=CONNECTION]",
             [](TInsertModule &AModule, int) { AModule.Insert(); }},
        };
        RegisterWords(words);
    }

private:
    void Insert()
    {
        const QString con =
            FindParamStringReplaced(QStringLiteral("db"), QStringLiteral("default"));
        SqlAndParams(con, QStringLiteral("txi"), QStringLiteral("insert into tx (v) values (:v)"));
        dataMain->QueryExecute(con, QStringLiteral("txi"));
    }
};

class RowTransactions : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateUserAnna();
        Exec({"create table tx (v varchar(20))"});
        const QString ini = WriteIni("[DB]\ndb_1=testdb\n" + SectionText("testdb", "QG=303"));
        FDm = NewDataMain(ini);
        ASSERT_TRUE(FDm->Init());
        FQsl.Root->RegisterModule(QStringLiteral("tx"), std::make_unique<TInsertModule>());
        // The row command: insert the number, fail at 2 after the insert.
        ASSERT_EQ(FQsl.run("#cmd2 #tx_insert v=$VAR(i)\n#cmd2 ~ $VAR(i) = 2\n"
                           "#cmd2 #text $VAR(2)\n#cmd2 ~~"),
                  "");
    }
    QString Values()
    {
        FDm->QueryPrepare("default", "txs", "select v from tx order by v");
        QStringList values;
        for (TQelDatasetPtr ds = FDm->QueryOpen("default", "txs"); !ds->Eof(); ds->Next())
            values << ds->AsString(0);
        return values.join(u',');
    }
    TTestShell FShell;
    qeltest::QslRoot FQsl;
};
QEL_ON_EVERY_BACKEND(RowTransactions);

} // namespace

TEST_P(RowTransactions, RunsBeforeAFailingRunStay)
{
    EXPECT_EQ(FQsl.run("#loop lf=1 lt=3 n=i ert=Y er=2"),
              "Error: #loop - exception raised: Error: $VAR(name) - name is numeric");
    EXPECT_EQ(Values(), "1");
}

TEST_P(RowTransactions, NexGoesOnAfterTheFailingRun)
{
    EXPECT_EQ(FQsl.run("#cmd3 #setvar n=i z=$INC($VAR(idx))\n#cmd3 #exec cmd=2\n"
                       "#text_clear a\n#text b\n#text c\n"
                       "#text_loop n=idx ert=Y nex=Y db=DEFAULT er=3"),
              "");
    EXPECT_EQ(Values(), "1,3");
    EXPECT_EQ(FQsl.Log->texts("W").size(), 1);
}

TEST_P(RowTransactions, SettingsFilesOfTheDataModule)
{
    FDm->UserIni()->WriteString("Language", "Language", "en");
    EXPECT_EQ(FQsl.run("#ini_val n=usr sec=s i=k z=v\n"
                       "#logi <$INI(usr,Language,Language)|$INI(usr,k,s)|$INI(root,db_1,DB)>"),
              "");
    EXPECT_EQ(FQsl.Log->texts("I").last(), "<en|v|testdb>");
}
