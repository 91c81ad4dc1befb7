// This file contains the page fill (see uQelFrmPageFill.h).
#include "uQelFrmPageFill.h"

#include "uQelCustomInterpreter.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPerformanceLog.h"

#include <QElapsedTimer>

// Swaps the form's page for the one a program builds. Everything that depends on the old page is
// settled before ClearPage: its rows are cached and the loaders joined. The program then runs
// below the executing interpreter, and FinishPage lays out the result.
void TQelFrmPageFill::PageFill(TQelFrmModule &AModule)
{
    QString program = AModule.FindParamStringReplaced(QStringLiteral("cmd"), QString());
    // "d" is looked at only when "cmd" is empty; given both, "cmd" wins.
    if (program.isEmpty())
        program = AModule.FindParamStringReplaced(QStringLiteral("d"), QString());
    if (program.isEmpty())
        return;
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    // A second pass over a replaced value: what it yields is data.
    program = exec.ReplaceFunctionsRestricted(program);
    // Has to come before ClearPage, which frees the grids whose rows are saved.
    if (AModule.FPage)
        AModule.FPage->SaveGridCache();
    // No thread may still write into the grids the clear frees.
    AModule.StopLoaders(false);
    AModule.ClearPage();
    AModule.FChangeRow = -1;
    AModule.FChangeCol = -1;
    // A program without a "#page" line thus leaves the name empty instead of keeping the old one.
    AModule.FPageName.clear();
    QElapsedTimer timer;
    timer.start();
    TQelInterpreterLevel::ExecInNewLevel(program, &exec, AModule.FInter);
    // restart returns the time so far and begins again at zero, so the second figure covers
    // FinishPage alone, including the messages it processes.
    const qint64 execMs = timer.restart();
    // Raises when the program left the form without a page; the times are then not logged.
    TQelFrmPageCommands::FinishPage(AModule);
    const qint64 readyMs = timer.elapsed();
    PerformanceLog(QStringLiteral("FillPage, Exec %1, Ready %2").arg(execMs).arg(readyMs));
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmPageFill::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#page_fill", wkExact, "#page_fill cmd=PROGRAM|d=PROGRAM",
         [](TQelFrmModule &M, int) { TQelFrmPageFill::PageFill(M); }},
        {"#grid_fill", wkExact, "#grid_fill (as #page_fill)",
         [](TQelFrmModule &M, int) { TQelFrmPageFill::PageFill(M); }},
        {"#fillgrid", wkExact, "#fillgrid (as #page_fill)",
         [](TQelFrmModule &M, int) { TQelFrmPageFill::PageFill(M); }},
    };
    AModule.RegisterWords(KRows);
}
