// This file contains the loops, nested execution and the row command.
#include "uQelLoopCommands.h"

#include "uQelCustomInterpreter.h"
#include "uQelInterpreter.h"
#include "uQelValues.h"
#include "uQelVarModule.h"

#include <exception>
#include <limits>

namespace {

// Repeats a row command over a number range or the lines of a text list, and runs single commands
// in a new interpreter level. Both loops read their row command once, then in each round set the
// counter, run the command and ask StopAfterRun whether to go on. Exec bypasses the row command
// and runs its texts through RunInNewLevel, adding error and clean-up handling. ExecAsync only
// queues an "#exec" line for the timer.
constexpr int KMaxRuns = std::numeric_limits<int>::max();

void RunInNewLevel(TQelVarModule &AModule, const QString &ACommand)
{
    TQelInterpreterLevel::ExecInNewLevel(ACommand, AModule.ExecInter(), AModule.Inter());
}

} // namespace

void TQelRowCommand::Run(TQelVarModule &AModule, const QString &AProcedure,
                         const std::function<void(TQelCustomInterpreter &)> &ASetUp) const
{
    AModule.ExecInter()->EachRow(Con, Command, AProcedure, Trans, NoException, ASetUp);
}

TQelRowCommand TQelLoopCommands::ReadRowCommand(TQelVarModule &AModule, int AReading)
{
    TQelRowCommand row;
    if (!(AReading & rrNoErn))
        row.Command = AModule.FindParamString(QStringLiteral("ern"), QString());
    // Reached with an empty command when "ern" is missing, empty or not allowed by rrNoErn. As
    // "er" is read only here, its functions are not evaluated when "ern" is used.
    if (row.Command.isEmpty())
        row.Command = AModule.FindParamStringReplaced(QStringLiteral("er"), QString());
    row.Trans = (AReading & rrTransAsWritten)
                    ? AModule.FindParamBoolean(QStringLiteral("ert"), false)
                    : AModule.FindParamBooleanReplaced(QStringLiteral("ert"), false);
    row.NoException = AModule.FindParamBooleanReplaced(QStringLiteral("nex"), false);
    row.Con = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
    return row;
}

bool TQelLoopCommands::StopAfterRun(TQelVarModule &AModule, qint64 ACount, qint64 AMax,
                                    const QString &AMaxText, const QString &AAbortText)
{
    TQelInterpreter &root = *AModule.Inter();
    // The count is that of finished runs and is tested after a run, so a limit of 0 or below still
    // lets one run happen.
    if (!AMaxText.isEmpty() && ACount >= AMax) {
        root.DoLog(QStringLiteral("I"),
                   QString(AMaxText).replace(QLatin1String("%d"), IntToStr(AMax)));
        return true;
    }
    if (!AAbortText.isEmpty() && root.ProgressAborted()) {
        // Resetting the flag makes one abort end one loop: an enclosing loop does not see it in
        // its own check and goes on.
        root.SetProgressAborted(false);
        root.DoLog(QStringLiteral("I"), AAbortText);
        return true;
    }
    return false;
}

void TQelLoopCommands::Loop(TQelVarModule &AModule, int)
{
    const qint64 first = AModule.FindParamIntegerReplaced(QStringLiteral("lf"), 0);
    const qint64 last = AModule.FindParamIntegerReplaced(QStringLiteral("lt"), 0);
    const TQelRowCommand row = ReadRowCommand(AModule, rrTransAsWritten);
    const QString name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    // Equal bounds count upward and give exactly one run.
    const qint64 step = last >= first ? 1 : -1;
    // The end test stands after the run, so both bounds are included, and the counter never steps
    // past the last value. With lf=3 and lt=1 the step is -1 and the runs are 3, 2 and 1.
    for (qint64 i = first;; i += step) {
        // The variable is only a copy of the counter; a row command that changes it does not alter
        // the course of the loop.
        if (!name.isEmpty())
            AModule.Inter()->SetVariable(name, IntToStr(i));
        row.Run(AModule, QStringLiteral("#loop"));
        // The empty limit text switches the limit check off, which is why both numbers are 0. The
        // abort check comes before the end test, so an abort during the last run is still logged
        // and reset.
        if (StopAfterRun(AModule, 0, 0, QString(), QStringLiteral("#loop, loop by user aborted")) ||
            i == last)
            return;
    }
}

void TQelLoopCommands::TextLoop(TQelVarModule &AModule, int AIndex)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const int max = AModule.FindParamIntegerReplaced(QStringLiteral("m"), KMaxRuns);
    const TQelRowCommand row = ReadRowCommand(AModule);
    const QString name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    // The number of rounds is fixed here; lines the row command adds to the list are not visited.
    const int count = AModule.TextList(AIndex).Count();
    // A positive number in "n" names a parameter position that receives the index; any other
    // non-empty "n" is a variable name.
    const int position = StrToIntDef(name, -1);
    const QString word = AModule.ExecInter()->LineF();
    TQelCustomInterpreter &exec = *AModule.ExecInter();
    for (int i = 0; i < count; ++i) {
        const QString index = IntToStr(i);
        std::function<void(TQelCustomInterpreter &)> setUp;
        if (position > 0) {
            // The index is put into the executing level and, through setUp, into the new level of
            // the run, where the row command looks for it. The lambda holds its own copies of both
            // values.
            exec.SetValues(position, index);
            setUp = [position, index](TQelCustomInterpreter &ALevel) {
                ALevel.SetValues(position, index);
            };
        } else if (!name.isEmpty()) {
            AModule.SetVariable(name, index);
        }
        row.Run(AModule, word, setUp);
        // With m=2 and five lines, the loop stops after index 1. The limit message is also logged
        // when the list has exactly m lines.
        if (StopAfterRun(AModule, i + 1, max,
                         word + QStringLiteral(", Max (%d) reached, execution aborted"),
                         word + QStringLiteral(", loop by user aborted")))
            return;
    }
}

void TQelLoopCommands::Exit(TQelVarModule &AModule, int)
{
    AModule.ExecInter()->ExecutionBreak();
}

// With both ex and fin, ex runs on an error and fin in every case after it;
// the error of cmd always goes on.
void TQelLoopCommands::Exec(TQelVarModule &AModule, int)
{
    // A false "cnd" skips the whole command, "fin" included.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const QString command = AModule.FindParamStringReplaced(QStringLiteral("cmd"), QString());
    const QString onError = AModule.FindParamStringReplaced(QStringLiteral("ex"), QString());
    const QString finally = AModule.FindParamStringReplaced(QStringLiteral("fin"), QString());
    try {
        RunInNewLevel(AModule, command);
    } catch (...) {
        // Kept so that the error of "cmd" can be raised again after "ex" and "fin" have run their
        // own commands.
        const std::exception_ptr error = std::current_exception();
        if (!onError.isEmpty()) {
            try {
                RunInNewLevel(AModule, onError);
            } catch (...) {
                // When "ex" itself fails, "fin" still runs, and the error of "ex" then goes on in
                // place of the one from "cmd".
                if (!finally.isEmpty())
                    RunInNewLevel(AModule, finally);
                throw;
            }
        }
        // An error raised by "fin" leaves here and so takes the place of the stored one.
        if (!finally.isEmpty())
            RunInNewLevel(AModule, finally);
        std::rethrow_exception(error);
    }
    if (!finally.isEmpty())
        RunInNewLevel(AModule, finally);
}

void TQelLoopCommands::ExecAsync(TQelVarModule &AModule, int)
{
    // The parameter text is passed on unreplaced, so its functions see the values at the time the
    // timer runs the command.
    AModule.Inter()->CommandOnTimer(QStringLiteral("#exec ") + AModule.ExecInter()->LineP());
}
