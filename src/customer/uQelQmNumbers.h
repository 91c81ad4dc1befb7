// This file contains the tour and contract numbers of the "qm" module: four
// digits and a check digit, and the next tour number not yet used.
//
// The check digit of d1 d2 d3 d4: sum = 5·d1 + 4·d2 + 3·d3 + 2·d4,
// r = sum mod 11; a tour number takes c = 11 − r, a contract number c = 0
// when r is 0 and 11 − r otherwise; the last character of c in decimal is
// the check digit (11 gives "1", 10 gives "0"):
//
//     | number | sum, r | $TOURNR4TO5 | $VTRNR4TO5 |
//     | 1234   | 30, 8  | 12343       | 12343      |
//     | 0000   | 0, 0   | 00001       | 00000      |
//     | 2000   | 10, 10 | 20001       | 20001      |
//     | 0300   | 12, 1  | 03000       | 03000      |
//
// A number that is not four characters long gives ""; a character that is
// no digit is the value layer's integer error ("'a' is not a valid integer
// value").
//
// $NEWTOURNR(variable, aktion) counts the variable up and tries the tour
// number of its value before the count until no row of buf with that aktion
// has it:
//
//     variable 4711: tries 47112; when that is used, 47121 (of 4712); the
//     variable ends at 4713.  Width and leading zeros stay (0047 -> 0048).
//
// A value that is not four characters long gives "" at once (the variable
// still counts up once); after 10,000 used numbers it logs "E" "$NEWTOURNR
// keine freie Tournummer".
#pragma once

#include <QString>
#include <QStringList>

class TQelDbCon;
class TQelParams;
class TQelQmModule;

class TQelQmNumbers {
public:
    enum TQelQmCheckRule { crTour, crContract };
    // The number with its check digit ("" unless four characters).
    static QString WithCheckDigit(const QString &ANumber, TQelQmCheckRule ARule);
    // The value after AValue: the integer (0 when it is none) plus 1, as
    // wide as AValue when that is all digits.
    static QString NextCounter(const QString &AValue);

    static QString FnTourNr4To5(TQelQmModule &AModule, const QString &ACommand,
                                const QStringList &AParams);
    static QString FnVtrNr4To5(TQelQmModule &AModule, const QString &ACommand,
                               const QStringList &AParams);
    static QString FnNewTourNr(TQelQmModule &AModule, const QString &ACommand,
                               const QStringList &AParams);

private:
    // The rows of buf with that aktion and tour number (AQuery prepared).
    static int CountTours(TQelDbCon &ACon, TQelParams &AQuery, const QString &AAktion,
                          const QString &ATourNr);
};
