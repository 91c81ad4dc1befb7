// This file contains the number and currency functions of the variables
// module: integer arithmetic, fixed-point currency arithmetic with the tax
// and percentage operations, formatting, random values and the number tests.
//
//     $ICALC(div,-7,2)     -3          $CCALC(B,100,19)     119,00
//     $INC( 5)             6           $NUMFMT(int,1234567) 1 234 567
//
// "$ICALC" and "$CCALC" take no defaults: an operand that is no number, an
// overflow and a division by zero end the running command.  "$INC" and
// "$DEC" read with defaults and raise only on overflow.  Numbers are read and
// written only through the value layer.
#pragma once

#include "uQelValues.h"

#include <QString>
#include <QStringList>

class TQelVarModule;

class TQelNumberFunctions {
public:
    using TArgs = const QStringList &;
    static QString ICalc(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    // "$INC" and "$DEC".
    static QString IncDec(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString CCalc(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString NumFmt(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString CFmt(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Curr(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Random(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    // "$ISINT", "$ISCURR" and "$INTLEN".
    static QString IsNumber(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
};

// The "$CCALC" operation AOperator (its first character; the second is the
// output's "4") on the operands from AOperands[AFirst] on, which are read as
// amounts after their first "." became ",".  Raises for an operand that is
// no amount, an empty operator, an overflow and a division by zero.
TQelCurrency QelCurrencyCalc(const QString &AOperator, const QStringList &AOperands,
                             int AFirst = 0);
