// Tests of query binding (SqlAndParams) and row loops (EachRow) run as QSL
// text on SQLite, PostgreSQL and MariaDB, through a small module whose words
// call the two operations as the "db" module does.
#include "uScratchDbTest.h"
#include "uQelError.h"
#include "uQelInterpreterCustomModule.h"
#include "uQslTestSupport.h"

using namespace qeltest;

namespace {

// "#t_bind": SqlAndParams of FSql as the query "bindq" on "db".
// "#t_loop": a row loop over FSql: EachRow per row with "er", "ert", "nex".
// "#t_row": inserts the loop's current row into t_seen and fails for row 2.
class TBindTestModule : public TQelInterpreterCustomModule {
public:
    explicit TBindTestModule(TdataMain &ADm) : FDm(ADm)
    {
        static const TQelWordRow<TBindTestModule> words[] = {
            {"#t_bind", wkExact, "#t_bind [db=CONNECTION] [PARAM=VALUE ...]",
             [](TBindTestModule &AModule, int) {
                 AModule.SqlAndParams(AModule.FindParamString("db", ""), "bindq", AModule.FSql);
             }},
            {"#t_loop", wkExact, "#t_loop er=COMMAND [ert=Y|N] [nex=Y|N]",
             [](TBindTestModule &AModule, int) { AModule.Loop(); }},
            {"#t_row", wkExact, "#t_row", [](TBindTestModule &AModule, int) { AModule.Row(); }},
        };
        RegisterWords(words);
    }
    QString FSql;
    int FRow = 0;

private:
    void Loop()
    {
        FDm.QueryPrepare(FDm.DefaultCon(), "loopq", FSql);
        const TQelDatasetPtr ds = FDm.QueryOpen(FDm.DefaultCon(), "loopq");
        for (int r = 0; r < ds->RecordCount(); ++r) {
            FRow = ds->TextAt(r, 0).toInt();
            FExecInter->EachRow("default", FindParamString("er", ""), "#t_loop",
                                FindParamBoolean("ert", false), FindParamBoolean("nex", false));
        }
    }
    void Row()
    {
        TQelParamsPtr q =
            FDm.QueryPrepare(FDm.DefaultCon(), "rowq", "insert into t_seen (n) values (:n)");
        q->ParamAsInteger("n", FRow);
        FDm.QueryExecute(FDm.DefaultCon(), "rowq");
        if (FRow == 2)
            throw EQelError("row two refused");
    }
    TdataMain &FDm; // not owned
};

class Binding : public ScratchDbTest {
protected:
    void Start()
    {
        StartPlatform(Generation::qg303);
        auto module = std::make_unique<TBindTestModule>(*FDm);
        FModule = module.get();
        FQsl.Root->RegisterModule("aaa_test", std::move(module));
        Exec({"create table t_rows (n integer)", "insert into t_rows values (1)",
              "insert into t_rows values (2)", "insert into t_rows values (3)",
              "create table t_seen (n integer)"});
    }
    QString Open(const QString &AName)
    {
        const TQelDatasetPtr ds = FDm->QueryOpen(FDm->DefaultCon(), AName);
        QStringList cells;
        for (int i = 0; i < ds->FieldCount(); ++i)
            cells << (ds->IsNull(i) ? QString("<null>") : ds->AsString(i));
        return cells.join('|');
    }
    QString Seen()
    {
        FDm->QueryPrepare(FDm->DefaultCon(), "seen", "select n from t_seen order by n");
        const TQelDatasetPtr ds = FDm->QueryOpen(FDm->DefaultCon(), "seen");
        QStringList n;
        for (int r = 0; r < ds->RecordCount(); ++r)
            n << ds->TextAt(r, 0);
        return n.join(',');
    }
    QslRoot FQsl;
    TBindTestModule *FModule = nullptr; // owned by the root
};
QEL_ON_EVERY_BACKEND(Binding);

class BindingPostgres : public Binding {};
QEL_ON_BACKENDS(BindingPostgres, ::qeltest::Backend::Postgres);

TEST_P(Binding, ParametersComeFromTheLineByName)
{
    Start();
    FModule->FSql = "select :ka as a, :KB as b";
    ASSERT_EQ(FQsl.run("#setval n=0 z=hello\n#t_bind KA=1 kb=$VAL(0)"), "")
        << FQsl.Log->dump().toStdString();
    EXPECT_EQ(Open("bindq"), "1|hello");
    // A parameter the line lacks is the empty text, not NULL.
    ASSERT_EQ(FQsl.run("#t_bind KA=2 other=x"), "");
    EXPECT_EQ(Open("bindq"), "2|");
    FModule->FSql = "select coalesce(:kb, 'was null') as b";
    ASSERT_EQ(FQsl.run("#t_bind x=1"), "");
    EXPECT_EQ(Open("bindq"), "");
}

TEST_P(BindingPostgres, PostgresCastIsNoParameter)
{
    Start();
    FModule->FSql = "select '5'::integer + 1 as n, :ka::text as a";
    ASSERT_EQ(FQsl.run("#t_bind ka=x"), "");
    EXPECT_EQ(FDm->DefaultCon()->GetQuery("bindq")->Count(), 1);
    EXPECT_EQ(Open("bindq"), "6|x");
}

TEST_P(Binding, UnknownConnectionIsAnError)
{
    Start();
    FModule->FSql = "select :ka as a";
    EXPECT_NE(FQsl.run("#t_bind db=nowhere ka=1"), "");
}

TEST_P(Binding, NexTrueGoesOnAfterAFailingRow)
{
    Start();
    FModule->FSql = "select n from t_rows order by n";
    ASSERT_EQ(FQsl.run("#t_loop er=#t_row nex=Y"), "");
    EXPECT_EQ(FQsl.Log->texts("W"), QStringList{"#t_loop - exception raised: row two refused"});
    EXPECT_EQ(Seen(), "1,2,3"); // no row transactions: row 2's insert stays
}

TEST_P(Binding, NexFalseEndsTheCommand)
{
    Start();
    FModule->FSql = "select n from t_rows order by n";
    EXPECT_EQ(FQsl.run("#t_loop er=#t_row nex=N"),
              "Error: #t_loop - exception raised: row two refused");
    EXPECT_EQ(Seen(), "1,2");
}

// With a transaction per row the rows before the failing one stay, the
// failing row's changes go.
TEST_P(Binding, RowTransactionsKeepEarlierRows)
{
    Start();
    FModule->FSql = "select n from t_rows order by n";
    ASSERT_EQ(FQsl.run("#t_loop er=#t_row ert=Y nex=Y"), "");
    EXPECT_EQ(Seen(), "1,3");
    Exec({"delete from t_seen"});
    EXPECT_NE(FQsl.run("#t_loop er=#t_row ert=Y nex=N"), "");
    EXPECT_EQ(Seen(), "1");
    EXPECT_TRUE(FDm->CanTransaction("default"));
}

} // namespace
