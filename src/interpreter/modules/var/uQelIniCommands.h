// This file contains the ini-list, command-list and code-buffer words of the
// "var" module:
//
//     #ini_val2 sec=Print i=Copies z=2      ini list 2 (n=usr: the user settings file)
//     #ini_save2 fn=print.ini               Windows-1252, else UTF-8 with BOM
//     #cmd3 #log c=$VAL(0)                  kept as written; runs as command "3"
//     #code c1=a                            joined into the next "$CODE$" line
//
// Command lists and the code buffer keep the parameter text exactly as
// written (blanks and $-functions): it is replaced only when the code runs.
#pragma once

#include <QByteArray>
#include <QString>

class TQelVarModule;

class TQelIniCommands {
public:
    static void IniVal(TQelVarModule &AModule, int AIndex);
    static void IniLoad(TQelVarModule &AModule, int AIndex);
    static void IniSave(TQelVarModule &AModule, int AIndex);
    static void Cmd(TQelVarModule &AModule, int AIndex);
    static void CmdClear(TQelVarModule &AModule, int AIndex);
    static void Code(TQelVarModule &AModule, int AIndex);
};

// The bytes of an ini text as "#ini_save" writes them: lines ended by CR LF,
// in Windows-1252 when every character has a code there, else in UTF-8 with
// its byte-order mark.
QByteArray QelIniFileBytes(const QString &AText);
