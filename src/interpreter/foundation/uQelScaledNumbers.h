// This file contains the exact decimal texts of the value layer: a number
// written with the decimal comma read as a whole count of its smallest unit
// (the hundredths of an amount kept as an integer, the ten-thousandths of an
// amount) within the signed 64-bit range, and decimal texts written with a
// fixed number of decimals and grouped digits, all without a detour through
// a floating or fixed-point type, so that every digit of the range survives.
//
// The decimal text these functions read: optional blanks around it, an
// optional sign "+" or "-", then digits with at most one ",", at least one
// digit before or after it ("12", "-12,5", ",5", "12,").  No exponent, no
// thousands separators, no decimal point.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// How digits beyond the wanted decimals are treated.
enum class TQelScaledRounding {
    srRefuse,       // any digit other than 0 beyond them makes the text unreadable
    srHalfEven,     // rounded to the nearest unit, exact halves to the even one
    srHalfAwayZero, // rounded to the nearest unit, exact halves away from zero
};

// The text as a count of units of 10^-ADecimals (ADecimals 0 to 4):
//   ("12,34", 2) -> 1234   ("-0,5", 2) -> -50   ("12,345", 2, srRefuse) -> empty
//   ("92233720368547758,07", 2) -> 9223372036854775807   one more -> empty
// Empty when it is no decimal text or the count is outside the 64-bit range.
std::optional<qint64> QelScaledInteger(const QString &AText, int ADecimals,
                                       TQelScaledRounding ARounding);

// A count of units of 10^-ADecimals as a decimal text with exactly ADecimals
// decimals: (1234, 2) -> "12,34"   (-5, 2) -> "-0,05"   (7, 0) -> "7".
QString QelScaledText(qint64 AValue, int ADecimals);

// The decimal text with exactly ADecimals decimals (digits beyond them
// rounded half away from zero) and its whole-number digits in groups of
// three separated by AGroup: ("1234567,5", 2, ' ') -> "1 234 567,50",
// ("-0,005", 2, ' ') -> "-0,01", ("0,004", 2, ' ') -> "0,00".  Empty when it
// is no decimal text.
std::optional<QString> QelGroupedDecimal(const QString &AText, int ADecimals, QChar AGroup);
