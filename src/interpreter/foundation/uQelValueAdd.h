// This file contains the addition by kind that "#val_add", "#var_add",
// "#gvar_add" and "#tvl_add" share: a stored text plus an operand, read and
// written as integer, amount, date, date-time, month offset or plain text.
#pragma once

#include <QString>

// The new value of AOld after adding AOperand by AKind (lower case):
//   "int"       both read as 32-bit integers (unreadable: 0), added; an
//               overflow is an error ("Integer overflow")
//   "curr"      both read as amounts (unreadable: 0), added, written plainly
//               with the decimal comma and no trailing zeros ("1,5")
//   "date"      AOld read as a date-time (unreadable: 0, 30.12.1899) plus
//               AOperand read as a number of days (unreadable: 0), written
//               "dd.mm.yyyy"
//   "datetime"  the same, written "dd.mm.yyyy hh:mm:ss"
//   "month"     only with AWithMonth: the month of the date AOld moved by
//               AOperand read as integer (unreadable: 0), day kept, time
//               dropped; a day the month lacks is an error ("Invalid argument
//               to date encode")
//   otherwise   AOperand appended to AOld
QString QelAddByKind(const QString &AOld, const QString &AOperand, const QString &AKind,
                     bool AWithMonth);
// True when AKind (lower case) adds by appending the operand as text.
bool QelIsTextAddKind(const QString &AKind, bool AWithMonth);
// The same in place: AValue becomes QelAddByKind(AValue, ...).  A text is
// appended to AValue's own buffer, so n appends cost time linear in n; on
// an error AValue is unchanged.
void QelAddByKindTo(QString &AValue, const QString &AOperand, const QString &AKind,
                    bool AWithMonth);
