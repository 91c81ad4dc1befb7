// "#qm_ks_calc" and "#qm_verleg_calc": the computation of one case
// assignment and of one relocation as tables of events, then both words
// end to end on every database with the operator's tables in tessmar
// (attached on SQLite, a schema on PostgreSQL, a database on MariaDB):
// rows written, rows left alone with their datechg, NULL dates, the
// cut-offs (a case changed 8 days ago, a case dated before 12.04.2021).
//
// The tessmar tables of MariaDB belong to the whole server: every test
// keys its rows by a token of its own and reads back only those.  A run
// may also compute another test's rows; it writes what that test's own
// run would write.
#include "uQelQmKsCalc.h"
#include "uQelQmVerlegCalc.h"
#include "uQmDbTest.h"

#include <QDateTime>
#include <QRandomGenerator>

using namespace qeltest;
using namespace qmtest;

namespace {

// --- One assignment ---------------------------------------------------------------------

struct TEvent {
    // The events of a case may be listed in another order than their times: they are stored sorted
    // by second.
    const char *Time; // "hh:mm:ss" of one day
    int Status;       // of a case-history group; -1: an assignment-history row
    const char *Az;   // "own" is the assignment's, anything else another's
    int User = 0;     // of an assignment-history row
};

// Entries is compared with FCalcCntIbn, Net with FCalcMinNetto, Gross with FCalcMinBrutto and
// Handlers with FCalcCntBea. This is not the column order of ks_vorgang_az, which the Az helper
// below follows.
struct TAzCase {
    const char *Name;
    std::vector<TEvent> Events;
    int Entries, Net, Gross, Handlers;
};

// Seconds of a time on 4 March 2024. With one fixed day, the difference of two results is the
// length of a stretch in seconds.
qint64 At(const char *ATime)
{
    const QTime time = QTime::fromString(QLatin1String(ATime), QStringLiteral("HH:mm:ss"));
    return QelQmKsSeconds(2024, 3, 4, time.hour(), time.minute(), time.second());
}

// Builds the input of CalcAz the way a load from the two history tables would: case rows and
// assignment rows go in through different methods, in list order, and may meet on one second.
TQmKsCalcAz Assignment(const std::vector<TEvent> &AEvents)
{
    TQmKsCalcAz az;
    az.FAz = QStringLiteral("own");
    for (const TEvent &e : AEvents) {
        // A case event carries no user, so the User of such an entry is dropped; an assignment row
        // carries no status.
        if (e.Status < 0)
            az.AddAzEvent(At(e.Time), e.User, QLatin1String(e.Az));
        else
            az.AddCaseEvent(At(e.Time), e.Status, QLatin1String(e.Az));
    }
    return az;
}

TEST(QmKsCalcAz, FiguresOfOneAssignment)
{
    // In these cases the net sums the stretches in status 11, rounded one by one, while the gross
    // runs from the first own 11 to the last exit. The first case has 150 s and 90 s, so 2 + 2 = 4
    // net, and 10:00:00 to 10:11:30 is 690 s, 11.5 minutes, so 12 gross.
    const std::vector<TAzCase> cases{
        {"two stretches: 150 s and 90 s round to 2 each, 690 s to 12",
         {{"10:00:00", 11, "own"},
          {"10:02:30", 12, "own"},
          {"10:10:00", 11, "own"},
          {"10:11:30", 20, "own"}},
         2,
         4,
         12,
         0},
        {"any other status ends a stretch; 5 is no exit",
         {{"10:00:00", 11, "own"}, {"10:10:00", 5, "own"}},
         1,
         10,
         0,
         0},
        {"another assignment's 15 after an own event ends the stretch and exits",
         {{"10:00:00", 11, "own"}, {"10:05:00", 15, "other"}},
         1,
         5,
         5,
         0},
        {"another assignment's 15 after another's event does nothing",
         {{"10:00:00", 11, "own"},
          {"10:02:00", 11, "other"},
          {"10:05:00", 15, "other"},
          {"10:09:00", 12, "own"}},
         1,
         9,
         9,
         0},
        {"two own 11 in a row: one entry, the stretch from the first",
         {{"10:00:00", 11, "own"}, {"10:03:00", 11, "own"}, {"10:10:00", 12, "own"}},
         1,
         10,
         10,
         0},
        {"an own 11 right after another's 11 is no entry",
         {{"10:00:00", 11, "other"}, {"10:01:00", 11, "own"}, {"10:05:00", 12, "own"}},
         0,
         4,
         4,
         0},
        {"no own 11: no minutes, no entries",
         {{"10:00:00", 12, "own"}, {"10:10:00", 20, "own"}, {"10:20:00", 11, "other"}},
         0,
         0,
         0,
         0},
        {"a stretch still open counts no minutes",
         {{"10:00:00", 11, "own"}, {"10:02:00", 12, "own"}, {"10:05:00", 11, "own"}},
         2,
         2,
         2,
         0},
        {"3.5 minutes round to 4, 2.5 to 2, the gross 6.5 to 6",
         {{"10:00:00", 11, "own"},
          {"10:03:30", 12, "own"},
          {"10:04:00", 11, "own"},
          {"10:06:30", 13, "own"}},
         2,
         6,
         6,
         0},
        {"handlers: distinct users above 0 of the assignment's rows",
         {{"10:00:00", -1, "own", 7},
          {"10:01:00", -1, "own", 7},
          {"10:02:00", -1, "own", 9},
          {"10:03:00", -1, "own", 0}},
         0,
         0,
         0,
         2},
        {"an assignment row on a case event's second keeps the status, adds the user",
         {{"10:00:00", 11, "own"}, {"10:00:00", -1, "own", 4}, {"10:04:00", 12, "own"}},
         1,
         4,
         4,
         1},
        {"two case groups on one second are one event with the higher status",
         {{"10:00:00", 11, "own"},
          {"10:00:00", 12, "own"},
          {"10:05:00", 11, "own"},
          {"10:07:00", 20, "own"}},
         1,
         2,
         2,
         0},
    };
    for (const TAzCase &c : cases) {
        // CalcAz writes its figures into the object it is given, so a fresh one is built per case
        // and no event or figure carries over.
        TQmKsCalcAz az = Assignment(c.Events);
        TQmKsCalc::CalcAz(az);
        EXPECT_EQ(az.FCalcCntIbn, c.Entries) << c.Name;
        EXPECT_EQ(az.FCalcMinNetto, c.Net) << c.Name;
        EXPECT_EQ(az.FCalcMinBrutto, c.Gross) << c.Name;
        EXPECT_EQ(az.FCalcCntBea, c.Handlers) << c.Name;
    }
}

// Shows how rows that fall on one second merge: the higher status wins, the assignment row sets
// assignment and user, and the type stays that of the case event.
TEST(QmKsCalcAz, EventsAreUniquePerSecondAndKeepTheirOrigin)
{
    // The 09:00:00 row is added last and still comes out first, because the key is the time as
    // year-first text, whose text order is its time order.
    TQmKsCalcAz az = Assignment({{"10:00:00", 11, "own"},
                                 {"10:00:00", 12, "other"},
                                 {"10:00:00", -1, "own", 4},
                                 {"09:00:00", -1, "own", 5}});
    // Fatal on a wrong size, since begin and rbegin are dereferenced below and have to be two
    // different events.
    ASSERT_EQ(az.FEvents.size(), 2u);
    const TQmKsCalcVgEv &first = az.FEvents.begin()->second;
    EXPECT_EQ(az.FEvents.begin()->first, "2024-03-04 09:00:00");
    EXPECT_EQ(first.FTyp, etAz);
    // An assignment row alone on its second brings no status, so the event keeps 0 and can neither
    // start a stretch in 11 nor end one by an exit status.
    EXPECT_EQ(first.FStatus, 0);
    const TQmKsCalcVgEv &second = az.FEvents.rbegin()->second;
    EXPECT_EQ(second.FTyp, etVg);
    // The statuses 11 and 12 met on this second and 12 stayed; the assignment row that followed
    // did not reset it.
    EXPECT_EQ(second.FStatus, 12);
    EXPECT_EQ(second.FAz, "own"); // the assignment row's
    EXPECT_EQ(second.FUserId, 4);
}

TEST(QmKsCalcAz, MinutesOfWholeSecondsHalvesToEven)
{
    // 30 s is 0.5 and goes to 0, 90 s is 1.5 and goes to 2, 150 s is 2.5 and goes to 2, 210 s is
    // 3.5 and goes to 4. Rounding halves up would give 1 for 30 s and 3 for 150 s.
    const std::pair<qint64, int> cases[] = {{0, 0},   {29, 0},  {30, 0},  {31, 1},   {90, 2},
                                            {150, 2}, {210, 4}, {270, 4}, {-150, -2}};
    for (const auto &[seconds, minutes] : cases)
        EXPECT_EQ(QelQmKsMinutes(seconds), minutes) << seconds;
}

// --- One relocation ---------------------------------------------------------------------

TEST(QmVerlegCalcRow, DatesAndChangesOfAHistory)
{
    struct TCase {
        const char *Name;
        std::vector<int> Statuses; // one row a day from 01.03.2024
        // The dates of the first row, of the first status 21 and of the first status above 80;
        // empty where the history has no such row.
        const char *Erst, *Ks, *Fertig;
        // Steps between neighbouring rows with different statuses, counted from an assumed status
        // 1 before the first row. So 21, 80, 21, 90, 81 gives five and 1, 1, 21, 85 gives two.
        int Changes;
    };
    const TCase cases[] = {
        {"1, 1, 21, 85",
         {1, 1, 21, 85},
         "01.03.2024 08:00:00",
         "03.03.2024 08:00:00",
         "04.03.2024 08:00:00",
         2},
        {"a first status 5 is a change from 1", {5}, "01.03.2024 08:00:00", "", "", 1},
        {"the first 21 and the first status above 80 count",
         {21, 80, 21, 90, 81},
         "01.03.2024 08:00:00",
         "01.03.2024 08:00:00",
         "04.03.2024 08:00:00",
         5},
        {"no history", {}, "", "", "", 0},
    };
    for (const TCase &c : cases) {
        std::vector<TQmVerlegHistRow> history;
        // The row's index makes the day, 0 giving 01.03.2024. The pattern has one digit for it, so
        // a case can have at most nine rows.
        for (size_t i = 0; i < c.Statuses.size(); ++i)
            history.push_back({QStringLiteral("0%1.03.2024 08:00:00").arg(i + 1), c.Statuses[i]});
        TQmVerlegCalc calc;
        // Values left from an earlier relocation. CalcRow has to clear them itself: the case
        // without a 21 expects an empty date, the one without history a count of 0.
        calc.FDat_ks = QStringLiteral("stale");
        calc.FCnt_stawe = 9;
        calc.CalcRow(history);
        EXPECT_EQ(calc.FDat_erst, QLatin1String(c.Erst)) << c.Name;
        EXPECT_EQ(calc.FDat_ks, QLatin1String(c.Ks)) << c.Name;
        EXPECT_EQ(calc.FDat_fertig, QLatin1String(c.Fertig)) << c.Name;
        EXPECT_EQ(calc.FCnt_stawe, c.Changes) << c.Name;
    }
}

// --- On the databases -------------------------------------------------------------------

const char *const COld = "2020-01-01 00:00:00";

// Fixture for both words on a real database. A test writes its rows through the helpers, runs the
// word and reads the rows back as text; the token at the end of the ids keeps them apart from
// other tests' rows.
class QmBatchCalcs : public QmDbTest {
protected:
    void SetUp() override
    {
        QmDbTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base's method, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A 64-bit number in base 36 has at most 13 digits and letters. It needs no escaping in
        // SQL or in a like pattern, and an id such as "A1-" plus token fits varchar(40).
        FToken = QString::number(QRandomGenerator::global()->generate64(), 36);
        CreateTables();
    }
    void TearDown() override
    {
        // The token is still empty when the set-up ended early. The pattern would then be '%' and
        // the deletes would empty the tables, on MariaDB for the whole server.
        if (FDm && !FToken.isEmpty()) {
            // Ids are a short name followed by the token, so the match is on the end. Assignments
            // and both histories are found through their case id, which ends in the token too.
            const QString like = " like '%" + FToken + "'";
            ExecDm({"delete from tessmar.ks_vorgang where ks_vorgang_id" + like,
                    "delete from tessmar.ks_vorgang_az where ks_vorgang_id" + like,
                    "delete from tessmar.ks_vorgang_hist where ks_vorgang_id" + like,
                    "delete from tessmar.ks_vorgang_az_hist where ks_vorgang_id" + like,
                    "delete from tessmar.verleg where verleg_id" + like,
                    "delete from tessmar.verleg_hist where verleg_id" + like});
        }
        // Comes after the deletes, which still need the data module's connection.
        QmDbTest::TearDown();
    }
    // Runs the statements in order on the data module's own default connection, reusing one query
    // object.
    void ExecDm(const QStringList &AStatements) const
    {
        const TQelParamsPtr query = FDm->DefaultCon()->GetQuery(QStringLiteral("qmtest_exec"));
        for (const QString &sql : AStatements) {
            query->SetSql(sql);
            query->Execute();
        }
    }
    void CreateTables()
    {
        // On MariaDB the tables outlive a test, so the next one finds them there and must not fail
        // on creating them.
        const QString ifNot = FBackend == Backend::MariaDb ? "if not exists " : "";
        // PostgreSQL has no type named datetime.
        const QString ts = FBackend == Backend::Postgres ? "timestamp" : "datetime";
        // Ends with the bracket that closes the column list, so a table that appends it adds none
        // of its own.
        const QString change = ", usrchg varchar(40), datechg " + ts + ", progchg varchar(40))";
        // The insert helpers below name no columns. Their values follow the column order given
        // here, so a column added or moved has to be added or moved there as well.
        const QStringList tables{
            "create table " + ifNot + "tessmar.ks_vorgang (ks_vorgang_id varchar(40), docdate " +
                ts + ", status integer, datechg " + ts + ")",
            "create table " + ifNot +
                "tessmar.ks_vorgang_az (ks_vorgang_az_id varchar(40), ks_vorgang_id "
                "varchar(40), az varchar(20), min_brutto integer, min_netto integer, cnt_bea "
                "integer, cnt_ibn integer" +
                change,
            "create table " + ifNot +
                "tessmar.ks_vorgang_hist (ks_vorgang_id varchar(40), status integer, az "
                "varchar(20), datechg " +
                ts + ")",
            "create table " + ifNot +
                "tessmar.ks_vorgang_az_hist (ks_vorgang_id varchar(40), az varchar(20), "
                "zugewiesen integer, datechg " +
                ts + ")",
            "create table " + ifNot +
                "tessmar.verleg (verleg_id varchar(40), grund varchar(4), dat_erst " + ts +
                ", dat_ks " + ts + ", dat_fertig " + ts + ", cnt_stawe integer" + change,
            "create table " + ifNot +
                "tessmar.verleg_hist (verleg_id varchar(40), status integer, datechg " + ts + ")",
        };
        // An attached SQLite database is known to the connection that attached it, so there the
        // tables are created through the data module's connection.
        if (FBackend == Backend::Sqlite)
            ExecDm(tables);
        else
            Exec(tables);
    }
    // An id of this test.
    QString Id(const char *AName) const { return QLatin1String(AName) + FToken; }
    // For ids and timestamps, which hold no apostrophe; the reason of a relocation goes through
    // TextLiteral instead.
    QString Quoted(const QString &AText) const { return "'" + AText + "'"; }
    // Counted back from the present because the words' cut-off moves with the clock: 1 day ago is
    // still inside it, 8 days ago is outside.
    static QString DaysAgo(int ADays)
    {
        return QDateTime::currentDateTime().addDays(-ADays).toString("yyyy-MM-dd HH:mm:ss");
    }
    void Case(const char *AId, const char *ADocdate, int AStatus, const QString &AChanged)
    {
        ExecDm({QString("insert into tessmar.ks_vorgang values (%1, %2, %3, %4)")
                    .arg(Quoted(Id(AId)), DateLiteral(ADocdate))
                    .arg(AStatus)
                    .arg(Quoted(AChanged))});
    }
    // An assignment with its stored figures (brutto, netto, bea, ibn).
    void Az(const char *AId, const char *ACase, const char *AAz, std::array<int, 4> AFigures)
    {
        // User '0', program 'fixture' and the old change date mark a row as untouched: a write by
        // the word replaces them, so they show whether it wrote even where the figures look the
        // same.
        ExecDm({QString("insert into tessmar.ks_vorgang_az values (%1, %2, '%3', %4, %5, %6, "
                        "%7, '0', '%8', 'fixture')")
                    .arg(Quoted(Id(AId)), Quoted(Id(ACase)), AAz)
                    .arg(AFigures[0])
                    .arg(AFigures[1])
                    .arg(AFigures[2])
                    .arg(AFigures[3])
                    .arg(COld)});
    }
    // Rows are time, status and assignment, with the times on 4 March 2024. A time may carry a
    // fraction, since it is passed on as text.
    void CaseHist(const char *ACase, std::vector<std::tuple<const char *, int, const char *>> ARows)
    {
        for (const auto &[time, status, az] : ARows)
            ExecDm({QString("insert into tessmar.ks_vorgang_hist values (%1, %2, '%3', '%4')")
                        .arg(Quoted(Id(ACase)))
                        .arg(status)
                        .arg(az, QString("2024-03-04 ") + time)});
    }
    // Rows are time and user for one assignment; the user goes into zugewiesen, from which the
    // handlers are counted.
    void AzHist(const char *ACase, const char *AAz, std::vector<std::pair<const char *, int>> ARows)
    {
        for (const auto &[time, user] : ARows)
            ExecDm({QString("insert into tessmar.ks_vorgang_az_hist values (%1, '%2', %3, '%4')")
                        .arg(Quoted(Id(ACase)), AAz)
                        .arg(user)
                        .arg(QString("2024-03-04 ") + time)});
    }
    // The row as one text with "|" between the values, or an empty list if there is none. The
    // change date stands last so that a test can compare the start and leave the time of the run
    // out.
    QStringList AzRow(const char *AId) const
    {
        return Rows("select min_brutto, min_netto, cnt_bea, cnt_ibn, usrchg, progchg, datechg "
                    "from tessmar.ks_vorgang_az where ks_vorgang_az_id = " +
                    Quoted(Id(AId)));
    }
    // Inserts dat_ks as NULL whatever the other dates are; a test that needs a value there sets it
    // by an update.
    void Verleg(const char *AId, const char *AGrund, const QString &AChanged, const char *AErst,
                const char *AFertig, int ACount)
    {
        // An empty text stands for a missing date and becomes NULL without quotes.
        const auto date = [&](const char *AText) {
            return *AText ? Quoted(AText) : QStringLiteral("NULL");
        };
        ExecDm({QString("insert into tessmar.verleg values (%1, %2, %3, NULL, %4, %5, '0', %6, "
                        "'fixture')")
                    .arg(Quoted(Id(AId)), TextLiteral(QString::fromUtf8(AGrund)), date(AErst),
                         date(AFertig))
                    .arg(ACount)
                    .arg(Quoted(AChanged))});
    }
    // Takes full timestamps, unlike the case history's times of one day, because a relocation's
    // dates are told apart by day.
    void VerlegHist(const char *AId, std::vector<std::pair<const char *, int>> ARows)
    {
        for (const auto &[time, status] : ARows)
            ExecDm({QString("insert into tessmar.verleg_hist values (%1, %2, '%3')")
                        .arg(Quoted(Id(AId)))
                        .arg(status)
                        .arg(time)});
    }
    QStringList VerlegRow(const char *AId) const
    {
        return Rows("select dat_erst, dat_ks, dat_fertig, cnt_stawe, usrchg, progchg, datechg "
                    "from tessmar.verleg where verleg_id = " +
                    Quoted(Id(AId)));
    }

    // Stays empty until the base set-up has succeeded, which the clean-up relies on.
    QString FToken;
};

// COld as the row readers show it: a timestamp at midnight comes out as the date without a time.
QString ShownOld()
{
    return QStringLiteral("01.01.2020");
}

TEST_P(QmBatchCalcs, CaseStatisticsWriteOnlyRecentChangedAssignments)
{
    const QString recent = DaysAgo(1);
    // Meets the three conditions for being loaded: dated after the cut-off, changed yesterday and
    // in status 20.
    Case("V1-", "2021-05-01", 20, recent);
    Az("A1-", "V1-", "AZ1", {0, 0, 0, 0});
    CaseHist("V1-", {{"10:00:00", 11, "AZ1"},
                     {"10:02:30", 12, "AZ1"},
                     {"10:10:00", 11, "AZ1"},
                     {"10:11:30", 20, "AZ1"}});
    // Users 5, 6 and 5 make two handlers. The row at 10:10:00 shares its second with an own 11,
    // which must still count as an entry.
    AzHist("V1-", "AZ1", {{"09:00:00", 5}, {"10:10:00", 6}, {"10:30:00", 5}});
    // The figures it already has.
    Az("A2-", "V1-", "AZ2", {0, 0, 1, 0});
    // One handler and no own 11 give 0, 0, 1, 0, just what the row above already holds, so nothing
    // is to be written.
    AzHist("V1-", "AZ2", {{"09:30:00", 8}});
    // Dated before 12.04.2021, changed 8 days ago, status 10: not loaded.
    Case("V2-", "2021-04-11", 20, recent);
    Az("A3-", "V2-", "AZ1", {0, 0, 0, 0});
    // If this case were computed, five minutes in 11 would give 5, 5, 0, 1. The zeros expected
    // below therefore prove that it was not loaded; the next two cases work the same way.
    CaseHist("V2-", {{"10:00:00", 11, "AZ1"}, {"10:05:00", 20, "AZ1"}});
    Case("V3-", "2021-05-01", 20, DaysAgo(8));
    Az("A4-", "V3-", "AZ1", {0, 0, 0, 0});
    CaseHist("V3-", {{"10:00:00", 11, "AZ1"}, {"10:05:00", 20, "AZ1"}});
    Case("V4-", "2021-05-01", 10, recent);
    Az("A5-", "V4-", "AZ1", {0, 0, 0, 0});
    CaseHist("V4-", {{"10:00:00", 11, "AZ1"}, {"10:05:00", 20, "AZ1"}});

    // The word computes and writes in spite of cnd=N, as the figures expected below show;
    // #qm_ldap_open with cnd=N does nothing.
    ASSERT_EQ(Run("#qm_ks_calc cnd=N"), "");
    const QStringList written = AzRow("A1-");
    ASSERT_EQ(written.size(), 1);
    // Gross 12, net 2 + 2, two handlers, two entries, then the user and program of the run.
    EXPECT_TRUE(written[0].startsWith("12|4|2|2|1|QEL-Server|")) << written[0].toStdString();
    // The change date is the time of the run and not known exactly, so it is just checked to be no
    // longer the old one.
    EXPECT_FALSE(written[0].endsWith(ShownOld())) << written[0].toStdString();
    for (const char *id : {"A3-", "A4-", "A5-"})
        EXPECT_EQ(AzRow(id), QStringList{"0|0|0|0|0|fixture|" + ShownOld()}) << id;
    EXPECT_EQ(AzRow("A2-"), QStringList{"0|0|1|0|0|fixture|" + ShownOld()});

    // A second run finds nothing to write.
    ExecDm({"update tessmar.ks_vorgang_az set datechg = '" + QString(COld) +
            "' where ks_vorgang_az_id = " + Quoted(Id("A1-"))});
    ASSERT_EQ(Run("#qm_ks_calc"), "");
    // The update put the old change date back, so a needless second write would show as a new date
    // here although the figures are equal.
    EXPECT_EQ(AzRow("A1-"), QStringList{"12|4|2|2|1|QEL-Server|" + ShownOld()});
}

TEST_P(QmBatchCalcs, RelocationDatesWriteOnlyWhatDiffers)
{
    const QString recent = DaysAgo(1);
    Verleg("R1-", "A", recent, "", "", 0);
    VerlegHist("R1-", {{"2024-03-01 08:00:00", 1},
                       {"2024-03-02 08:00:00", 1},
                       {"2024-03-03 09:30:15", 21},
                       {"2024-03-04 08:00:00", 85}});
    // Already right: its datechg stays.
    Verleg("R2-", "Ä", recent, "2024-03-01 08:00:00", "2024-03-02 08:00:00", 2);
    // The helper left dat_ks NULL. The history starts with 21, so the first date and the date of
    // the 21 are the same and the row must hold both to count as right.
    ExecDm({"update tessmar.verleg set dat_ks = dat_erst where verleg_id = " + Quoted(Id("R2-"))});
    VerlegHist("R2-", {{"2024-03-01 08:00:00", 21}, {"2024-03-02 08:00:00", 90}});
    // Not finished, changed long ago, no history: dates NULL, count 0.
    Verleg("R3-", "M", COld, "2024-03-01 08:00:00", "", 3);
    // Changed 8 days ago and finished; and a reason not calculated.
    Verleg("R4-", "O", DaysAgo(8), "", "2024-03-02 08:00:00", 7);
    Verleg("R5-", "X", recent, "", "", 7);
    // Computed, this would give a first date and one change, from 1 to 5. The NULL dates and the 7
    // expected below show that reason X was passed over.
    VerlegHist("R5-", {{"2024-03-01 08:00:00", 5}});

    ASSERT_EQ(Run("#qm_verleg_calc"), "");
    const QStringList r1 = VerlegRow("R1-");
    ASSERT_EQ(r1.size(), 1);
    EXPECT_TRUE(r1[0].startsWith("01.03.2024 08:00:00|03.03.2024 09:30:15|04.03.2024 "
                                 "08:00:00|2|1|QS #qm_verleg_calc|"))
        << r1[0].toStdString();
    // Made from the text that was stored, not from a second call of DaysAgo, which could already
    // be a second further on.
    const QString shownRecent =
        QDateTime::fromString(recent, "yyyy-MM-dd HH:mm:ss").toString("dd.MM.yyyy HH:mm:ss");
    EXPECT_EQ(VerlegRow("R2-"), QStringList{"01.03.2024 08:00:00|01.03.2024 08:00:00|02.03.2024 "
                                            "08:00:00|2|0|fixture|" +
                                            shownRecent});
    const QStringList r3 = VerlegRow("R3-");
    ASSERT_EQ(r3.size(), 1);
    EXPECT_TRUE(r3[0].startsWith("NULL|NULL|NULL|0|1|QS #qm_verleg_calc|")) << r3[0].toStdString();
    // Parts 0 to 5 leave out the change date. With no row, value(0) gives an empty text and the
    // comparison fails instead of the test crashing.
    EXPECT_EQ(VerlegRow("R4-").value(0).section('|', 0, 5),
              "NULL|NULL|02.03.2024 08:00:00|7|0|fixture");
    EXPECT_EQ(VerlegRow("R5-").value(0).section('|', 0, 5), "NULL|NULL|NULL|7|0|fixture");
}

QEL_ON_EVERY_BACKEND(QmBatchCalcs);

// SQLite keeps a text in an integer column: a status that is no integer
// ends the run with the conversion error, and the assignment written before
// it stays written.
class QmBatchCalcsOnSqlite : public QmBatchCalcs {};

TEST_P(QmBatchCalcsOnSqlite, RowsWrittenBeforeAnErrorStay)
{
    // The test needs V1 to be handled before V2: its assignment is to be written by the time the
    // bad status is met.
    Case("V1-", "2021-05-01", 20, DaysAgo(1));
    Az("A1-", "V1-", "AZ1", {0, 0, 0, 0});
    CaseHist("V1-", {{"10:00:00", 11, "AZ1"}, {"10:05:00", 20, "AZ1"}});
    Case("V2-", "2021-05-01", 20, DaysAgo(1));
    Az("A2-", "V2-", "AZ1", {0, 0, 0, 0});
    // Written by hand because CaseHist takes the status as a number.
    ExecDm({"insert into tessmar.ks_vorgang_hist values ('" + Id("V2-") +
            "', 'elf', 'AZ1', '2024-03-04 10:00:00')"});
    EXPECT_NE(Run("#qm_ks_calc"), "");
    // Five minutes net and gross, no handler as there is no assignment history, one entry.
    EXPECT_EQ(AzRow("A1-").value(0).section('|', 0, 5), "5|5|0|1|1|QEL-Server");
    EXPECT_EQ(AzRow("A2-").value(0).section('|', 0, 5), "0|0|0|0|0|fixture");
}

QEL_ON_BACKENDS(QmBatchCalcsOnSqlite, Backend::Sqlite);

// PostgreSQL keeps fractions of a second: two case-history groups on one
// second are one event with the higher status, and the run goes on.
class QmBatchCalcsFractions : public QmBatchCalcs {};

TEST_P(QmBatchCalcsFractions, TwoGroupsOnOneSecondAreOneEvent)
{
    Case("V1-", "2021-05-01", 20, DaysAgo(1));
    Az("A1-", "V1-", "AZ1", {0, 0, 0, 0});
    // The fraction is cut, not rounded: .2 and .7 both fall on 10:00:00, where 12 outranks 11.
    // Rounded, .7 would be 10:00:01 and the first 11 would count as a second entry.
    CaseHist("V1-", {{"10:00:00.2", 11, "AZ1"},
                     {"10:00:00.7", 12, "AZ1"},
                     {"10:05:00.1", 11, "AZ1"},
                     {"10:07:00.9", 20, "AZ1"}});
    ASSERT_EQ(Run("#qm_ks_calc"), "");
    // One entry (10:05:00), 2 minutes in 11, gross 2 minutes.
    const QStringList written = AzRow("A1-");
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].startsWith("2|2|0|1|1|QEL-Server|")) << written[0].toStdString();
}

QEL_ON_BACKENDS(QmBatchCalcsFractions, Backend::Postgres);

} // namespace
