// This file contains the dialog commands (see uQelFrmDialogCommands.h).
#include "uQelFrmDialogCommands.h"

#include "dmMain.h"
#include "foQelDialog.h"
#include "foQelScriptDialog.h"
#include "uQelCoreCommands.h"
#include "uQelError.h"
#include "uQelFrmFormCommands.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uStringIniFile.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>

namespace {

// The program's name ([SYS] ProgName), the title of the script's boxes.
QString ProgName()
{
    // Boxes can come up before or without the data module; the fixed name gives them a title then.
    return dataMain ? dataMain->ProgName() : QStringLiteral("QEL Client");
}

} // namespace

void TQelFrmDialogCommands::Msg(TQelFrmModule &AModule)
{
    // The condition comes first, so "c" is not replaced at all for a box that is not shown.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TfrmQelDialog::ShowMessage(ProgName(),
                               AModule.FindParamStringReplaced(QStringLiteral("c"), QString()));
}

void TQelFrmDialogCommands::ProgressDlg(TQelFrmModule &AModule)
{
    // The box itself marks a running progress: while FProgressDialog is set, a nested
    // "#progress_dlg" returns here and its "cmd" does not run.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true) || AModule.FProgressDialog)
        return;
    TQelInterpreter &root = *AModule.FInter;
    QString title = AModule.FindParamStringReplaced(QStringLiteral("title"), QString());
    if (title.isEmpty())
        title = ProgName();
    const QString text = AModule.FindParamStringReplaced(QStringLiteral("c"), QString());
    const int max = AModule.FindParamIntegerReplaced(QStringLiteral("max"), 0);
    const QString command = AModule.FindParamStringReplaced(QStringLiteral("cmd"), QString());
    const QString abortCommand = AModule.FindParamStringReplaced(QStringLiteral("acmd"), QString());
    // The click is remembered here too: a loop that stops on it clears the
    // root's flag, and acmd must still run after an abort.
    bool abortClicked = false;
    // The handler holds references to the root and to a local of this method, so the box must be
    // gone before the method returns; the guard below sees to that.
    AModule.FProgressDialog =
        TfrmQelDialog::InitProgress(title, text, nullptr, [&root, &abortClicked](TfrmQelDialog *) {
            abortClicked = true;
            root.SetProgressAborted(true);
        });
    // Runs on a normal end and when "cmd" or "acmd" throws. It is declared after abortClicked and
    // so runs before that variable goes out of scope.
    const auto done = qScopeGuard([&] {
        root.SetProgressAborted(false);
        AModule.FProgressDialog.reset();
    });
    // Lets the box paint before the command starts, which may keep the event loop waiting for
    // long.
    TQelFrmModule::ProcessMessages();
    AModule.FProgressValue = 0;
    AModule.FProgressMax = max;
    // Both marks start clear for the command; a click handled during the message run above does
    // not count.
    root.SetProgressAborted(false);
    abortClicked = false;
    TQelCustomInterpreter *parent = AModule.FExecInter;
    // The command gets a level of its own below the executing interpreter; its "#progress" lines
    // find the box through the module's fields.
    TQelInterpreterLevel::ExecInNewLevel(command, parent, &root);
    // Either mark is enough: abortClicked still tells of the click when a loop in the command has
    // cleared the root's flag. The box is still up while "acmd" runs.
    if ((root.ProgressAborted() || abortClicked) && !abortCommand.isEmpty())
        TQelInterpreterLevel::ExecInNewLevel(abortCommand, parent, &root);
}

QString TQelFrmDialogCommands::ProgressCounter(int AValue, int AMax)
{
    // Without a positive maximum there is nothing to count towards: step 3 gives "3", and with a
    // maximum of 10 it gives "3 / 10".
    if (AMax <= 0)
        return QString::number(AValue);
    return QStringLiteral("%1 / %2").arg(AValue).arg(AMax);
}

void TQelFrmDialogCommands::Progress(TQelFrmModule &AModule)
{
    // Outside a running "#progress_dlg" there is no box, and the step is neither counted nor
    // shown.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true) || !AModule.FProgressDialog)
        return;
    TfrmQelDialog &box = *AModule.FProgressDialog;
    ++AModule.FProgressValue;
    // Without "max" the bar is left as it is and only the text counts on. With max=3 a fourth step
    // keeps the bar at 3, while the text reads "4 / 3".
    if (AModule.FProgressMax > 0) {
        box.ProgressBar1->setMaximum(AModule.FProgressMax);
        box.ProgressBar1->setValue(std::min(AModule.FProgressValue, AModule.FProgressMax));
    }
    box.Memo1->setPlainText(AModule.FindParamStringReplaced(QStringLiteral("c"), QString()) + u' ' +
                            ProgressCounter(AModule.FProgressValue, AModule.FProgressMax));
    // The command runs in this same thread, so the new text is painted and a click on abort is
    // noticed only when messages are handled here.
    TQelFrmModule::ProcessMessages();
}

void TQelFrmDialogCommands::Dlg(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelInterpreter &root = *AModule.FInter;
    QString title = AModule.FindParamStringReplaced(QStringLiteral("title"), QString());
    if (title.isEmpty())
        title = ProgName();
    const QString command = AModule.FindParamStringReplaced(QStringLiteral("cmd"), QString());
    // Without "d" each call gets a new key, so no position stored by an earlier call is found
    // under it.
    const QString def = AModule.FindParamStringReplaced(QStringLiteral("d"), NewGuidString());
    const int iniNumber = AModule.FindParamIntegerReplaced(QStringLiteral("ini"), 0);
    QString ini;
    // The dialog works on a text copy of the list. List numbers start at 1 here; 0 or less means
    // that no list goes in or comes back.
    if (iniNumber > 0)
        ini = root.GetIni(iniNumber)->AsString();
    QString result;
    TfrmDlg::ShowDlg(title, def, command, ini, result);
    // Written back only after ShowDlg has returned: an error in the dialog's script passes this
    // line by and the caller's list keeps its content.
    if (iniNumber > 0)
        root.GetIni(iniNumber)->SetAsString(ini);
    // The result goes to the executing interpreter, not the root, so that the target named by "n"
    // is resolved at the level of the "#dlg" line.
    AModule.FExecInter->SetVarOrValue(QStringLiteral("n"), result);
}

void TQelFrmDialogCommands::DlgClose(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    // Set before the close, because ShowDlg reads "result" from this root interpreter once the
    // dialog has ended.
    AModule.FInter->SetVariable(QStringLiteral("result"),
                                AModule.FindParamStringReplaced(QStringLiteral("z"), QString()));
    TQelCoreCommands::TabClose(*AModule.FExecInter);
}

QString TQelFrmDialogCommands::DlgYesNo(TQelFrmModule &, const QStringList &AParams)
{
    // Parameters count from 0, so the size is also the first missing index: one parameter given
    // reports index 1.
    if (AParams.size() < 2)
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AParams.size()));
    return TfrmQelDialog::DialogYesNow(AParams.at(0), AParams.at(1)) ? QStringLiteral("Y")
                                                                     : QStringLiteral("N");
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmDialogCommands::RegisterWords(TQelFrmModule &AModule)
{
    // The table is static and its functions capture nothing: each module registers the same rows
    // and gets itself passed as M.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#msg", wkExact, "#msg c=TEXT [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmDialogCommands::Msg(M); }},
        {"#message", wkExact, "#message (as #msg)",
         [](TQelFrmModule &M, int) { TQelFrmDialogCommands::Msg(M); }},
        {"#progress", wkExact, "#progress c=TEXT [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmDialogCommands::Progress(M); }},
        {"#progress_dlg", wkExact,
         "#progress_dlg cmd=CMD [title=TITLE] [c=TEXT] [max=STEPS] [acmd=CMD] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmDialogCommands::ProgressDlg(M); }},
        {"#dlg", wkExact,
         "#dlg cmd=CMD [title=TITLE] [d=KEY] [ini=LIST] [n=TARGET] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmDialogCommands::Dlg(M); }},
        {"#dlg_close", wkExact, "#dlg_close [z=RESULT] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmDialogCommands::DlgClose(M); }},
    };
    AModule.RegisterWords(KRows);
    static const TQelFunctionRow<TQelFrmModule> KFunctionRows[] = {
        {"$DLG_YESNO", qffNone, "$DLG_YESNO(TITLE, TEXT)",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmDialogCommands::DlgYesNo(M, AParams);
         }},
    };
    AModule.RegisterFunctions(KFunctionRows);
}
