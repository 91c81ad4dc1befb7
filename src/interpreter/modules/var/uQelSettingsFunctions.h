// This file contains the settings, lookup and program functions of the
// variables module:
//
//     $INI(usr,Language,Language)    a key of the user settings file
//     $INI(root,Server,db!)          a key of the database section of the login
//     $INI(3,key,sec,none)           ini list 3
//     $INITEXT(2)                    the whole text of ini list 2
//     $LOOKUP(land,de,?)             the caption of a key of a lookup list
//     $EXEC(#setvar n=result z=42)   runs the command, answers a variable
//
// The settings files hold enciphered passwords, so a text from data (the
// restricted mode) reads neither of them; ini lists stay readable there.
#pragma once

#include <QString>
#include <QStringList>

class TQelVarModule;

class TQelSettingsFunctions {
public:
    using TArgs = const QStringList &;
    static QString Ini(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString IniText(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Lookup(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString InvLookup(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Prog(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString UserId(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString RightUserId(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Exec(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
};
