// QSL text run by a real interpreter against the data module: the module
// readers bind named queries through the data module (SqlAndParams), and
// the service interpreter "dmMain" replaces functions in SQL texts.
#include "dmMain.h"
#include "uScratchDbTest.h"
#include "uQslTestSupport.h"
#include "uTestShell.h"

using namespace qeldatatest;
using namespace qeltest;

namespace {

// "#tq_open s=<sql>": prepares the named query "tq" with the line's
// parameters, opens it through the data module and records its first row.
class TTqModule : public TQelInterpreterCustomModule {
public:
    TTqModule()
    {
        static const TQelWordRow<TTqModule> words[] = {
            {"#tq_open", wkExact, "#tq_open s=SQL [db=CONNECTION]",
             [](TTqModule &AModule, int) { AModule.Open(); }},
        };
        RegisterWords(words);
    }
    QStringList Rows;

private:
    void Open()
    {
        SqlAndParams(FindParamString(QStringLiteral("db"), QString()), QStringLiteral("tq"),
                     FindParamString(QStringLiteral("s"), QString()));
        const TQelDatasetPtr ds = dataMain->QueryOpen(QString(), QStringLiteral("tq"));
        QStringList cells;
        for (int i = 0; i < ds->FieldCount(); ++i)
            cells << (ds->IsNull(i) ? QStringLiteral("NULL") : ds->AsString(i));
        Rows << cells.join(u'|');
    }
};

class QslQueries : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateUserAnna();
        const QString ini = WriteIni("[DB]\ndb_1=testdb\n" + SectionText("testdb", "QG=303"));
        FDm = NewDataMain(ini);
        ASSERT_TRUE(FDm->Init());
        auto module = std::make_unique<TTqModule>();
        FModule = module.get();
        FQsl.Root->RegisterModule(QStringLiteral("tq"), std::move(module));
    }
    TTestShell FShell;
    qeltest::QslRoot FQsl;
    TTqModule *FModule = nullptr; // not owned
};
QEL_ON_EVERY_BACKEND(QslQueries);

TEST_P(QslQueries, LineParametersBindTheQueryAsText)
{
    EXPECT_EQ(FQsl.run("#tq_open s=\"select :ka as a, :KB as b\" KA=1 kb=$INTER()\n"
                       "#tq_open s=\"select :ka as a, :KB as b\" ka=2"),
              "");
    EXPECT_EQ(FModule->Rows, QStringList({"1|I1", "2|"}));
}

TEST_P(QslQueries, LoginNameFromALineReachesTheQueryUnchanged)
{
    EXPECT_EQ(FQsl.run("#tq_open s=\"select count(*) as n from user_user where login = :lo\" "
                       "lo=\"x' or '1'='1\""),
              "");
    EXPECT_EQ(FModule->Rows, QStringList({"0"}));
}

TEST_P(QslQueries, ServiceInterpreterReplacesFunctionsInSql)
{
    ASSERT_NE(FDm->Inter(), nullptr);
    EXPECT_EQ(FDm->Inter()->Name(), "dmMain");
    EXPECT_EQ(FDm->ReplaceSqlFunction("select '$INTER()' as who"), "select 'dmMain' as who");
}

} // namespace
