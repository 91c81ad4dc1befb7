// This file contains the group discount of the "qm" module:
//
//     $QM_EARABATT(aktion, adrnr)
//
// The persons of a booking are the rows of mtf with that aktion whose main
// booker (hbucher, or adrnr when hbucher is 0) is adrnr, with their birth
// dates (vasd) and the date and fare of their tour (buf).  Each person's
// age is (tour date - birth date) in days / 365.25, rounded to two
// decimals.  Within each group (lfdnrz, in ascending order) the oldest
// comes first; the first two persons of a group pay in full, and from the
// third on a person's discount is added:
//
//     | age          | discount       |
//     | under 10     | the whole fare |
//     | under 16     | half the fare  |
//     | under 100    | a fifth        |
//     | 100 or more  | nothing        |
//
// Ages and fares are four-decimal amounts and so is the arithmetic; the sum
// is written with only the decimals it needs ("19,998" for a fifth of
// 99,99).  A person without a birth date counts as the oldest of the group
// and gets no discount.  Other than 2 parameters log "E" "$QM_EARABATT
// Anzahl der Parameter ungleich 2".
#pragma once

#include "uQelValues.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QDateTime;
class TQelQmModule;

class TQelQmDiscount {
public:
    struct TQelQmPerson {
        QString Group;                   // lfdnrz
        std::optional<TQelCurrency> Age; // none without both dates
        TQelCurrency Fare;               // fahrpreis (NULL: 0)
    };
    // The age at ATourDate of a person born on ABirthDate; none when either
    // date is missing.
    static std::optional<TQelCurrency> AgeOf(const QDateTime &ABirthDate,
                                             const QDateTime &ATourDate);
    // The discount of a group's third or later person.
    static TQelCurrency DiscountOf(const TQelQmPerson &APerson);
    // The sum of the discounts of the persons, in any order.
    static TQelCurrency Sum(std::vector<TQelQmPerson> APersons);

    static QString FnEaRabatt(TQelQmModule &AModule, const QString &ACommand,
                              const QStringList &AParams);
};
