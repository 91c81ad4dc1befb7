// This file contains the table of the interpreter's own command words (the
// core words), which the interpreter tests before it asks any module.
//
// The one hook: InterpretLine looks the command word up with
// QelFindCoreCommand and, when it finds a handler, runs it with the
// interpreter whose line runs (a root or a level); LineF and LineP of that
// interpreter hold the line.  New core words are rows of KCoreWords in
// uQelCoreCommands.cpp.
#pragma once

#include <QString>

class TQelCustomInterpreter;

using TQelCoreCommand = void (*)(TQelCustomInterpreter &AInter);

// The handler of a core word, compared exactly; nullptr for any other word.
TQelCoreCommand QelFindCoreCommand(const QString &AWord);

// "~": the condition line of a conditional block.
void CmdFilter(TQelCustomInterpreter &AInter);
