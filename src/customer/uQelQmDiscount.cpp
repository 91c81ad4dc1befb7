// This file contains the group discount (see uQelQmDiscount.h).
#include "uQelQmDiscount.h"

#include "uQelFieldText.h"
#include "uQelQmData.h"
#include "uQelQmModule.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

// Adds up what the third and later persons of each group in a booking save. The query delivers
// persons in no particular order; each row becomes a group, an age and a fare, then sorting brings
// groups together with the oldest in front, and one pass counts places and adds discounts. Amounts
// stay whole ten-thousandths throughout, and only the age passes through floating point.
const QString CQueryName = QStringLiteral("earabatt");

// The persons of the booking; the ages and the order come from C++.
const QString CPersons = QStringLiteral(
    "select m.lfdnrz, v.gebdatum, b.datum, b.fahrpreis from mtf m join vasd v on v.adrnr = "
    "m.adrnr join buf b on b.aktion = m.aktion and b.tournr = m.tournr where m.aktion = :aktion "
    "and ((m.hbucher <> 0 and m.hbucher = :adrnr) or (m.hbucher = 0 and m.adrnr = :adrnr))");

// APercent of AAmount, rounded to the nearest ten-thousandth (ties to even).
TQelCurrency PercentOf(TQelCurrency AAmount, int APercent)
{
    // Division truncates toward zero and the rest keeps the product's sign, so rounding up means
    // one step away from zero. Half of raw 5 is 250 / 100: quotient 2 is even and stays; half of
    // raw 7 gives 3, which is odd and becomes 4.
    const qint64 product = AAmount.Raw * APercent;
    qint64 quotient = product / 100;
    const qint64 rest = product % 100;
    const qint64 twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > 100 || (twice == 100 && quotient % 2 != 0))
        quotient += product < 0 ? -1 : 1;
    return TQelCurrency::FromRaw(quotient);
}

// Groups in ascending order (integer groups by value, before the others),
// the oldest first within a group, persons without an age before all others.
bool ComesFirst(const TQelQmDiscount::TQelQmPerson &A, const TQelQmDiscount::TQelQmPerson &B)
{
    if (A.Group != B.Group) {
        const std::optional<qint64> a = TryStrToInt64(A.Group);
        const std::optional<qint64> b = TryStrToInt64(B.Group);
        // "2" comes before "10" here. Equal values written differently, such as "1" and "01", fall
        // through to the text comparison, because Sum treats them as separate groups.
        if (a && b && *a != *b)
            return *a < *b;
        if (bool(a) != bool(b))
            return bool(a);
        return A.Group < B.Group;
    }
    // Two persons without an age compare as equal, which keeps this a valid sort order.
    if (!A.Age || !B.Age)
        return !A.Age && B.Age;
    return *A.Age > *B.Age;
}

} // namespace

std::optional<TQelCurrency> TQelQmDiscount::AgeOf(const QDateTime &ABirthDate,
                                                  const QDateTime &ATourDate)
{
    if (!ABirthDate.isValid() || !ATourDate.isValid())
        return std::nullopt;
    const double days = double(ABirthDate.date().daysTo(ATourDate.date())) +
                        double(ABirthDate.time().msecsTo(ATourDate.time())) / 86400000.0;
    // Two decimals, halves away from zero.
    const double hundredths = std::round(days * 100.0 / 365.25);
    return TQelCurrency::FromRaw(qint64(hundredths) * 100);
}

TQelCurrency TQelQmDiscount::DiscountOf(const TQelQmPerson &APerson)
{
    if (!APerson.Age)
        return TQelCurrency{};
    if (*APerson.Age < TQelCurrency::FromUnits(10))
        return APerson.Fare;
    if (*APerson.Age < TQelCurrency::FromUnits(16))
        return PercentOf(APerson.Fare, 50);
    if (*APerson.Age < TQelCurrency::FromUnits(100))
        return PercentOf(APerson.Fare, 20);
    return TQelCurrency{};
}

TQelCurrency TQelQmDiscount::Sum(std::vector<TQelQmPerson> APersons)
{
    // The counter below restarts whenever the group text changes, so equal groups must be
    // adjacent. With fares of 100 and ages 40, 38, 12 and 8 in one group, the last two add 50 and
    // 100.
    std::stable_sort(APersons.begin(), APersons.end(), &ComesFirst);
    TQelCurrency sum;
    int counter = 0;
    for (std::size_t i = 0; i < APersons.size(); ++i) {
        if (i == 0 || APersons[i].Group != APersons[i - 1].Group)
            counter = 0;
        if (++counter > 2)
            sum.Raw += DiscountOf(APersons[i]).Raw;
    }
    return sum;
}

QString TQelQmDiscount::FnEaRabatt(TQelQmModule &AModule, const QString &,
                                   const QStringList &AParams)
{
    if (AParams.size() != 2)
        AModule.Fail(QStringLiteral("$QM_EARABATT Anzahl der Parameter ungleich 2"));
    TQelDbCon &con = QelQmConnection(QStringLiteral("default"));
    TQelParams &query = QelQmPrepare(con, CQueryName, CPersons);
    query.ParamAsString(QStringLiteral("aktion"), AParams.at(0));
    query.ParamAsString(QStringLiteral("adrnr"), AParams.at(1));
    TQelDatasetPtr rows;
    std::vector<TQelQmPerson> persons;
    // Without rows the list stays empty and the result is the zero amount as text.
    if (QelQmOpen(con, CQueryName, rows)) {
        const int group = rows->FieldByName(QStringLiteral("lfdnrz"));
        const int birth = rows->FieldByName(QStringLiteral("gebdatum"));
        const int tour = rows->FieldByName(QStringLiteral("datum"));
        const int fare = rows->FieldByName(QStringLiteral("fahrpreis"));
        for (int row = 0; row < rows->RecordCount(); ++row) {
            const QString fareText = rows->TextAt(row, fare);
            persons.push_back({rows->TextAt(row, group),
                               AgeOf(QelFieldDateTime(rows->ValueAt(row, birth)),
                                     QelFieldDateTime(rows->ValueAt(row, tour))),
                               fareText.isEmpty() ? TQelCurrency{} : StrToCurr(fareText)});
        }
    }
    return CurrToStr(Sum(std::move(persons)));
}
