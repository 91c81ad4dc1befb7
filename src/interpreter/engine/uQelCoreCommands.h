// This file contains the table of the interpreter's own command words (the
// core words), which the interpreter tests before it asks any module, and
// their handlers: logging from scripts, setting and computing positional
// values, opening and closing client tabs, and the prefix of error messages.
//
//     #log c="Count: $VAL(0)" y=W     a warning "Count: 3   "
//     #setval n=0 z=abc               positional value 0 becomes "abc"
//     #val_add n=0 y=int z=5          "7" becomes "12"
//     #exception_info z=Import        later errors read "Error: Import - ..."
//
// The words are compared exactly with the command word of the line, so a
// capitalised word without parameters ("#LOG") is none of them.
//
// The one hook: the root's word lookup asks QelFindCoreWord for the command
// word of a line before any module, and InterpretLine runs the handler of
// its row with the interpreter whose line runs (a root or a level); LineF
// and LineP of that interpreter hold the line.  New
// core words are rows of KCoreWords in uQelCoreCommands.cpp, in the row form
// of the modules (uQelModuleTables.h) with the interpreter in the place of a
// module.
#pragma once

#include "uQelModuleTables.h"

#include <QList>
#include <QString>
#include <QStringList>

class TQelCustomInterpreter;

// The handler of a core word; AIndex is the index of a numbered word.
using TQelCoreWordHandler = void (*)(TQelCustomInterpreter &AInter, int AIndex);
// The handler of the core word AWord, AIndex (OUT) its index; nullptr for
// any other word.
TQelCoreWordHandler QelFindCoreWord(const QString &AWord, int &AIndex);

// The core words in table order, with their synopses.
const QList<TQelTableEntry> &QelCoreWordEntries();

// The names of the interpreter's own $-functions (upper case, with "$").
QStringList QelCoreFunctionNames();

// "~": the condition line of a conditional block.
void CmdFilter(TQelCustomInterpreter &AInter);

// The handlers of the other core words, each on the running line of AInter.
class TQelCoreCommands {
public:
    // "#log": "c" as written (a fixed text when absent) plus three blanks,
    // then replaced; "y" as written, default "I".
    static void CmdLog(TQelCustomInterpreter &AInter);
    // "#logi": the whole parameter text, replaced, as "I".
    static void CmdLogI(TQelCustomInterpreter &AInter);
    // "#setval", "#val_set": "z" (else "ie"), replaced, into value "n".
    static void CmdSetVal(TQelCustomInterpreter &AInter);
    // "#val_add": value "n" plus "z" by the kind "y".
    static void CmdValAdd(TQelCustomInterpreter &AInter);
    // "#clearvals", "#val_clearall".
    static void ClearValues(TQelCustomInterpreter &AInter);
    // "#tab_new", "#newtabcmd": a new client tab through the shell service.
    static void TabNew(TQelCustomInterpreter &AInter);
    // "#tab_close": the root's OnClose with the running interpreter.
    static void TabClose(TQelCustomInterpreter &AInter);
    // "#exception_info": the prefix of the root's later "E" messages.
    static void CmdExceptionInfo(TQelCustomInterpreter &AInter);

private:
    // Steps shared by "#setval" and "#val_add": "cnd" and the write right
    // under "r"; then the index "n" (an "E" message when it is none).  False
    // when the command does nothing.
    static bool ValueTarget(TQelCustomInterpreter &AInter, int &AIndex);
};
