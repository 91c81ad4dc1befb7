// This file contains TfrmDlg, the script dialog: a modal window whose
// content a QSL command builds.  The dialog runs the command in a root
// interpreter of its own ("#dlg", kind itClient) on its desk panel, shows
// itself modally and hands back the interpreter's variable "result" and its
// ini list 1.
//
// Use it for "#dlg": a form of the script's own making, its position kept
// in the user settings under the name the script gives.  A message, a
// yes/no question or a progress box with a text the program has is the
// fixed box TfrmQelDialog (foQelDialog.h).
//
//   ShowDlg: window -> zoom -> RunDialogScript (the command builds pnlDesk)
//            -> [closed by its own command: not shown] -> position from the
//            user settings (section ADef) -> modal -> "result", ini list 1
//            -> the interpreter goes, then the position is stored (only
//            when the window was shown)
//
// An error of the dialog's script ends ShowDlg before the window is shown;
// it reaches the caller.  The dialog interpreter's log lines go to the main
// window's log (uQelFormsServices.h).
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class TQelInterpreter;

class TfrmDlg : public QDialog {
public:
    // Runs the dialog; AIni comes in as the text of the dialog's ini list 1
    // and goes out as what the dialog left there; AResult gets "result".
    static void ShowDlg(const QString &ATitle, const QString &ADef, const QString &ACmd,
                        QString &AIni, QString &AResult);

    TfrmDlg();
    ~TfrmDlg() override;

    QWidget *pnlDesk = nullptr; // owned by the window
    TQelInterpreter *Inter() const { return FInter.get(); }

private:
    void ApplyZoom();
    void RunDialogScript(const QString &ACmd, const QString &AIni);
    void FormShow();
    void FormDestroy();
    void InterNeedCode(const QString &AName, QStringList &ACode);
    void InterNeedInfo(const QString &AName, const QString &AParam, QString &AInfo);
    void InterLog(const QString &ALogType, const QString &ALogText);
    void InterClose();

    QString FDef;
    std::unique_ptr<TQelInterpreter> FInter;
    bool FShown = false;          // the modal loop runs or ran
    bool FClosedByScript = false; // the command closed the dialog before it was shown
};
