// This file contains the vouchers of the "qm" module: $QM_GUTSCH and
// $QM_GUTSCH2 choose the next number of a voucher code, insert the voucher
// into mgs and answer the code followed by the number.
//
//     $QM_GUTSCH(adrnr, code, wert, bemerkung, validfrom[, connection])
//     $QM_GUTSCH2(adrnr, code, wert, bemerkung, validfrom, validto[, connection])
//
// | what          | $QM_GUTSCH                           | $QM_GUTSCH2                      |
// |---------------|--------------------------------------|----------------------------------|
// | parameters    | at least 5, else "E" "$QM_GUTSCH     | at least 6, else "E"             |
// |               | Anzahl der Parameter zu gering"      | "$QM_GUTSCH2 Anzahl ..."         |
// | code "K"      | the smallest free zahl1 + 15000 ·    | the same                         |
// |               | zahl2 (zahl1 > 100, zahl2 1..99, of  |                                  |
// |               | tessmar.stamm_tage): K15101 first    |                                  |
// | other codes   | the highest number of the code less  | the highest number + 1           |
// |               | its last two characters, + 1, then   | (A12326 after 12325)             |
// |               | the year - 2000 (A12426 after 12325  |                                  |
// |               | in 2026)                             |                                  |
// | no voucher    | the code and the year alone (A26)    | the code alone (A)               |
// | of the code   |                                      |                                  |
// | valid to      | the last day of the month 24 months  | validto read as a date; else now |
// |               | ahead (31.12.2028 on 14.12.2026)     | + 365 days, time of day included |
// | valid from    | today when validfrom is "now" (any case), else 27.07.1940 (valid at once) |
//
// The row: mndtid 1, refmndtid 28, bit_pro_person and bit_entwertet "N",
// adrnr, code, number, wert and bemerkung as texts (an empty number as
// NULL), the two dates as dates.  The code is bound in the number query.
// Number query and insert run under the lock of the voucher numbers
// (uQelQmVoucherLock.h), so two clients never issue one number and a failed
// insert leaves nothing; the number query reads the latest numbers even in
// a script's transaction that read before (uQelQmDialect.h).  The
// connection defaults to "default".
#pragma once

#include "uQelValues.h"

#include <QString>
#include <QStringList>

class TQelQmModule;

class TQelQmVouchers {
public:
    // The number after the highest one of $QM_GUTSCH: AMax less its last
    // two characters, plus 1; "" when AMax has two characters or fewer.
    static QString NumberAfter(const QString &AMax);
    // The year of ANow minus 2000, in decimal.
    static QString YearSuffix(TDateTime ANow);
    // The last day of the month 24 months after AToday's month.
    static TDateTime EndOfMonth24Ahead(TDateTime AToday);
    // Valid from: AToday for "now" (without regard to case), else 27.07.1940.
    static TDateTime ValidFrom(const QString &AValue, TDateTime AToday);

    static QString FnGutsch(TQelQmModule &AModule, const QString &ACommand,
                            const QStringList &AParams);
    static QString FnGutsch2(TQelQmModule &AModule, const QString &ACommand,
                             const QStringList &AParams);

private:
    enum TQelQmVoucherKind { vkGutsch, vkGutsch2 };
    static QString Issue(TQelQmModule &AModule, TQelQmVoucherKind AKind,
                         const QStringList &AParams);
};
