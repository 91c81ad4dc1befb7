// This file contains the variable and list functions of the variables
// module: named and global variables (with counting), text lists, CSV fields
// and the current separated-line values.
//
//     $VAR(count,ib)          count + 1, stored         $GVAR(x) a global variable
//     $TEXT(2,cnt)            lines of text list 2      $TEXT(1,0) its first line
//     $VTVL(key,none,3)       value of key=... in list 3
//     $CSV(1,name,2,3)        characters 2..4 of column "name" of the current line
//     $SEPLINE(3)             the current part of "#sepline3"
//
// List numbers count from 1; number 0 is the list's index error.
#pragma once

#include <QString>
#include <QStringList>

class TQelVarModule;

class TQelListFunctions {
public:
    using TArgs = const QStringList &;
    static QString Var(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Text(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString TextTr(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString TextCompare(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString TextHasLine(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Vtvl(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Csv(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString CsvLine(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString SepLine(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
};

// A variable name that "$VAR" refuses as numeric: optional blanks, an
// optional sign and decimal digits, nothing else.
bool QelIsNumericName(const QString &AName);
