// This file contains the address match (see uQelQmAddressMatch.h).
#include "uQelQmAddressMatch.h"

#include "uQelQmAddressScore.h"
#include "uQelQmData.h"
#include "uQelQmModule.h"
#include "uQelQmSoundex.h"

namespace {

// Looks up an address number for a person in two stages. CmdAsdAdrnr normalises the command's
// parameters into keys, tries ExactStatement when there is an email, and otherwise, or without a
// hit, scores the rows of FuzzyStatement against the given texts. The result type tells the script
// which stage matched: "E", "M" or empty. Both statements share one query name and take their
// values from BindKeys, so their placeholders and that function have to change together.
const QString CQueryName = QStringLiteral("asdadrnr");

// What the command compares, worked out once from its line.
struct TQelQmPersonKeys {
    int Anrede = 1;
    QString Email;
    QString Postcode;
    // Empty when no usable date was given; the statements then leave out :gebdat, and BindKeys
    // does not bind it.
    std::optional<TDateTime> BirthDate;
    int FirstNameCode = 0; // vnmc
    int LastNameCode = 0;  // nnmc
    int StreetCode = 0;    // strmc
};

// The fuzzy statement has no :email, hence the flag. A name that occurs several times in a
// statement is bound once.
void BindKeys(TQelParams &AQuery, const TQelQmPersonKeys &AKeys, bool AWithEmail)
{
    if (AWithEmail)
        AQuery.ParamAsString(QStringLiteral("email"), AKeys.Email);
    AQuery.ParamAsInteger(QStringLiteral("nnmc"), AKeys.LastNameCode);
    AQuery.ParamAsInteger(QStringLiteral("anrede"), AKeys.Anrede);
    if (AKeys.BirthDate)
        AQuery.ParamAsDateTime(QStringLiteral("gebdat"), *AKeys.BirthDate);
    AQuery.ParamAsInteger(QStringLiteral("strmc"), AKeys.StreetCode);
    AQuery.ParamAsInteger(QStringLiteral("vnmc"), AKeys.FirstNameCode);
    AQuery.ParamAsString(QStringLiteral("plz"), AKeys.Postcode);
}

} // namespace

// Removes the first occurrence, without regard to case: "Anna Meyer" with "anna" leaves " Meyer",
// including the space. If the first name is empty or not found, the last name comes back
// unchanged.
QString TQelQmAddressMatch::LastNameWithout(const QString &ALastName, const QString &AFirstName)
{
    if (AFirstName.isEmpty())
        return ALastName;
    const qsizetype at = ALastName.indexOf(AFirstName, 0, Qt::CaseInsensitive);
    if (at < 0)
        return ALastName;
    return ALastName.left(at) + ALastName.mid(at + AFirstName.size());
}

std::optional<TDateTime> TQelQmAddressMatch::BirthDate(const QString &AText)
{
    const std::optional<TDateTime> date = TryStrToDate(AText);
    // Only a date after 30.12.1899 (day 0) counts, and only in its ten
    // characters dd.mm.yyyy.
    if (!date || *date <= 0 || DateToStr(*date).size() != 10)
        return std::nullopt;
    return date;
}

QString TQelQmAddressMatch::Postcode(const QString &AText)
{
    // Restores a leading zero that was lost: "1067" becomes "01067". Texts of any other length
    // stay as they are.
    return AText.size() == 4 ? u'0' + AText : AText;
}

// Every alternative requires the email, joined by the last name's code and anrede, by the birth
// date, or by postcode, street and first name. The postcode column's name comes from the dialect,
// because a name cannot be bound as a parameter.
QString TQelQmAddressMatch::ExactStatement(const TQelQmDialect &ADialect, bool AWithBirthDate)
{
    QString sql = QStringLiteral("select adrnr from asd  where (email = :email and nachnamemc = "
                                 ":nnmc  and anrede = :anrede) ");
    if (AWithBirthDate)
        sql += QStringLiteral(" or (email = :email and gebdatum = :gebdat) ");
    sql += QStringLiteral(" or (email = :email and ") + QLatin1String(ADialect.Postcode) +
           QStringLiteral(" = :plz ");
    sql += QStringLiteral("and strmc = :strmc and vornamemc = :vnmc) ");
    // The first true branch sets the rank, and lower ranks come first. An ag of 1 or 900 therefore
    // wins over any agreement in street or name, while 998 and 999 count only when neither street
    // nor first name agrees.
    sql += QStringLiteral(" order by case when ag in (1, 900) then 1 ");
    sql += QStringLiteral(" when strmc = :strmc and vornamemc = :vnmc then 2 ");
    sql += QStringLiteral(" when strmc = :strmc then 3 ");
    sql += QStringLiteral(" when vornamemc = :vnmc then 4 ");
    sql += QStringLiteral(" when ag in (999, 998) then 12 else 23 end ");
    return sql;
}

// Postcode and anrede must agree in every case. Of last name, first name, street and birth date,
// any three are enough; without a birth date this leaves the one combination of the other three.
QString TQelQmAddressMatch::FuzzyStatement(const TQelQmDialect &ADialect, bool AWithBirthDate)
{
    QString sql = QStringLiteral("select * from asd  where ") + QLatin1String(ADialect.Postcode) +
                  QStringLiteral(" = :plz and anrede = :anrede and  ((nachnamemc = :nnmc and "
                                 "vornamemc = :vnmc and strmc = :strmc) ");
    if (AWithBirthDate)
        sql += QStringLiteral(
            " or (nachnamemc = :nnmc and vornamemc = :vnmc and gebdatum = :gebdat)  or "
            "(nachnamemc = :nnmc and gebdatum = :gebdat and strmc = :strmc)  or (gebdatum = "
            ":gebdat and vornamemc = :vnmc and strmc = :strmc) ");
    // Closes the parenthesis opened before the first combination. It holds the alternatives
    // together; otherwise each "or" would apply without the postcode and anrede.
    sql += u')';
    return sql;
}

void TQelQmAddressMatch::CmdAsdAdrnr(TQelQmModule &AModule, int)
{
    auto text = [&AModule](const char *AName) {
        return AModule.FindParamStringReplaced(QLatin1String(AName), QString());
    };
    const QString db =
        AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
    const QString firstName = text("vorname");
    const QString lastName = LastNameWithout(text("nachname"), firstName);
    const QString street = text("strasse");
    TQelQmPersonKeys keys;
    keys.Anrede = AModule.FindParamIntegerReplaced(QStringLiteral("anrede"), 1);
    keys.Email = text("email");
    keys.Postcode = Postcode(text("plz"));
    keys.BirthDate = BirthDate(text("gebdat"));
    // These codes are compared for equality with the columns vornamemc, nachnamemc and strmc, so
    // another letter or number in a call changes which rows can match. The last name is coded
    // after the first name has been cut out.
    keys.FirstNameCode = TQelQmSoundex::DbSoundex(db, firstName, u'N', 2);
    keys.LastNameCode = TQelQmSoundex::DbSoundex(db, lastName, u'N', 3);
    keys.StreetCode = TQelQmSoundex::DbSoundex(db, street, u'N', 3);
    const TQelQmAddressTexts texts = QelQmAddressTexts(firstName, lastName, street, text("hnr"));
    const int proz = AModule.FindParamIntegerReplaced(QStringLiteral("proz"), 96);

    TQelDbCon &con = QelQmConnection(db);
    const TQelQmDialect &dialect = QelQmDialectOf(con.Kind());
    QString result;
    QString resultType;
    TQelDatasetPtr rows;
    if (!keys.Email.isEmpty()) {
        TQelParams &exact =
            QelQmPrepare(con, CQueryName, ExactStatement(dialect, keys.BirthDate.has_value()));
        BindKeys(exact, keys, true);
        // No row is chosen here, so the order by of ExactStatement decides which address number is
        // taken.
        if (QelQmOpen(con, CQueryName, rows)) {
            result = rows->AsString(QStringLiteral("adrnr"));
            resultType = QStringLiteral("E");
        }
    }
    // Reached with an empty type when there was no email or no exact hit.
    if (resultType.isEmpty()) {
        TQelParams &fuzzy =
            QelQmPrepare(con, CQueryName, FuzzyStatement(dialect, keys.BirthDate.has_value()));
        BindKeys(fuzzy, keys, false);
        if (QelQmOpen(con, CQueryName, rows)) {
            const TQelQmBestRow best = QelQmBestRow(*rows, texts);
            // The score has to exceed proz: with the default 96, a best row of exactly 96 is
            // refused. A negative Row means that there is no best row.
            if (best.Row >= 0 && best.Score > float(proz)) {
                const int adrnr = rows->FieldByName(QStringLiteral("adrnr"));
                result = IntToStr(StrToInt64(rows->TextAt(best.Row, adrnr)));
                resultType = QStringLiteral("M");
            }
        }
    }
    // Both are set even without a match, so that no values of an earlier call remain in the
    // script.
    AModule.SetVarOrValue(QStringLiteral("result"), result);
    AModule.SetVarOrValue(QStringLiteral("resulttyp"), resultType);
}
