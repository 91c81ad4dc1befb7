// "#qm_restplaetze" and "#qm_restplaetze_pg" as QSL scripts on every
// database (tessmar attached on SQLite, a schema on PostgreSQL, a database
// on MariaDB): where the seats go, the link and reservation rows read
// back, the neighbour rule, the last attempt, too few seats with and
// without "soweit", the range errors, a database error in the middle of
// the run and the trace lines.
//
// The tessmar tables of MariaDB belong to the whole server: every test
// keys its rows by a bus id and link ids of its own.
#include "uQelFormsServices.h"
#include "uQmDbTest.h"

#include <QDialog>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <map>

using namespace qeltest;
using namespace qmtest;

namespace {

// One row of the seat map; the seat id is "S" + row + letter unless given.
struct TSeat {
    // Rows 0 to 17 are accepted, while -1 and 18 end the command with a range error. Row 0 is read
    // but its seats are not given.
    int Row;
    // The trace lines show "A", "B" and "C" as columns 1, 2 and 4. A letter other than "A" to "D"
    // means the middle, column 3, and an empty one is a range error.
    const char *Letter;
    // Seats with "R" or "W" are given in the cases below, a seat with "X" is passed over.
    const char *Status = "R";
    // "Y" marks a seat taken before the run, which must not be given again.
    const char *Aktiv = "N";
    const char *Link = "";   // an existing link row's id (the test's token is appended)
    const char *SeatId = ""; // another seat id
};

// A customer of the run, who is to get Booked minus Reserved seats. With 2 and 2, or 1 and 3,
// nothing is left to give; with 300 and 44 the difference of 256 is a range error.
struct TCustomer {
    int Adrnr;
    // The neighbour rule compares this value between customers; 0 skips the rule, and -1 and 256
    // are range errors.
    int Anrede;
    int Booked;       // anztn
    int Reserved = 0; // anzres
};

// The message boxes shown, each with whether the run's transaction was
// still open then.
class TRecordingDialogs : public IQelDialogService {
public:
    explicit TRecordingDialogs(TdataMain &ADm) : FDm(ADm) {}
    // Answers at once, so no box waits for a user during the test.
    TQelDialogAnswer ExecModal(QDialog &, TQelDialogKind, const QString &,
                               const QString &AText) override
    {
        // The transaction state has to be read at this moment, because it is gone by the time the
        // test compares. The tests expect the bare text, so a box shown before the commit fails
        // them through the suffix.
        Shown << AText + (FDm.DefaultCon()->InTransaction() ? " (in transaction)" : "");
        return daOk;
    }
    void ShowProgress(QDialog &) override {}
    QStringList Shown;

private:
    TdataMain &FDm;
};

// Gives every test a bus id and a token of its own, fills the seat map and the customers, runs the
// command and reads the tables back. Seats() and Customers() must come before Allocate(), and a
// test with several cases calls ClearRun() before each.
class QmRestplaetze : public QmDbTest {
protected:
    // The base class goes first, because the tables need its connection.
    void SetUp() override
    {
        QmDbTest::SetUp();
        // A return in the base SetUp() does not end this one. Stopping here leaves FBus empty,
        // which tells TearDown() that there is nothing to delete.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Base 36 gives at most 13 digits and lowercase letters, so the token needs no quoting in
        // SQL and holds no wildcard for "like". "BUS-" with the token has at most 17 characters
        // and fits the varchar(40) columns.
        FToken = QString::number(QRandomGenerator::global()->generate64(), 36);
        FBus = "BUS-" + FToken;
        CreateTables();
    }
    void TearDown() override
    {
        // The shared tessmar tables of MariaDB keep nothing of the test.
        if (FDm && !FBus.isEmpty()) {
            // This finds rows by bus id, but a link row inserted by Seats() has no bus id until a
            // run writes one. Those that were never given, or whose run was rolled back, are found
            // by the token at the end of their id in the next statement.
            ClearRun();
            ExecDm(
                {"delete from tessmar.res_sitz2res where res_sitz2res_id like '%" + FToken + "'"});
        }
        QmDbTest::TearDown();
    }
    // Statements on the data module's connection, where tessmar is attached.
    void ExecDm(const QStringList &AStatements) const
    {
        // One named query serves all the statements in turn, each with its own SetSql() and
        // Execute().
        const TQelParamsPtr query = FDm->DefaultCon()->GetQuery(QStringLiteral("qmtest_exec"));
        for (const QString &sql : AStatements) {
            query->SetSql(sql);
            query->Execute();
        }
    }
    // The rows of the test's bus and its seat map and customers.
    void ClearRun() const
    {
        // The tessmar tables may hold rows of other tests, hence the condition on the bus; the
        // seat map and the customers are emptied whole. Link rows still without a bus id stay
        // until TearDown().
        ExecDm({"delete from tessmar.res_sitz2res where res_bus_id = '" + FBus + "'",
                "delete from tessmar.res_reservierung where res_bus_id = '" + FBus + "'",
                "delete from sitzplan", "delete from kunden"});
    }

    // PostgreSQL has no type named datetime.
    QString Timestamp() const { return FBackend == Backend::Postgres ? "timestamp" : "datetime"; }
    QString ChangeColumns() const
    {
        // Starts with a comma and closes the parenthesis of "create table", so it must be the last
        // piece of a statement.
        return ", usrchg varchar(40), datechg " + Timestamp() + ", progchg varchar(40))";
    }
    void CreateTables()
    {
        // On MariaDB the tessmar tables can still be there from an earlier test, and a plain
        // "create table" would fail.
        const QString ifNot = FBackend == Backend::MariaDb ? "if not exists " : "";
        const QStringList tessmar = {
            "create table " + ifNot +
                "tessmar.res_sitz2res (res_sitz2res_id varchar(80), res_bus_sitz_id "
                "varchar(80), res_reservierung_id varchar(40), res_bus_id varchar(40), preis "
                "numeric(10, 2), aktiv varchar(1)" +
                ChangeColumns(),
            "create table " + ifNot +
                "tessmar.res_reservierung (res_reservierung_id varchar(40), res_bus_id "
                "varchar(40), adrnr integer, preis_gesamt numeric(10, 2), status integer" +
                ChangeColumns(),
        };
        // On SQLite through the data module's connection, where the file of
        // tessmar is attached.
        if (FBackend == Backend::Sqlite)
            ExecDm(tessmar);
        else
            Exec(tessmar);
        // The column order of sitzplan and kunden is binding, because Seats() and Customers()
        // insert without a column list. The res_sitz2res and res_kunde made here, without
        // "tessmar.", are the tables of "#qm_restplaetze_pg". The seat and link ids get 80
        // characters, so that ids longer than 40 can be checked for being kept whole.
        Exec({"create table sitzplan (nr integer, res_bus_id varchar(40), reihe integer, spalte "
              "varchar(5), res_bus_sitz_id varchar(80), status varchar(2), aktiv varchar(2), id "
              "varchar(80))",
              "create table kunden (nr integer, bus varchar(40), adrnr integer, anrede integer, "
              "anztn integer, anzres integer, pnr_number integer, res_kunde_id varchar(40))",
              "create table res_sitz2res (res_sitz2res_id varchar(80), res_bus_sitz_id "
              "varchar(80), res_kunde_id varchar(40), res_bus_id varchar(40), preis numeric(10, "
              "2), aktiv varchar(1)" +
                  ChangeColumns(),
              "create table res_kunde (res_kunde_id varchar(40), res_bus_id varchar(40), "
              "pnr_number integer, preis_gesamt numeric(10, 2), status integer" +
                  ChangeColumns()});
    }

    // The seat map rows in order; a seat with a link gets its link row in
    // the link table of ALinkTable.  One statement per table.
    void Seats(const std::vector<TSeat> &ASeats, const QString &ALinkTable = "tessmar.res_sitz2res")
    {
        // The list given must not be empty, or the insert would end after "values".
        QStringList seats;
        QStringList links;
        for (const TSeat &s : ASeats) {
            // The token makes the id unique on a shared server and lets TearDown() find the row.
            // Without a link the id column gets an empty string, and the command then has to
            // create the link row.
            const QString link = *s.Link ? QString(s.Link) + FToken : QString();
            const QString seatId =
                *s.SeatId ? QString(s.SeatId) : "S" + QString::number(s.Row) + s.Letter;
            // The running number becomes "nr", by which Allocate() sorts, so the command reads the
            // seats in the order of the vector. This matters when two rows describe the same cell,
            // as the later one counts. The last arg() fills %4 to %8 in one go, so a percent sign
            // in one value could not be taken for a placeholder.
            seats << QString("(%1, '%2', %3, '%4', '%5', '%6', '%7', '%8')")
                         .arg(++FSeatRows)
                         .arg(FBus)
                         .arg(s.Row)
                         .arg(s.Letter, seatId, s.Status, s.Aktiv, link);
            if (!link.isEmpty())
                links << QString("('%1', '%2', 'N')").arg(link, seatId);
        }
        QStringList sql{"insert into sitzplan values " + seats.join(", ")};
        if (!links.isEmpty())
            sql << "insert into " + ALinkTable +
                       " (res_sitz2res_id, res_bus_sitz_id, aktiv) values " + links.join(", ");
        // Goes through the data module's connection because on SQLite tessmar is attached there
        // and nowhere else.
        ExecDm(sql);
    }
    // Every seat of rows 1 to 17, the middle included, reservable.
    void FullBus()
    {
        // 17 rows of 5 seats give 85 seats. They are inserted from row 1 upwards, so a result that
        // begins in row 17 comes from the command's own order and not from that of the query.
        std::vector<TSeat> seats;
        for (int row = 1; row <= 17; ++row)
            for (const char *letter : {"A", "B", "M", "C", "D"})
                seats.push_back({row, letter});
        Seats(seats);
    }
    void Customers(const std::vector<TCustomer> &ACustomers)
    {
        // The customer number also makes the two keys of the pg command: customer 2 gets
        // pnr_number 9002 and res_kunde_id "K2". The placeholder %3 stands twice in the pattern,
        // and arg() replaces both.
        QStringList rows;
        for (const TCustomer &c : ACustomers)
            rows << QString("(%1, '%2', %3, %4, %5, %6, %7, 'K%3')")
                        .arg(++FCustomerRows)
                        .arg(FBus)
                        .arg(c.Adrnr)
                        .arg(c.Anrede)
                        .arg(c.Booked)
                        .arg(c.Reserved)
                        .arg(c.Adrnr + 9000);
        ExecDm({"insert into kunden values " + rows.join(", ")});
    }
    // Runs the command on the seat map and the customers; the error text.
    QString Allocate(const QString &AParams = QString(), const QString &AWord = "#qm_restplaetze")
    {
        // The script has three lines: "#sql" fetches the seats, "#sql2" the customers, and the
        // command uses both buffers. The pg command needs pnr_number and res_kunde_id where the
        // other reads adrnr. "order by nr" keeps the order of the vectors, which decides who is
        // seated first.
        const bool pg = AWord == "#qm_restplaetze_pg";
        return Run("#sql select reihe, spalte, res_bus_sitz_id, status, aktiv, id, res_bus_id from "
                   "sitzplan where res_bus_id = :bus order by nr\n#sql2 select " +
                   QString(pg ? "pnr_number, res_kunde_id" : "adrnr") +
                   ", anrede, anztn, anzres from kunden where bus = :bus order by nr\n" + AWord +
                   " bus=" + FBus + " " + AParams);
    }
    // Each seat given, as "17A:<adrnr>", sorted.
    QStringList Placed() const
    {
        // The join leaves out links without a reservation, so an untouched link row does not count
        // as a seat given. mid(1) drops the "S" of the seat id: "S17A|1" becomes "17A:1". The sort
        // is by text, so expected lists must start with the lower rows, such as "16M:2" before
        // "17A:1".
        QStringList placed;
        for (const QString &row :
             Rows("select l.res_bus_sitz_id, r.adrnr from tessmar.res_sitz2res l join "
                  "tessmar.res_reservierung r on r.res_reservierung_id = l.res_reservierung_id "
                  "where l.res_bus_id = '" +
                  FBus + "'"))
            placed << row.mid(1).replace('|', ':');
        placed.sort();
        return placed;
    }
    int Count(const QString &ATable, const QString &AWhere) const
    {
        // value(0) of an empty list is an empty string and counts as 0.
        return Rows("select count(*) from " + ATable + " where " + AWhere).value(0).toInt();
    }
    int LinkRowsOfBus() const
    {
        // Counts the link rows a run has written; those from Seats() have no bus id and are left
        // out. After a rollback the result must therefore be 0 even when a seat had a link row.
        return Count("tessmar.res_sitz2res", "res_bus_id = '" + FBus + "'");
    }
    int ReservationsOfBus() const
    {
        return Count("tessmar.res_reservierung", "res_bus_id = '" + FBus + "'");
    }
    // The log lines of a type with GUIDs numbered in order of appearance
    // and the test's token as "T".
    QStringList Lines(const QString &AType) const
    {
        // Matches uppercase hex digits only, so the token with its lowercase letters is not taken
        // for part of a GUID.
        static const QRegularExpression guid(
            "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
        // Shared by all lines of the call, so a GUID that comes back in a later line keeps its
        // number.
        std::map<QString, int> numbers;
        QStringList lines;
        for (QString line : FQsl.Log->texts(AType)) {
            QRegularExpressionMatch m;
            // Replaces the first match until none is left; "G1" does not match the pattern, so the
            // loop ends.
            while ((m = guid.match(line)).hasMatch()) {
                // emplace() leaves a known GUID with its old number and returns its entry either
                // way. The size is read before the insertion, so the first GUID gets 1.
                const auto found = numbers.emplace(m.captured(), int(numbers.size()) + 1).first;
                line.replace(m.capturedStart(), m.capturedLength(),
                             "G" + QString::number(found->second));
            }
            lines << line.replace(FToken, "T");
        }
        return lines;
    }

    QString FToken;
    // Empty as long as SetUp() has not got past the base class.
    QString FBus;
    // Not reset by ClearRun(); only the order of the numbers matters, not where they start.
    int FSeatRows = 0;
    int FCustomerRows = 0;
};
QEL_ON_EVERY_BACKEND(QmRestplaetze);

TEST_P(QmRestplaetze, WhereTheSeatsGo)
{
    struct TCase {
        const char *Name;
        std::vector<TSeat> Seats; // empty: the full bus
        std::vector<TCustomer> Customers;
        QStringList Placed;
    };
    // The third case has 2-2=0, 1-3=-2 and 1-0=1 seats to give, so only customer 3 is seated. In
    // the fifth, 17A ends as "X" and is lost, while 16B goes from "X" to "W" and is given;
    // customer 2 is left with the middle 17X. In the fourth, customer 2 gets both middle seats
    // although row 0 still has a free pair.
    const TCase cases[] = {
        {"four seats on an empty bus: row 17, seats 1-2, then 4-5",
         {},
         {{1, 1, 4}},
         {"17A:1", "17B:1", "17C:1", "17D:1"}},
        {"three seats: a pair, then a single in the highest row with a free seat",
         {},
         {{1, 1, 3}},
         {"17A:1", "17B:1", "17C:1"}},
        {"all booked seats reserved already: nothing",
         {},
         {{1, 1, 2, 2}, {2, 1, 1, 3}, {3, 1, 1}},
         {"17A:3"}},
        {"row 0 is read but never given; the middle only by the last attempt",
         {{0, "A"}, {0, "B"}, {16, "M"}, {17, "M"}, {15, "A"}},
         {{1, 1, 1}, {2, 1, 2}},
         {"15A:1", "16M:2", "17M:2"}},
        {"any other letter is the middle; a later row of a cell overwrites it",
         {{17, "A", "R"}, {17, "A", "X"}, {17, "X"}, {16, "B", "X"}, {16, "B", "W"}},
         {{1, 1, 1}, {2, 1, 1}},
         {"16B:1", "17X:2"}},
        {"seats taken before the run are never given",
         {{17, "A", "R", "Y"}, {17, "B"}, {17, "C", "R", "Y"}, {17, "D"}},
         {{1, 1, 2}},
         {"17B:1", "17D:1"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one bus, so seats left from the case before would be counted again.
        ClearRun();
        if (c.Seats.empty())
            FullBus();
        else
            Seats(c.Seats);
        Customers(c.Customers);
        EXPECT_EQ(Allocate(), "");
        EXPECT_EQ(Placed(), c.Placed);
        // One reservation per customer with a seat, none for the others.
        QStringList seated;
        // Collects the different customers behind the colon. Four seats of customer 1 give one
        // entry, so one reservation is expected and not four.
        for (const QString &p : c.Placed)
            if (!seated.contains(p.section(':', 1)))
                seated << p.section(':', 1);
        EXPECT_EQ(ReservationsOfBus(), seated.size());
    }
}

TEST_P(QmRestplaetze, SinglesOfAnotherFormOfAddressAreNotSeatedSideBySide)
{
    struct TCase {
        const char *Name;
        std::vector<TSeat> Seats;
        std::vector<TCustomer> Customers;
        QStringList Placed;
    };
    // In the third case 17A was taken before the run, so the form of address of its passenger is
    // not among the customers read; 17B is given although 16A is free too. In the fourth, the rule
    // keeps 2 from 17B at first, and the last attempt, which ignores the rule, gives it.
    const TCase cases[] = {
        // 2 does not sit beside 1 (17B) but in 17C; the next 1 beside the
        // first, the next 2 beside the second.
        {"forms of address 1, 2, 1, 2",
         {},
         {{1, 1, 1}, {2, 2, 1}, {3, 1, 1}, {4, 2, 1}},
         {"17A:1", "17B:3", "17C:2", "17D:4"}},
        {"form of address 0 skips the rule", {}, {{1, 1, 1}, {2, 0, 1}}, {"17A:1", "17B:2"}},
        {"beside a seat taken before the run",
         {{17, "A", "R", "Y"}, {17, "B"}, {16, "A"}},
         {{1, 2, 1}},
         {"17B:1"}},
        {"no fitting single left: the last attempt seats 2 beside 1",
         {{17, "A"}, {17, "B"}},
         {{1, 1, 1}, {2, 2, 1}},
         {"17A:1", "17B:2"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ClearRun();
        if (c.Seats.empty())
            FullBus();
        else
            Seats(c.Seats);
        Customers(c.Customers);
        EXPECT_EQ(Allocate(), "");
        EXPECT_EQ(Placed(), c.Placed);
    }
}

TEST_P(QmRestplaetze, TwoSeatsWhereOnlySinglesApartAreLeftComeFromTheLastAttempt)
{
    // 1 sits in 17A; for the two seats of 2 neither a pair nor a fitting
    // single is left: the last attempt gives 17B and then the middle 16M.
    Seats({{17, "A"}, {17, "B"}, {16, "M"}});
    // The forms of address must differ, or 2 could have 17B as a plain single and the last attempt
    // would give only the middle.
    Customers({{1, 1, 1}, {2, 2, 2}});
    EXPECT_EQ(Allocate("dbg=Y"), "");
    EXPECT_EQ(Placed(), QStringList({"16M:2", "17A:1", "17B:2"}));
    // The GUIDs are numbered over the whole log before the filter is applied. G1 is the
    // reservation of customer 1 and G2 the new link row of 17A, so customer 2's reservation is G3.
    // It is still empty in the first 6.1 line, because it is created with the first seat.
    const QStringList trace = Lines("O");
    EXPECT_EQ(
        trace.filter(QRegularExpression("^(5\\.|6\\.)")),
        QStringList({"5.1 Anzahl:1", "5.2 Anzahl:1", "5.3 Anzahl:0", "5.4 Anzahl:0", "5.1 Anzahl:2",
                     "5.2 Anzahl:2", "5.4 Anzahl:2", "6.1   LXvr:    LCol 2   LRow 17   LAdrnr 2",
                     "6.1   LXvr: G3   LCol 3   LRow 16   LAdrnr 2"}))
        << trace.join('\n').toStdString();
}

TEST_P(QmRestplaetze, LinkAndReservationRowsReadBack)
{
    // 17A has a link row (updated through it); 17B has none (a new link
    // row).  The ids are longer than 40 characters and kept whole.
    Seats({{17, "A", "R", "N", "LINK-WITH-A-RATHER-LONG-ID-OF-MORE-THAN-40-"},
           {17, "B", "R", "N", "", "SEAT-WITH-A-RATHER-LONG-ID-OF-MORE-THAN-40-CHARACTERS"},
           {16, "A"}});
    // 101 takes the pair 17A and 17B, and 102 the single 16A: two reservations and three link
    // rows.
    Customers({{101, 1, 2}, {102, 2, 1}});
    EXPECT_EQ(Allocate(), "");

    const QStringList reservations =
        Rows("select res_reservierung_id, adrnr, preis_gesamt, status, progchg from "
             "tessmar.res_reservierung where res_bus_id = '" +
             FBus + "' order by adrnr");
    ASSERT_EQ(reservations.size(), 2) << reservations.join('\n').toStdString();
    const QString first = reservations.at(0).section('|', 0, 0);
    const QString second = reservations.at(1).section('|', 0, 0);
    // A GUID without braces has 36 characters.
    EXPECT_EQ(first.size(), 36);
    EXPECT_NE(first, second);
    EXPECT_EQ(reservations.at(0).section('|', 1), "101|0|8|QS3 - restplaetze");
    EXPECT_EQ(reservations.at(1).section('|', 1), "102|0|8|QS3 - restplaetze");

    // By seat id: the link id and the rest of the row.
    std::map<QString, std::pair<QString, QString>> links;
    for (const QString &row :
         Rows("select res_bus_sitz_id, res_sitz2res_id, res_reservierung_id, preis, aktiv, "
              "progchg from tessmar.res_sitz2res where res_bus_id = '" +
              FBus + "'"))
        links[row.section('|', 0, 0)] = {row.section('|', 1, 1), row.section('|', 2)};
    // Has to stop the test on failure, because operator[] below would add an empty entry for a
    // missing seat.
    ASSERT_EQ(links.size(), 3u);
    // The existing link row, through its whole id: no second row for 17A.
    EXPECT_EQ(links["S17A"], std::make_pair("LINK-WITH-A-RATHER-LONG-ID-OF-MORE-THAN-40-" + FToken,
                                            first + "|0|Y|QS3 - restplaetze"));
    // The map holds one entry per seat id, so a second row for 17A would have gone unnoticed
    // there.
    EXPECT_EQ(
        Count("tessmar.res_sitz2res", "res_bus_sitz_id = 'S17A' and res_bus_id = '" + FBus + "'"),
        1);
    // The new link rows have GUIDs of their own and the seat id whole.
    const QString longSeat = "SEAT-WITH-A-RATHER-LONG-ID-OF-MORE-THAN-40-CHARACTERS";
    EXPECT_EQ(links[longSeat].second, first + "|0|Y|QS3 - restplaetze");
    EXPECT_EQ(links["S16A"].second, second + "|0|Y|QS3 - restplaetze");
    EXPECT_EQ(links[longSeat].first.size(), 36);
    EXPECT_EQ(links["S16A"].first.size(), 36);
    EXPECT_NE(links[longSeat].first, links["S16A"].first);
}

TEST_P(QmRestplaetze, TooFewSeatsRollsBackTheWholeRun)
{
    Seats({{17, "A", "R", "N", "L17A-"}, {17, "B"}, {16, "A"}});
    // Customer 1 takes 17A and 17B and customer 2 gets 16A, but one seat is missing. Three seats
    // have been written by then, and the rollback must undo them all.
    Customers({{1, 1, 2}, {2, 1, 2}});
    EXPECT_EQ(Allocate(), "Zu wenig reservierbare Plätze");
    EXPECT_EQ(LinkRowsOfBus(), 0);
    EXPECT_EQ(ReservationsOfBus(), 0);
    // The existing link row is as it was.
    EXPECT_EQ(Rows("select res_reservierung_id, aktiv from tessmar.res_sitz2res where "
                   "res_sitz2res_id = 'L17A-" +
                   FToken + "'"),
              QStringList{"NULL|N"});
    EXPECT_FALSE(FDm->DefaultCon()->InTransaction());
    // Without "soweit" the shortage is reported as the command's error and not as a log line for
    // the customer.
    EXPECT_EQ(FQsl.Log->texts("O"), QStringList());
}

TEST_P(QmRestplaetze, SoweitPlacesAsFarAsPossibleAndTellsAfterTheCommit)
{
    TRecordingDialogs dialogs(*FDm);
    // Declared after the recorder, so it is destroyed before the object it refers to.
    TQelServiceRegistration<IQelDialogService> registration(QelDialogServiceSlot, dialogs);
    Seats({{17, "A"}, {17, "B"}, {16, "A"}});
    // Customer 2 gets one of two seats and customer 3 none, which gives two messages. Customer 4
    // wants no seat and is not reported.
    Customers({{1, 1, 2}, {2, 1, 2}, {3, 1, 1}, {4, 1, 0}});
    // The value is accepted in capitals here and in small letters in TraceLines.
    EXPECT_EQ(Allocate("y=SOWEIT"), "");
    EXPECT_EQ(Placed(), QStringList({"16A:2", "17A:1", "17B:1"}));
    // Once per customer left without a seat, also without "dbg".
    EXPECT_EQ(FQsl.Log->texts("O"),
              QStringList({"Kunde konnte nicht einem Sitzplatz zugewiesen werden",
                           "Kunde konnte nicht einem Sitzplatz zugewiesen werden"}));
    EXPECT_EQ(dialogs.Shown, QStringList({"Kunde konnte nicht einem Sitzplatz zugewiesen werden",
                                          "Kunde konnte nicht einem Sitzplatz zugewiesen werden"}));
    // Customer 2 keeps a reservation for the single seat; customers 3 and 4 get none.
    EXPECT_EQ(ReservationsOfBus(), 2);
}

TEST_P(QmRestplaetze, ADatabaseErrorInTheMiddleLeavesNothing)
{
    // Each trigger refuses just the insert of the seat id "REFUSED". The update of 17A's link row
    // and the insert for 17B succeed before it, so there is something to roll back.
    switch (FBackend) {
    case Backend::Sqlite:
        // Created in the file of tessmar itself, where the table can be named without a prefix.
        execSqlite(path("tessmar.sqlite"),
                   {"create trigger refuse_seat before insert on res_sitz2res when "
                    "new.res_bus_sitz_id = 'REFUSED' begin select raise(abort, 'seat refused'); "
                    "end"});
        break;
    case Backend::Postgres:
        Exec({"create function tessmar.refuse_seat() returns trigger language plpgsql as $$ "
              "begin if new.res_bus_sitz_id = 'REFUSED' then raise exception 'seat refused'; end "
              "if; return new; end $$",
              "create trigger refuse_seat before insert on tessmar.res_sitz2res for each row "
              "execute function tessmar.refuse_seat()"});
        break;
    case Backend::MariaDb:
        // The table belongs to the whole server, so the trigger may still be there from an earlier
        // run.
        Exec({"create trigger if not exists tessmar.refuse_seat before insert on "
              "tessmar.res_sitz2res for each row begin if new.res_bus_sitz_id = 'REFUSED' then "
              "signal sqlstate '45000' set message_text = 'seat refused'; end if; end"});
        break;
    }
    // 1 takes the pair (17A through its link row), 2 the refused seat.
    Seats({{17, "A", "R", "N", "L17A-"}, {17, "B"}, {16, "A", "R", "N", "", "REFUSED"}});
    Customers({{1, 1, 2}, {2, 1, 1}});
    const QString error = Allocate();
    // The text around the message depends on the database, so only the trigger's own words are
    // compared.
    EXPECT_TRUE(error.contains("seat refused")) << error.toStdString();
    EXPECT_EQ(LinkRowsOfBus(), 0);
    EXPECT_EQ(ReservationsOfBus(), 0);
    EXPECT_EQ(Rows("select res_reservierung_id, aktiv from tessmar.res_sitz2res where "
                   "res_sitz2res_id = 'L17A-" +
                   FToken + "'"),
              QStringList{"NULL|N"});
    EXPECT_FALSE(FDm->DefaultCon()->InTransaction());
}

TEST_P(QmRestplaetze, RangeErrors)
{
    struct TCase {
        const char *Name;
        std::vector<TSeat> Seats;
        // The number of customers including Last.
        int Customers;
        TCustomer Last;
        const char *Error;
    };
    // The rows stand just outside the limits: 18 after 17, -1 before 0, 61 customers after 60. In
    // the last case 300 and 44 are read without complaint, and their difference of 256 is refused.
    const TCase cases[] = {
        {"row 18", {{17, "A"}, {18, "A"}}, 1, {1, 1, 1}, "Range check error: reihe 18"},
        {"row -1", {{-1, "A"}}, 1, {1, 1, 1}, "Range check error: reihe -1"},
        {"empty spalte",
         {{17, "A"}, {16, ""}},
         1,
         {1, 1, 1},
         "Range check error: spalte is empty in reihe 16"},
        {"the 61st customer",
         {{17, "A"}},
         61,
         {61, 1, 1},
         "Range check error: more than 60 customers"},
        {"form of address 256", {{17, "A"}}, 2, {2, 256, 1}, "Range check error: anrede 256"},
        {"form of address -1", {{17, "A"}}, 2, {2, -1, 1}, "Range check error: anrede -1"},
        {"256 seats to give",
         {{17, "A"}},
         2,
         {2, 1, 300, 44},
         "Range check error: seats to give 256"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ClearRun();
        Seats(c.Seats);
        std::vector<TCustomer> customers;
        // The customers before the last want no seats, so the error can come only from the last
        // one or from the number of customers.
        for (int i = 1; i < c.Customers; ++i)
            customers.push_back({i, 1, 0});
        customers.push_back(c.Last);
        Customers(customers);
        EXPECT_EQ(Allocate(), c.Error);
        EXPECT_EQ(LinkRowsOfBus(), 0);
        EXPECT_EQ(ReservationsOfBus(), 0);
        EXPECT_FALSE(FDm->DefaultCon()->InTransaction());
    }
    // 60 customers are fine.
    ClearRun();
    Seats({{17, "A"}});
    std::vector<TCustomer> sixty;
    // The 60th customer is the only one who wants a seat. That 17A goes to him shows that the last
    // permitted customer is really processed and not just accepted.
    for (int i = 1; i <= 60; ++i)
        sixty.push_back({i, 1, i == 60 ? 1 : 0});
    Customers(sixty);
    EXPECT_EQ(Allocate(), "");
    EXPECT_EQ(Placed(), QStringList{"17A:60"});
}

TEST_P(QmRestplaetze, TraceLines)
{
    TRecordingDialogs dialogs(*FDm);
    TQelServiceRegistration<IQelDialogService> registration(QelDialogServiceSlot, dialogs);
    // 7 takes the pair 17A (linked) and 17B, and a single 16A; 8 takes the
    // middle 16M from the last attempt and finds nothing for its second
    // seat.
    Seats({{17, "A", "R", "N", "L17A-"}, {17, "B"}, {16, "A"}, {16, "M"}});
    Customers({{7, 1, 3}, {8, 2, 2}});
    // "1" switches the trace on just as "Y" does.
    EXPECT_EQ(Allocate("dbg=1 y=soweit"), "");
    // G1 is the reservation of customer 7, G2 and G3 are the new link rows of 17B and 16A, G4 is
    // the reservation of customer 8 and G5 the link row of 16M. The "a" lines belong to a seat
    // with a link row, the "b" lines to one without. 8.3 shows the reservation before it is
    // ensured and 8.4 after, so it goes from empty to G1 on the first seat and stays G1 on the
    // next.
    EXPECT_EQ(Lines("O"), QStringList({
                              "5.1 Anzahl:3",
                              "8.3a - LXvr: ",
                              "8.4a - LXvr: G1",
                              "8.6a - LId: L17A-T",
                              "8.7 ",
                              "8.3b - LXvr: G1",
                              "8.4b - LXvr: G1",
                              "8.6b - LId: G2  - xvs: S17B",
                              "8.7 ",
                              "5.2 Anzahl:1",
                              "4.1   LXvr: G1   LCol 1   LRow 16   LAnrede 1   LAdrnr 7",
                              "8.3b - LXvr: G1",
                              "8.4b - LXvr: G1",
                              "8.6b - LId: G3  - xvs: S16A",
                              "8.7 ",
                              "5.3 Anzahl:0",
                              "5.4 Anzahl:0",
                              "5.1 Anzahl:2",
                              "5.2 Anzahl:2",
                              "5.4 Anzahl:2",
                              "6.1   LXvr:    LCol 3   LRow 16   LAdrnr 8",
                              "8.3b - LXvr: ",
                              "8.4b - LXvr: G4",
                              "8.6b - LId: G5  - xvs: S16M",
                              "8.7 ",
                              "6.2",
                              "Kunde konnte nicht einem Sitzplatz zugewiesen werden",
                          }));
    // The boxes come after the commit.
    EXPECT_EQ(dialogs.Shown, QStringList{"Kunde konnte nicht einem Sitzplatz zugewiesen werden"});
}

TEST_P(QmRestplaetze, BookingCustomersOfThePgCommand)
{
    // The pg command updates these rows and does not insert them, so they must exist beforehand.
    // The ids match the "K" ids that Customers() writes.
    Exec({"insert into res_kunde (res_kunde_id, status) values ('K1', 1)",
          "insert into res_kunde (res_kunde_id, status) values ('K2', 1)",
          "insert into res_kunde (res_kunde_id, status) values ('K3', 1)"});
    // The link row must go into the table without "tessmar.", the one this command works on.
    Seats({{17, "A", "R", "N", "PL17A-"}, {17, "B"}, {16, "C"}}, "res_sitz2res");
    Customers({{1, 1, 2}, {2, 2, 1}, {3, 1, 0}});
    EXPECT_EQ(Allocate("dbg=Y", "#qm_restplaetze_pg"), "");
    // The customer rows are updated on every seat; 3 got none.
    EXPECT_EQ(
        Rows("select res_kunde_id, res_bus_id, pnr_number, preis_gesamt, status, progchg "
             "from res_kunde order by res_kunde_id"),
        QStringList({"K1|" + FBus + "|9001|0|42|QS3 - restplaetze",
                     "K2|" + FBus + "|9002|0|42|QS3 - restplaetze", "K3|NULL|NULL|NULL|1|NULL"}));
    EXPECT_EQ(Rows("select res_bus_sitz_id, res_kunde_id, preis, aktiv from res_sitz2res order "
                   "by res_bus_sitz_id"),
              QStringList({"S16C|K2|0|Y", "S17A|K1|0|Y", "S17B|K1|0|Y"}));
    // The link id is unchanged, so the existing row was updated and not replaced.
    EXPECT_EQ(Rows("select res_sitz2res_id from res_sitz2res where res_bus_sitz_id = 'S17A'"),
              QStringList{"PL17A-" + FToken});
    // LXvr holds the customer's id from the start, because no reservation has to be created. A
    // seat without a link row therefore traces only 8.6b and 8.7. Customer 3, with nothing to get,
    // still passes through 5.1, 5.2 and 5.4.
    EXPECT_EQ(Lines("O"), QStringList({
                              "5.1 Anzahl:2",
                              "8.3a - LXvr: K1",
                              "8.4a - LXvr: K1",
                              "8.6a - LId: PL17A-T",
                              "8.7 ",
                              "8.6b - LId: G1  - xvs: S17B",
                              "8.7 ",
                              "5.2 Anzahl:0",
                              "5.4 Anzahl:0",
                              "5.1 Anzahl:1",
                              "5.2 Anzahl:1",
                              "4.1   LXvr: K2   LCol 4   LRow 16   LAnrede 2   LPnrNumber 9002",
                              "8.6b - LId: G2  - xvs: S16C",
                              "8.7 ",
                              "5.3 Anzahl:0",
                              "5.4 Anzahl:0",
                              "5.1 Anzahl:0",
                              "5.2 Anzahl:0",
                              "5.4 Anzahl:0",
                          }));
}

TEST_P(QmRestplaetze, TheConnectionOfTheLine)
{
    FullBus();
    Customers({{1, 1, 1}});
    // Only the command line carries "db", so both queries have run when the name is not found. The
    // next call fills the buffers again with its own "#sql" and "#sql2" lines.
    EXPECT_EQ(Allocate("db=elsewhere"), "Connection not found: elsewhere");
    // The failed command took both buffers.
    EXPECT_EQ(Allocate("db=DEFAULT"), "");
    // 17A is still the first seat given, so the failed call has placed nobody.
    EXPECT_EQ(Placed(), QStringList{"17A:1"});
}

} // namespace
