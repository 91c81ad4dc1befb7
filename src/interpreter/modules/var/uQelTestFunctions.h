// This file contains the test and choice functions of the "var" module:
// they answer "Y" or "N" or choose between texts.
//
//     $EMPTY(TEXT)  $NEMPTY(TEXT)          blank or not (trimmed)
//     $IN(V, A, B)  $INIC(V, a, b)         membership, with or without case
//     $BCALC(and, Y, 1, j)                 boolean logic
//     $VT(b, none, a, 1, b, 2)             value tables: here "2"
//     $REGEX(abc123, [0-9]+)               a non-empty match: "Y"
//
// A boolean parameter is true when it begins with "1", "J", "Y", "j" or "y".
#pragma once

#include <QString>
#include <QStringList>

class TQelVarModule;

class TQelTestFunctions {
public:
    using TArgs = const QStringList &;
    static QString Empty(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString EmptyVar(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    // "$IN", "$INIC", "$INVAR", "$INICVAR".
    static QString In(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Not(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Bool(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString BCalc(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString BFmt(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Nvl(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Vt(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString VtRdb(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Regex(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString VIban(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    // "$ADM" and "$RADM".
    static QString Adm(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    // "$INTMAX" and "$INTMIN".
    static QString IntLimit(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    // "$NUMBETWEEN" and "$DATEBETWEEN".
    static QString Between(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
};

// True when APattern (PCRE syntax, case-sensitive) has a match of non-zero
// length in AText.  Compiled patterns are kept for the next call.  EQelError
// with the library's message for an invalid pattern.
bool QelRegexMatches(const QString &AText, const QString &APattern);
