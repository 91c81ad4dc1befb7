// $QM_GUTSCH and $QM_GUTSCH2 on every database: the next free numbers, the
// stored rows and dates, the bound code, a failed insert, the lock of the
// voucher numbers (also inside a script's transaction) and two clients
// issuing vouchers of one code at the same time.
#include "uQelError.h"
#include "uQelQmVouchers.h"
#include "uQmDbTest.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using namespace qeltest;
using namespace qmtest;

namespace {

// The year as $QM_GUTSCH appends it.
QString Year()
{
    return QString::number(QDate::currentDate().year() - 2000);
}

QString DateText(const QDate &ADate)
{
    return ADate.toString("dd.MM.yyyy");
}

class QmVouchers : public QmDbTest {
protected:
    // The result of a $-function call, or "raises " and its error.
    QString Call(const QString &ACall)
    {
        try {
            return FQsl.Root->ReplaceFunctions(ACall);
        } catch (const EQelError &E) {
            return "raises " + E.Message();
        }
    }
    QStringList Stored(const QString &ACode)
    {
        return Rows("select mndtid, adrnr, gutschein_code, gutschein_nr, datum_gueltigbis, "
                    "refmndtid, bit_pro_person, wert, bemerkung, datum_gueltigab, bit_entwertet "
                    "from mgs where gutschein_code = '" +
                    ACode + "' order by adrnr");
    }
    // True when another connection could take the lock of the voucher
    // numbers now (it lets go of it again at once).
    bool LockFree() const
    {
        const QString name = QUuid::createUuid().toString(QUuid::Id128);
        bool free = false;
        {
            QSqlDatabase db;
            QString probe;
            if (FBackend == Backend::Sqlite) {
                db = QSqlDatabase::addDatabase("QSQLITE", name);
                db.setDatabaseName(FSqliteFile);
                db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
                probe = "begin immediate";
            } else {
                const ServerDb &s = FServer->db();
                db = QSqlDatabase::addDatabase(s.qtDriver, name);
                db.setHostName(s.host);
                db.setPort(s.port);
                db.setUserName(s.user);
                db.setPassword(s.password);
                db.setDatabaseName(s.database);
                probe = FBackend == Backend::Postgres
                            ? "select pg_try_advisory_lock(hashtext('qel_qm_gutsch'))"
                            : "select is_free_lock(concat('qel_qm_gutsch.', md5(database())))";
            }
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            if (q.exec(probe))
                free = FBackend == Backend::Sqlite || (q.next() && q.value(0).toBool());
            q.finish();
            if (FBackend == Backend::Sqlite && free)
                q.exec("rollback");
            if (FBackend == Backend::Postgres && free)
                q.exec("select pg_advisory_unlock(hashtext('qel_qm_gutsch'))");
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return free;
    }
};
QEL_ON_EVERY_BACKEND(QmVouchers);

TEST_P(QmVouchers, NextFreeNumbersOfTheCodes)
{
    Exec({"insert into mgs (gutschein_code, gutschein_nr) values ('K', 15101)",
          "insert into mgs (gutschein_code, gutschein_nr) values ('A', 12325)",
          "insert into mgs (gutschein_code, gutschein_nr) values ('A', 999)",
          "insert into mgs (gutschein_code, gutschein_nr) values ('C', 12325)"});
    struct TCase {
        const char *Call;
        QString Result;
    };
    const TCase cases[] = {
        // "K": the smallest free zahl1 + 15000 * zahl2, no year.
        {"$QM_GUTSCH(7,K,10,x,now)", "K15102"},
        {"$QM_GUTSCH2(7,K,10,x,now,)", "K15103"},
        // Other codes: the highest number less its year, + 1, and the year.
        {"$QM_GUTSCH(7,A,10,x,now)", "A124" + Year()},
        // The twin: the highest number + 1.
        {"$QM_GUTSCH2(7,C,10,x,now,)", "C12326"},
        // A code without vouchers: the year alone, or nothing.
        {"$QM_GUTSCH(7,B,10,x,now)", "B" + Year()},
        {"$QM_GUTSCH2(7,D,10,x,now,)", "D"},
        // The code is bound, never pasted into the statement.
        {"$QM_GUTSCH2(7,O'X\\,10,x,now,)", "O'X\\"},
        {"$QM_GUTSCH2(7,O'X\\,10,x,now,)", "O'X\\"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Call(c.Call), c.Result) << c.Call;
    EXPECT_EQ(Rows("select gutschein_nr from mgs where gutschein_code = 'B'"), QStringList{Year()});
    EXPECT_EQ(Rows("select gutschein_nr from mgs where gutschein_code = 'D'"), QStringList{"NULL"});
    EXPECT_EQ(Rows("select count(*) from mgs where gutschein_code = 'O''X\\'"), QStringList{"2"});
}

TEST_P(QmVouchers, KNumbersAreTheFreeCombinationsOfTwoDayNumbers)
{
    // Only "K" itself: "k" is another code, which takes the year.
    EXPECT_EQ(Call("$QM_GUTSCH(7,k,10,x,now)"), "k" + Year());
    EXPECT_EQ(Call("$QM_GUTSCH(7,K,10,x,now)"), "K15101");
    // A gap is filled first; once every first number (101 to 366) of the
    // second number 1 is used, the second number 2 follows.
    QStringList used;
    for (int zahl = 103; zahl <= 366; ++zahl)
        used << QString("('K', %1)").arg(15000 + zahl);
    Exec({"insert into mgs (gutschein_code, gutschein_nr) values " + used.join(',')});
    EXPECT_EQ(Call("$QM_GUTSCH2(7,K,10,x,now,)"), "K15102");
    EXPECT_EQ(Call("$QM_GUTSCH(7,K,10,x,now)"), "K30101");
    EXPECT_EQ(Call("$QM_GUTSCH(7,K,10,x,now)"), "K30102");
}

TEST(QmVoucherDates, ValidToIsTheLastDayOfTheMonth24MonthsAhead)
{
    struct TCase {
        QDate Today;
        QDate ValidTo;
    };
    const TCase cases[] = {
        {{2026, 12, 14}, {2028, 12, 31}}, // the year turns within the 25 months
        {{2026, 1, 31}, {2028, 1, 31}},   {{2026, 2, 1}, {2028, 2, 29}}, // a leap year's February
        {{2027, 2, 28}, {2029, 2, 28}},   {{2026, 11, 30}, {2028, 11, 30}},
    };
    for (const TCase &c : cases) {
        const TDateTime today = *TryEncodeDateTime(c.Today.year(), c.Today.month(), c.Today.day());
        EXPECT_EQ(DateToStr(TQelQmVouchers::EndOfMonth24Ahead(today)),
                  c.ValidTo.toString("dd.MM.yyyy"))
            << c.Today.toString("dd.MM.yyyy").toStdString();
    }
    const TDateTime today = *TryEncodeDateTime(2026, 12, 14);
    for (const char *now : {"now", "NOW", "Now"})
        EXPECT_EQ(TQelQmVouchers::ValidFrom(now, today), today) << now;
    for (const char *other : {"", "heute", "now ", "27.07.2026"})
        EXPECT_EQ(DateToStr(TQelQmVouchers::ValidFrom(other, today)), "27.07.1940") << other;
}

TEST_P(QmVouchers, StoredRowsAndTheirDates)
{
    const QDate today = QDate::currentDate();
    const QDate endOfMonth24 = QDate(today.year(), today.month(), 1).addMonths(25).addDays(-1);
    EXPECT_EQ(Call("$QM_GUTSCH(7,A,10,Gutschein,NOW)"), "A" + Year());
    EXPECT_EQ(Call("$QM_GUTSCH(8,A,12,later,später)"), "A" + Year());
    EXPECT_EQ(Call("$QM_GUTSCH2(9,C,20,bis,now,31.12.2030)"), "C");
    EXPECT_EQ(Stored("A"), QStringList({"1|7|A|" + Year() + "|" + DateText(endOfMonth24) +
                                            "|28|N|10|Gutschein|" + DateText(today) + "|N",
                                        "1|8|A|" + Year() + "|" + DateText(endOfMonth24) +
                                            "|28|N|12|later|27.07.1940|N"}));
    EXPECT_EQ(Stored("C"),
              QStringList({"1|9|C|NULL|31.12.2030|28|N|20|bis|" + DateText(today) + "|N"}));

    // A valid-to that is no date: 365 days from the call, time of day kept.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(Call("$QM_GUTSCH2(9,E,20,bis,now,irgendwann)"), "E");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QStringList stored = Rows("select datum_gueltigbis from mgs where gutschein_code = 'E'");
    ASSERT_EQ(stored.size(), 1);
    const QDateTime validTo = QDateTime::fromString(stored.first(), "dd.MM.yyyy hh:mm:ss");
    EXPECT_GE(validTo, before.addDays(365)) << stored.first().toStdString();
    EXPECT_LE(validTo, after.addDays(365)) << stored.first().toStdString();
}

TEST_P(QmVouchers, ConnectionParameter)
{
    EXPECT_EQ(Call("$QM_GUTSCH(7,A,10,x,now,default)"), "A" + Year());
    EXPECT_EQ(Call("$QM_GUTSCH(7,A,10,x,now,elsewhere)"), "raises Connection not found: elsewhere");
    EXPECT_EQ(Call("$QM_GUTSCH2(7,A,10,x,now,,elsewhere)"),
              "raises Connection not found: elsewhere");
}

TEST_P(QmVouchers, AFailedInsertLeavesNothingAndFreesTheLock)
{
    const QString error = Call("$QM_GUTSCH2(7,A,10,refused,now,)");
    EXPECT_TRUE(error.startsWith("raises ")) << error.toStdString();
    EXPECT_EQ(Rows("select count(*) from mgs"), QStringList{"0"});
    EXPECT_FALSE(FDm->DefaultCon()->InTransaction());
    EXPECT_TRUE(LockFree());
    EXPECT_EQ(Call("$QM_GUTSCH2(7,A,10,x,now,)"), "A");
    EXPECT_TRUE(LockFree());
}

TEST_P(QmVouchers, InsideAScriptsTransactionTheLockLastsUntilItsEnd)
{
    FDm->StartTransaction("default");
    EXPECT_EQ(Call("$QM_GUTSCH(7,A,10,x,now)"), "A" + Year());
    EXPECT_TRUE(FDm->DefaultCon()->InTransaction());
    EXPECT_FALSE(LockFree());
    FDm->Rollback("default");
    EXPECT_TRUE(LockFree());
    EXPECT_EQ(Rows("select count(*) from mgs"), QStringList{"0"});

    FDm->StartTransaction("default");
    EXPECT_EQ(Call("$QM_GUTSCH(7,A,10,x,now)"), "A" + Year());
    FDm->Commit("default");
    EXPECT_TRUE(LockFree());
    EXPECT_EQ(Rows("select count(*) from mgs"), QStringList{"1"});
}

// Two clients issuing vouchers of one code at the same time: two qslrun
// processes on the same server database.
class QmVoucherRace : public QmVouchers {};
QEL_ON_BACKENDS(QmVoucherRace, Backend::Postgres, Backend::MariaDb);

TEST_P(QmVoucherRace, TwoClientsNeverShareANumber)
{
    Exec({"insert into mgs (gutschein_code, gutschein_nr) values ('R', 1000)"});
    const int perClient = 25;
    writeFile("issue.qsl", QString("#loop lf=1 lt=%1 n=i ern=\"#setvar n=v z=$QM_GUTSCH2(1,R,10,"
                                   "race,now,)\"\n")
                               .arg(perClient)
                               .toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", path("config"));
    QProcess clients[2];
    for (QProcess &client : clients) {
        client.setProcessEnvironment(env);
        client.start(QStringLiteral(QEL_QSLRUN_PATH), {"--ini", FIni, path("issue.qsl")});
    }
    for (QProcess &client : clients) {
        ASSERT_TRUE(client.waitForFinished(120000));
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardOutput().toStdString()
                                        << client.readAllStandardError().toStdString();
    }
    EXPECT_EQ(Rows("select count(*), count(distinct gutschein_nr), max(gutschein_nr) from mgs "
                   "where gutschein_code = 'R'"),
              QStringList{QString("%1|%1|%2").arg(2 * perClient + 1).arg(1000 + 2 * perClient)});
}

TEST_P(QmVoucherRace, InAScriptsTransactionThatReadBeforeTheNumbersOfOthersCount)
{
    Exec({"insert into mgs (gutschein_code, gutschein_nr) values ('R', 1000)"});
    FDm->StartTransaction("default");
    // The script's transaction reads first; a repeatable read would keep
    // what it saw then.
    EXPECT_EQ(Rows("select max(gutschein_nr) from mgs where gutschein_code = 'R'"),
              QStringList{"1000"});
    // Meanwhile another client issues 1001 and 1002 of the two rules.
    Exec({"insert into mgs (gutschein_code, gutschein_nr) values ('R', 1001)",
          "insert into mgs (gutschein_code, gutschein_nr) values ('S', 12325)",
          "insert into mgs (gutschein_code, gutschein_nr) values ('K', 15101)"});
    EXPECT_EQ(Call("$QM_GUTSCH2(1,R,10,x,now,)"), "R1002");
    EXPECT_EQ(Call("$QM_GUTSCH(1,S,10,x,now)"), "S124" + Year());
    EXPECT_EQ(Call("$QM_GUTSCH(1,K,10,x,now)"), "K15102");
    FDm->Commit("default");
    EXPECT_EQ(Rows("select count(*), count(distinct gutschein_nr) from mgs where gutschein_code "
                   "= 'R'"),
              QStringList{"3|3"});
}

} // namespace
