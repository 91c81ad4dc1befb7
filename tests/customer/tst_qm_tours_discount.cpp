// $NEWTOURNR and $QM_EARABATT on every database: the next free tour number
// of an aktion, and the group discount of a booking.
#include "uQelError.h"
#include "uQmDbTest.h"

using namespace qeltest;
using namespace qmtest;

namespace {

class QmTours : public QmDbTest {
protected:
    QString Call(const QString &ACall)
    {
        try {
            return FQsl.Root->ReplaceFunctions(ACall);
        } catch (const EQelError &E) {
            return "raises " + E.Message();
        }
    }
};
QEL_ON_EVERY_BACKEND(QmTours);

TEST_P(QmTours, NewTourNumberSkipsTheNumbersOfTheAktion)
{
    Exec({"insert into buf (aktion, tournr) values (7, '47112')",
          "insert into buf (aktion, tournr) values (7, '99996')",
          "insert into buf (aktion, tournr) values (8, '00477')",
          // An empty tour number in use: a search would never end on it.
          "insert into buf (aktion, tournr) values (7, '')"});
    struct TCase {
        const char *Start; // the variable before
        int Aktion;
        const char *Result;
        const char *After; // the variable after
    };
    const TCase cases[] = {
        {"4711", 7, "47121", "4713"}, // 47112 is used: the tour number of 4712
        {"4711", 8, "47112", "4712"}, // used by another aktion only
        {"0047", 7, "00477", "0048"}, // the width and the leading zeros stay
        {"0047", 8, "00485", "0049"},
        {"9999", 7, "", "10001"}, // 99996 is used, and 10000 has five digits
        {"", 7, "", "1"},         // returns at once
    };
    for (const TCase &c : cases) {
        FQsl.Root->SetVariable("t", c.Start);
        EXPECT_EQ(Call(QString("[$NEWTOURNR(t,%1)]").arg(c.Aktion)), QString("[%1]").arg(c.Result))
            << c.Start << " " << c.Aktion;
        EXPECT_EQ(Var("t"), c.After) << c.Start << " " << c.Aktion;
    }
}

// The end of the search is the module's own: one database shows it.
class QmToursExhausted : public QmTours {};
QEL_ON_BACKENDS(QmToursExhausted, Backend::Sqlite);

TEST_P(QmToursExhausted, TenThousandUsedNumbersEndTheSearch)
{
    QStringList rows;
    for (int n = 0; n < 10000; ++n) {
        const QString number = QString::number(n).rightJustified(4, u'0');
        rows << "('" + number + "')";
    }
    // Every four-digit number with its check digit is used by aktion 9.
    Exec({"create index buf_tournr on buf (aktion, tournr)", "create table numbers (nr varchar(4))",
          "insert into numbers values " + rows.join(','),
          "insert into buf (aktion, tournr) select 9, nr || ((11 - (5 * substr(nr, 1, 1) + 4 * "
          "substr(nr, 2, 1) + 3 * substr(nr, 3, 1) + 2 * substr(nr, 4, 1)) % 11) % 10) from "
          "numbers"});
    FQsl.Root->SetVariable("t", "0000");
    EXPECT_EQ(Call("$NEWTOURNR(t,9)"), "raises Error: $NEWTOURNR keine freie Tournummer");
    EXPECT_EQ(FQsl.Log->texts("E"), QStringList{"$NEWTOURNR keine freie Tournummer"});
    EXPECT_EQ(Var("t"), "10000");
}

class QmDiscount : public QmTours {
protected:
    void SetUp() override
    {
        QmTours::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Ages on the tour date 01.07.2024.
        const struct {
            int Adrnr;
            const char *Born;
        } persons[] = {
            {1, "1984-07-01"},  // 40
            {2, "1986-07-01"},  // 38
            {3, "2012-07-01"},  // 12
            {4, "2016-07-01"},  // 8
            {5, "1994-07-01"},  // 30
            {6, "2014-07-02"},  // 9,9986, 10,00 in two decimals
            {7, "1924-07-01"},  // 100
            {11, "1922-07-01"}, // 102
            {12, "1923-07-01"}, // 101
            {9, "1974-07-01"},  // 50
            {10, "1979-07-01"}, // 45
        };
        QStringList sql;
        for (const auto &p : persons)
            sql << QString("insert into vasd values (%1, %2)")
                       .arg(p.Adrnr)
                       .arg(DateLiteral(p.Born));
        sql << "insert into vasd values (8, NULL)"; // no birth date
        for (int aktion = 1; aktion <= 10; ++aktion) {
            sql << QString("insert into buf values (%1, 'T1', %2, 100)")
                       .arg(aktion)
                       .arg(DateLiteral("2024-07-01"));
            sql << QString("insert into buf values (%1, 'T2', %2, 99.99)")
                       .arg(aktion)
                       .arg(DateLiteral("2024-07-01"));
        }
        // mtf: aktion, tournr, adrnr, hbucher (0: the main booker), lfdnrz.
        const char *const bookings[] = {
            "(1, 'T1', 1, 0, 1)",  "(1, 'T1', 2, 1, 1)",                         // two persons
            "(2, 'T1', 3, 1, 1)",  "(2, 'T1', 1, 0, 1)",   "(2, 'T1', 2, 1, 1)", // 12 first
            "(3, 'T1', 1, 0, 1)",  "(3, 'T1', 2, 1, 1)",   "(3, 'T1', 3, 1, 1)",
            "(3, 'T1', 4, 1, 1)",                                                // + 8
            "(4, 'T2', 1, 0, 1)",  "(4, 'T2', 2, 1, 1)",   "(4, 'T2', 5, 1, 1)", // 99,99, 30
            "(5, 'T1', 4, 1, 2)",  "(5, 'T1', 1, 0, 1)",   "(5, 'T1', 2, 1, 1)", // two groups
            "(5, 'T1', 3, 1, 1)",  "(5, 'T1', 9, 1, 2)",   "(5, 'T1', 10, 1, 2)",
            "(6, 'T1', 1, 0, 1)",  "(6, 'T1', 2, 1, 1)",   "(6, 'T1', 3, 1, 1)", // another booker's
            "(6, 'T1', 4, 99, 1)",                                               // child
            "(7, 'T1', 11, 0, 1)", "(7, 'T1', 12, 11, 1)", "(7, 'T1', 7, 11, 1)", // 102, 101, 100
            "(8, 'T1', 1, 0, 1)",  "(8, 'T1', 2, 1, 1)",   "(8, 'T1', 6, 1, 1)",  // 10.00 years
            "(9, 'T1', 1, 0, 1)",  "(9, 'T1', 8, 1, 1)",   "(9, 'T1', 3, 1, 1)",  // no birth date
            "(10, 'T1', 3, 0, 1)", "(10, 'T1', 4, 3, 1)",                         // children only
        };
        for (const char *booking : bookings)
            sql << QString("insert into mtf values ") + booking;
        Exec(sql);
    }
};
QEL_ON_EVERY_BACKEND(QmDiscount);

TEST_P(QmDiscount, GroupDiscountOfABooking)
{
    struct TCase {
        int Aktion;
        int Adrnr;
        QString Sum;
        const char *What;
    };
    const TCase cases[] = {
        {1, 1, "0", "two persons pay in full"},
        {2, 1, "50", "40, 38, 12: half the fare of the 12-year-old"},
        {3, 1, "150", "40, 38, 12, 8: half and the whole fare"},
        {4, 1, "19,998", "a fare of 99,99 aged 30: a fifth"},
        {5, 1, "150", "two groups of one booking, each with its own first two"},
        {6, 1, "50", "the main booker's persons only"},
        {6, 2, "0", "a person booked by another is no main booker"},
        {6, 0, "0", "address number 0 books nothing"},
        {7, 11, "0", "a third person of 100 years adds nothing"},
        {8, 1, "50", "9,9986 years are 10,00 in two decimals: half"},
        {9, 1, "50", "without a birth date: no discount, counted first"},
        {10, 3, "0", "two children: the first two pay"},
        {11, 1, "0", "no persons"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Call(QString("$QM_EARABATT(%1,%2)").arg(c.Aktion).arg(c.Adrnr)), c.Sum) << c.What;
}

} // namespace
