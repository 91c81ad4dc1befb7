// This file contains the number ranges of typed grid cells: an integer cell
// (ctInt) holds a signed 64-bit integer, an amount kept as whole hundredths
// (ctCurrInt) a signed 64-bit count of hundredths, an amount (ctCurr,
// ctCurr4) a signed 64-bit count of ten-thousandths.  A cell takes a typed
// number only when it holds it exactly; anything else is refused with a
// message that quotes the text as the user typed it, so that no save ever
// writes a value other than the one shown.
#pragma once

#include "uQelTypes.h"

#include <QString>

// Raises EQelError when ANormalised (the typed number with units and
// thousands separators removed: "-?digits[,digits]") does not fit a cell of
// AType: more decimals than the type keeps, or outside its range.  ATyped
// is the text as typed, quoted in the message.  Other types pass.
void QelCheckCellNumber(TQelPageCellType AType, const QString &ATyped, const QString &ANormalised);

// The text a typed number is kept as: an amount kept as whole hundredths
// with its two decimals, as a loaded one is ("125" -> "125,00", "12,5" ->
// "12,50"), so that an edited cell shows as a loaded one does; other types
// keep ANormalised.  ANormalised has passed QelCheckCellNumber.
QString QelCanonicalCellNumber(TQelPageCellType AType, const QString &ANormalised);

// The text a save writes for a cell of AType: the hundredths of an amount
// kept as an integer (QelCellCents), the text itself for the other types.
// A whole number or decimal text outside the type's range, which only a
// script can put into a cell, raises EQelError naming the text instead of
// reaching the database as another value.
QString QelCellSavedText(TQelPageCellType AType, const QString &AText);

// The whole hundredths of an amount cell's text as the database stores
// them ("12,34" -> "1234"; an empty text stays empty).  Digits beyond the
// second decimal, which only a script can put there, are rounded as the
// cell shows them (half away from zero).  Raises EQelError naming the text
// when it is no amount or its hundredths leave the 64-bit range.
QString QelCellCents(const QString &AText);
