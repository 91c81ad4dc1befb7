// This file contains the dialog commands of the "frm" module: "#msg",
// "#progress_dlg", "#progress", "#dlg", "#dlg_close" and "$DLG_YESNO".
#pragma once

#include <QString>
#include <QStringList>

class TQelFrmModule;

class TQelFrmDialogCommands {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void Msg(TQelFrmModule &AModule);
    // Runs "cmd" under a progress box; a nested one does nothing, and
    // ProgressAborted is clear again on every way out.
    static void ProgressDlg(TQelFrmModule &AModule);
    static void Progress(TQelFrmModule &AModule);
    static void Dlg(TQelFrmModule &AModule);
    static void DlgClose(TQelFrmModule &AModule);
    // "Y" when the user chose yes, else "N"; fewer than two parameters are
    // an error naming the first missing index.
    static QString DlgYesNo(TQelFrmModule &AModule, const QStringList &AParams);

    // The counter text of a progress step: the step, or "step / max".
    static QString ProgressCounter(int AValue, int AMax);
};
