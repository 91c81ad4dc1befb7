// $QM_SOUNDEX and "#qm_asd_adrnr" on every database: the phonetic codes of
// the database's functions, the exact step by e-mail, the fuzzy step by
// score, the derived values, the statements with and without the birth-date
// clauses, and a missing phonetic function.
#include "uQelError.h"
#include "uQelQmAddressMatch.h"
#include "uQmDbTest.h"

using namespace qeltest;
using namespace qmtest;

namespace {

// Only the removed name goes and nothing is trimmed, so the blank or hyphen beside it stays: "Anna
// Müller" without "anna" is " Müller". The blank matters because the phonetic code is taken from
// this remainder.
TEST(QmAddressKeys, FirstNameRemovedOnceFromTheLastNameWithoutRegardToCase)
{
    struct TCase {
        const char16_t *LastName;
        const char16_t *FirstName;
        const char16_t *Left;
    };
    const TCase cases[] = {
        {u"Anna Müller", u"anna", u" Müller"},
        {u"Anna Anna", u"ANNA", u" Anna"}, // once only
        {u"Müller-Anna", u"anna", u"Müller-"},
        {u"Müller", u"Hans", u"Müller"},
        {u"Müller", u"", u"Müller"}, // an empty first name removes nothing
        {u"JÖRG", u"jörg", u""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TQelQmAddressMatch::LastNameWithout(QString::fromUtf16(c.LastName),
                                                      QString::fromUtf16(c.FirstName)),
                  QString::fromUtf16(c.Left))
            << QString::fromUtf16(c.LastName).toStdString();
}

// The fixture turns a result or an error into one string, so a test can compare either with a
// single EXPECT_EQ. The expected statements are built here as well, since their postcode
// expression depends on the database under test.
class QmAddressMatch : public QmDbTest {
protected:
    QString Call(const QString &ACall)
    {
        // Only EQelError becomes text; another kind of exception leaves the function and fails the
        // test.
        try {
            return FQsl.Root->ReplaceFunctions(ACall);
        } catch (const EQelError &E) {
            return "raises " + E.Message();
        }
    }
    // Runs "#qm_asd_adrnr" with the parameters after the targets r and t,
    // which hold "old" before; answers "result|resulttyp" or the error.
    QString Match(const QString &AParams)
    {
        // The preset "old" tells emptied targets from untouched ones: a search without a hit
        // returns "|", while a target that was never written would still show "old". After an
        // error the targets are not part of the returned text, so tests read them with Var.
        FQsl.Root->SetVariable("r", "old");
        FQsl.Root->SetVariable("t", "old");
        const QString error = Run("#qm_asd_adrnr result=r resulttyp=t " + AParams);
        return error.isEmpty() ? Var("r") + "|" + Var("t") : "raises " + error;
    }
    // A candidate row of asd.
    struct TRow {
        int Adrnr;
        const char *Email; // nullptr: NULL
        int Anrede;
        // Phonetic codes of the last name, first name and street, compared with :nnmc, :vnmc and
        // :strmc. Rows that must not match by a code hold 0.
        int Nnmc, Vnmc, Strmc;
        // The postcode is stored as two numbers without leading zeros: 1 and 234 stand for 01234.
        int PlzReg, PlzRest;
        const char *Born; // "yyyy-mm-dd" or nullptr
        // Ranks the hits of the exact step: 1 and 900 come first, while 999 and 998 only go before
        // rows that meet no other rank.
        int Ag;
        const char *Vorname, *Nachname, *Str, *Hnr;
    };
    void Insert(const std::vector<TRow> &ARows)
    {
        // The values go in by position, so their order must be that of the columns of asd. NULL is
        // written without quotes to be a real null and not a text. The last four texts share one
        // arg call, which fills them in a single pass, so a "%1" inside one text is not taken for
        // a marker.
        QStringList sql;
        for (const TRow &r : ARows)
            sql << QString("insert into asd values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, "
                           "%11, %12, %13, %14)")
                       .arg(r.Adrnr)
                       .arg(r.Email ? Literal(r.Email) : "NULL")
                       .arg(r.Anrede)
                       .arg(r.Nnmc)
                       .arg(r.Vnmc)
                       .arg(r.Strmc)
                       .arg(r.PlzReg)
                       .arg(r.PlzRest)
                       .arg(r.Born ? DateLiteral(r.Born) : "NULL")
                       .arg(r.Ag)
                       .arg(Literal(r.Vorname), Literal(r.Nachname), Literal(r.Str),
                            Literal(r.Hnr));
        Exec(sql);
    }
    QString Literal(const char *AText) const { return TextLiteral(QString::fromUtf8(AText)); }
    // The statement the last step prepared.
    QString LastStatement() const { return FDm->DefaultCon()->GetQuery("asdadrnr")->Sql(); }
    // The statements as the operator writes them, with this database's
    // postcode expression.
    QString Postcode() const
    {
        switch (FBackend) {
        case Backend::Postgres:
            return "lpad(cast(plzreg as text), 2, '0') || lpad(cast(plzrest as text), 3, '0')";
        case Backend::MariaDb:
            return "concat(lpad(plzreg, 2, '0'), lpad(plzrest, 3, '0'))";
        case Backend::Sqlite:
            break;
        }
        // For 1 and 234 this takes the last two characters of "001" and the last three of
        // "000234", which gives "01234".
        return "substr('00' || plzreg, -2) || substr('000' || plzrest, -3)";
    }
    QString Operators(QString AText) const
    {
        // The search text must stay letter for letter what the two statement builders write;
        // otherwise nothing is replaced and the comparison fails on every database.
        return AText.replace("lpad(plzreg, 2, '0') || lpad(plzrest, 3, '0')", Postcode());
    }
    QString ExactStatement(bool ABirthDate) const
    {
        // The text is compared character by character, so the double blanks belong to the
        // expectation. The case expression takes the first rank that applies: a row of group 900
        // gets 1 even if its street and first name match too.
        return Operators(
            QString("select adrnr from asd  where (email = :email and nachnamemc = :nnmc  and "
                    "anrede = :anrede) ") +
            (ABirthDate ? " or (email = :email and gebdatum = :gebdat) " : "") +
            " or (email = :email and lpad(plzreg, 2, '0') || lpad(plzrest, 3, '0') = :plz "
            "and strmc = :strmc and vornamemc = :vnmc) "
            " order by case when ag in (1, 900) then 1 "
            " when strmc = :strmc and vornamemc = :vnmc then 2 "
            " when strmc = :strmc then 3 "
            " when vornamemc = :vnmc then 4 "
            " when ag in (999, 998) then 12 else 23 end ");
    }
    QString FuzzyStatement(bool ABirthDate) const
    {
        // Postcode and form of address are required throughout. Of last name code, first name
        // code, street code and birth date, three must agree; without a valid date only the three
        // codes are left to do so.
        return Operators(
            QString("select * from asd  where lpad(plzreg, 2, '0') || lpad(plzrest, 3, '0') = "
                    ":plz and anrede = :anrede and  ((nachnamemc = :nnmc and vornamemc = :vnmc "
                    "and strmc = :strmc) ") +
            (ABirthDate ? " or (nachnamemc = :nnmc and vornamemc = :vnmc and gebdatum = :gebdat)  "
                          "or (nachnamemc = :nnmc and gebdatum = :gebdat and strmc = :strmc)  or "
                          "(gebdatum = :gebdat and vornamemc = :vnmc and strmc = :strmc) "
                        : "") +
            ")");
    }
};
QEL_ON_EVERY_BACKEND(QmAddressMatch);

// The command of most cases: Anna Müller of Hauptstraße 12a, 01234.
const QString CAnna = "anrede=2 vorname=Anna nachname=\"Anna Müller\" strasse=Hauptstraße "
                      "hnr=12a plz=1234";

TEST_P(QmAddressMatch, PhoneticCodesOfTheDatabase)
{
    struct TCase {
        const char *Call;
        const char *Result;
    };
    const TCase cases[] = {
        {"$QM_SOUNDEX(o,x,Müller)", "91"}, // mode O, length 5
        {"$QM_SOUNDEX(Ost,5,Müller)", "91"},
        {"$QM_SOUNDEX(N,5,Müller)", "92"},
        {"$QM_SOUNDEX(,5,Müller)", "92"}, // no mode: N
        {"$QM_SOUNDEX(x,3,Müller)", "29"},
        {"$QM_SOUNDEX(N,3,Unbekannt)", "0"},  // no code
        {"$QM_SOUNDEX(N,5,O'Brien\\)", "93"}, // quote and backslash reach the database
        {"$QM_SOUNDEX(N,5,Müller,default)", "92"},
        {"$QM_SOUNDEX(N,5,Müller,elsewhere)", "raises Connection not found: elsewhere"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Call(c.Call), c.Result) << c.Call;
}

TEST_P(QmAddressMatch, FuzzyStepWithoutEmail)
{
    // The last name's code is that of " Müller" (the first name removed),
    // the postcode 01234, and the texts score as anna, mueller, hauptstr, 12.
    Insert(
        {{301, nullptr, 2, 21, 11, 31, 1, 234, nullptr, 5, "Anna", "Müller", "Hauptstr.", "12"},
         {302, nullptr, 2, 29, 11, 31, 1, 234, nullptr, 5, "Anna", "Müller", "Hauptstr.", "12"}});
    EXPECT_EQ(Match(CAnna), "301|M");
    EXPECT_EQ(LastStatement(), FuzzyStatement(false));
    EXPECT_EQ(Match(CAnna.left(CAnna.size() - 4) + "01234"), "301|M") << "plz 01234 unchanged";
    // Cutting nine characters drops "anrede=2 ", so the command holds just the one form of
    // address, 1.
    EXPECT_EQ(Match("anrede=1 " + CAnna.mid(9)), "|") << "the form of address must match";
    EXPECT_EQ(Match(CAnna + "0"), "|") << "plz 12340";
    // Results can go to positional values too.
    EXPECT_EQ(Run("#qm_asd_adrnr result=0 resulttyp=1 " + CAnna), "");
    EXPECT_EQ(FQsl.Root->GetValues(0), "301");
    EXPECT_EQ(FQsl.Root->GetValues(1), "M");
}

TEST_P(QmAddressMatch, FirstPartOfADoubleFirstNameAndTheStreetShortened)
{
    // The command names no form of address, yet the statement compares it and this row with 1 is
    // expected, so a missing anrede counts as 1. The later commands without it rely on the same.
    Insert({{310, nullptr, 1, 22, 12, 31, 10, 115, nullptr, 5, "Hans", "Schmidt", "Hauptstrasse",
             "7"}});
    EXPECT_EQ(Match("vorname=Hans-Peter nachname=Schmidt strasse=Hauptstraße hnr=7 plz=10115"),
              "310|M");
}

TEST_P(QmAddressMatch, TheScoreMustBeAboveTheThreshold)
{
    // Klaus and Klaas share their code; one letter of five scores 96.
    Insert(
        {{320, nullptr, 1, 24, 13, 32, 50, 667, nullptr, 5, "Klaas", "Meier", "Bahnhofweg", "3"}});
    const QString klaus = "vorname=Klaus nachname=Meier strasse=Bahnhofweg hnr=3 plz=50667";
    EXPECT_EQ(Match(klaus), "|") << "96 is not above 96: both targets emptied";
    EXPECT_EQ(Match(klaus + " proz=95"), "320|M");
}

TEST_P(QmAddressMatch, TiesKeepTheRowTheDatabaseGaveFirst)
{
    // The house number 3b scores no worse than 3 for hnr=3, otherwise 331 would win. The fuzzy
    // statement has no "order by", so the test relies on the database returning the rows as
    // inserted.
    Insert(
        {{330, nullptr, 1, 24, 13, 32, 50, 667, nullptr, 5, "Klaus", "Meier", "Bahnhofweg", "3b"},
         {331, nullptr, 1, 24, 13, 32, 50, 667, nullptr, 5, "Klaus", "Meier", "Bahnhofweg", "3"}});
    EXPECT_EQ(Match("vorname=Klaus nachname=Meier strasse=Bahnhofweg hnr=3 plz=50667"), "330|M");
}

TEST_P(QmAddressMatch, BirthDateClausesOnlyForAValidDate)
{
    // Same names and birth date, another street: found only by the
    // birth-date clauses.
    Insert({{340, nullptr, 2, 21, 11, 32, 1, 234, "1980-05-04", 5, "Anna", "Müller", "Bahnhofweg",
             "12"}});
    // With proz=0 the different street cannot reject the row by its score, so the empty results
    // below come from the missing birth-date clauses.
    EXPECT_EQ(Match(CAnna + " gebdat=04.05.1980 proz=0"), "340|M");
    EXPECT_EQ(LastStatement(), FuzzyStatement(true));
    // A day that does not exist, an excluded calendar date, a date with a time and a plain word
    // all count as no birth date; none of them raises an error.
    for (const char *noDate : {"31.02.2020", "30.12.1899", "04.05.1980 10:00", "gestern"}) {
        EXPECT_EQ(Match(CAnna + " gebdat=\"" + noDate + "\" proz=0"), "|") << noDate;
        EXPECT_EQ(LastStatement(), FuzzyStatement(false)) << noDate;
    }
}

TEST_P(QmAddressMatch, ExactStepByEmailAndItsOrder)
{
    const char *mail = "anna@example.org";
    // The name texts stay empty because this step compares e-mail, codes, postcode and birth date
    // but scores no texts. Deleting the winner each time brings up the next rank: 403, 402, then
    // 401 before 404.
    Insert({
        {401, mail, 2, 21, 0, 0, 0, 0, nullptr, 999, "", "", "", ""}, // name code: rank 12
        {402, mail, 1, 0, 11, 31, 1, 234, nullptr, 5, "", "", "",
         ""}, // postcode, street, first name: 2
        {403, mail, 2, 21, 0, 0, 0, 0, nullptr, 900, "", "", "", ""}, // name code, group 900: 1
        {404, mail, 2, 21, 0, 0, 0, 0, nullptr, 7, "", "", "", ""},   // name code: rank 23
    });
    const QString exact = CAnna + " email=" + mail;
    EXPECT_EQ(Match(exact), "403|E");
    EXPECT_EQ(LastStatement(), ExactStatement(false));
    Exec({"delete from asd where adrnr = 403"});
    EXPECT_EQ(Match(exact), "402|E");
    Exec({"delete from asd where adrnr = 402"});
    EXPECT_EQ(Match(exact), "401|E") << "groups 999 and 998 before the rest";
    EXPECT_EQ(Match(exact + " gebdat=04.05.1980"), "401|E");
    EXPECT_EQ(LastStatement(), ExactStatement(true));
}

TEST_P(QmAddressMatch, ExactStepByEmailAndBirthDate)
{
    // Form of address, codes and postcode all differ from the command, so only the clause with
    // e-mail and birth date reaches this row. With an invalid date that clause is gone, and the
    // fuzzy step fails on the postcode.
    Insert({{410, "a@b.de", 1, 0, 0, 0, 0, 0, "1980-05-04", 5, "", "", "", ""}});
    EXPECT_EQ(Match(CAnna + " email=a@b.de gebdat=04.05.1980"), "410|E");
    EXPECT_EQ(Match(CAnna + " email=a@b.de gebdat=31.02.2020"), "|");
}

TEST_P(QmAddressMatch, AMissedExactStepGoesOnToTheFuzzyStep)
{
    // The row has another e-mail address, which the fuzzy statement does not look at. Both steps
    // prepare the same query object, so finding the fuzzy text there shows that this step ran
    // last.
    Insert(
        {{420, "x@y.de", 2, 21, 11, 31, 1, 234, nullptr, 5, "Anna", "Müller", "Hauptstr.", "12"}});
    EXPECT_EQ(Match(CAnna + " email=anna@example.org"), "420|M");
    EXPECT_EQ(LastStatement(), FuzzyStatement(false));
}

TEST_P(QmAddressMatch, NameWithAQuoteAndABackslash)
{
    Insert({{430, nullptr, 1, 23, 14, 32, 50, 667, nullptr, 5, "Erik", "O'Brien\\", "Bahnhofweg",
             "1"}});
    // The backslash stands right before the closing quote of the value and must not escape it, or
    // the value would run on into strasse.
    EXPECT_EQ(Match("vorname=Erik nachname=\"O'Brien\\\" strasse=Bahnhofweg hnr=1 plz=50667"),
              "430|M");
}

TEST_P(QmAddressMatch, AMissingConnectionOrColumnIsAnError)
{
    Insert(
        {{440, nullptr, 2, 21, 11, 31, 1, 234, nullptr, 5, "Anna", "Müller", "Hauptstr.", "12"}});
    EXPECT_EQ(Match(CAnna + " db=elsewhere"), "raises Connection not found: elsewhere");
    // The fuzzy statement selects * and does not name hnr, so it still runs; the error comes when
    // the field is read from the found row, before a target is written.
    Exec({"alter table asd drop column hnr"});
    EXPECT_EQ(Match(CAnna), "raises Field 'hnr' not found");
    EXPECT_EQ(Var("r"), "old") << "nothing set";
}

// A missing phonetic function: the database's error passes through.  The
// functions of MariaDB belong to the whole server and stay.
class QmMissingSoundex : public QmAddressMatch {};
QEL_ON_BACKENDS(QmMissingSoundex, Backend::Sqlite, Backend::Postgres);

TEST_P(QmMissingSoundex, TheDatabasesErrorPassesThrough)
{
    Exec({FBackend == Backend::Sqlite ? "drop table pelvane_soundex"
                                      : "drop schema pelvane cascade"});
    // Only the name of the missing object is checked, because the rest of the message is worded by
    // the database. Both calls below have to fail on this same name.
    const QString missing = FBackend == Backend::Sqlite ? "pelvane_soundex" : "pelvane.soundexn";
    const QString soundex = Call("$QM_SOUNDEX(N,5,Müller)");
    EXPECT_TRUE(soundex.startsWith("raises ") && soundex.contains(missing))
        << soundex.toStdString();
    const QString match = Match(CAnna);
    EXPECT_TRUE(match.startsWith("raises ") && match.contains(missing)) << match.toStdString();
    EXPECT_EQ(Var("r"), "old") << "nothing set";
}

} // namespace
