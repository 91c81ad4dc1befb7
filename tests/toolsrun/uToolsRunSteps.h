// This file contains the step table of toolsrun: each tool registers its
// steps by name, and the runner looks a step's first word up here.  It also
// holds what every step shares: the printing rules and the answer the last
// "answer" step gave to yes/no questions.
#pragma once

#include "uQelFormsServices.h"

#include <QString>
#include <QStringList>
#include <functional>

// A step gets the words after its name.  A failing step raises EQelError
// (or another exception); the runner prints "ERROR", tab, its message.
using TToolsRunStep = std::function<void(const QStringList &AArgs)>;

// Adds a step; a later registration of the same name replaces it.
void ToolsRunRegisterStep(const QString &AName, TToolsRunStep AStep);
// The step of that name; nullptr when there is none.
const TToolsRunStep *ToolsRunFindStep(const QString &AName);

// Splits a step line into words: separated by blanks; a double-quoted word
// may hold blanks and \n, \t, \" and \\.  Raises EQelError on an open quote.
QStringList ToolsRunSplitWords(const QString &ALine);

// A text as printed: CR, LF, tab and backslash as \r, \n, \t, \\.
QString ToolsRunEscape(const QString &AText);
// Prints the fields (each escaped) separated by tabs, as one line.
void ToolsRunPrintLine(const QStringList &AFields);
// Prints one escaped text as a line.
void ToolsRunPrint(const QString &AText);
// Prints each line of a text list as a line of its own.
void ToolsRunPrintLines(const QStringList &ALines);

// The answer of the last "answer yes|no" step (no before any).
bool ToolsRunAnswerYes();
void ToolsRunSetAnswer(bool AYes);

// The next script dialog (a window of its own, such as the command wizard)
// is answered by AAnswer, which fills it as a user would and gives the
// button that closed it; once.  Without an answer a script dialog closes.
using TToolsRunDialogAnswer = std::function<TQelDialogAnswer(QDialog &ADialog)>;
void ToolsRunAnswerNextDialog(TToolsRunDialogAnswer AAnswer);
TQelDialogAnswer ToolsRunTakeDialogAnswer(QDialog &ADialog);

// Raises EQelError "<step>: expected <count> words" unless AArgs has at
// least ACount words.
void ToolsRunNeedArgs(const QString &AStep, const QStringList &AArgs, int ACount);

// Work to do after the last step, while the data module still runs (a
// tool frees its windows there); the runner calls ToolsRunEnd once.
void ToolsRunAtEnd(std::function<void()> AWork);
void ToolsRunEnd();

// The code editor window the code steps drive (made at the first use).
class TfrmQelCode;
TfrmQelCode &ToolsRunCodeWindow();

// The registration of each tool's steps; the runner calls them all once.
void ToolsRunRegisterCommonSteps();    // "answer"
void ToolsRunRegisterCodeSteps();      // code items, trees, editor
void ToolsRunRegisterSqlSteps();       // SQL runner, select builder, statement page
void ToolsRunRegisterListSteps();      // text, hash and list tools, generators, templates
void ToolsRunRegisterSearchSteps();    // code export and import, search and replace
void ToolsRunRegisterMigrationSteps(); // code and data migration, row compare
void ToolsRunRegisterWizardSteps();    // the grid code generator page and the grid wizard
void ToolsRunRegisterVlWizardSteps();  // the value-list wizard
