// This file contains the loops and nested execution of the "var" module, and
// the row command that every row loop of the module runs:
//
//     #loop lf=3 lt=1 n=i ern="#log c=$VAR(i)"     3, 2, 1
//     #text_loop2 n=1 ern="#log c=$TEXT(2,$VAL(1))" once per line of list 2
//     #exec cmd=import ex=undo fin=cleanup         undo on an error, cleanup always
//     #exec_async cmd=refresh                      later, from the command timer
//
// A row command is "ern" as written (its functions replaced anew in each
// run) or, when that is empty, "er" replaced once when the loop starts.  Each
// run goes through EachRow in a new level: "ert" wraps it in a transaction
// of the connection "db", "nex" turns its error into a warning.
#pragma once

#include <QString>
#include <functional>

class TQelCustomInterpreter;
class TQelVarModule;

// The row command of a loop and how its runs go.
struct TQelRowCommand {
    QString Command;
    QString Con = QStringLiteral("default");
    bool Trans = false;
    bool NoException = false;

    // Runs the command once through EachRow of the executing level.
    void Run(TQelVarModule &AModule, const QString &AProcedure,
             const std::function<void(TQelCustomInterpreter &)> &ASetUp = {}) const;
};

// How a loop reads its parameters (the differences between the commands).
enum TQelRowReading {
    rrAll = 0,
    rrTransAsWritten = 1, // "ert" read as written
    rrNoErn = 2,          // only "er"
};

class TQelLoopCommands {
public:
    static void Loop(TQelVarModule &AModule, int AIndex);
    static void TextLoop(TQelVarModule &AModule, int AIndex);
    static void Exit(TQelVarModule &AModule, int AIndex);
    static void Exec(TQelVarModule &AModule, int AIndex);
    static void ExecAsync(TQelVarModule &AModule, int AIndex);

    // The row-command parameters of the executing line.
    static TQelRowCommand ReadRowCommand(TQelVarModule &AModule, int AReading = rrAll);
    // After a run: true (stop) after logging "I" AMaxText (with %d as AMax)
    // when ACount reached AMax, or "I" AAbortText when the user aborted the
    // loop (the flag is reset).  An empty text skips that check.
    static bool StopAfterRun(TQelVarModule &AModule, qint64 ACount, qint64 AMax,
                             const QString &AMaxText, const QString &AAbortText);
};
