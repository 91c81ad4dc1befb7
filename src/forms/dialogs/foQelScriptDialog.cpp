// This file contains the script dialog (see foQelScriptDialog.h).
#include "foQelScriptDialog.h"

#include "dmMain.h"
#include "uQelFormsServices.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelScale.h"
#include "uQelTextRules.h"
#include "uQelUserInfo.h"
#include "uQelWindowPos.h"
#include "uStringIniFile.h"

#include <QVBoxLayout>

namespace {

// Null when no settings service is registered. FormShow then uses a fixed place and FormDestroy
// stores nothing.
TStringIniFile *UserIni()
{
    IQelSettingsFiles *files = QelSettingsFilesSlot.Get();
    return files ? files->UserIni() : nullptr;
}

} // namespace

TfrmDlg::TfrmDlg()
{
    resize(424, 536);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    pnlDesk = new QWidget(this);
    pnlDesk->setObjectName(QStringLiteral("pnlDesk"));
    layout->addWidget(pnlDesk);
}

// Called from the destructor's body, while the window and pnlDesk still exist for the controls the
// interpreter releases.
TfrmDlg::~TfrmDlg()
{
    FormDestroy();
}

// The script runs before the window appears, so it can build the content first or close the dialog
// without showing it. AIni goes in as the script's ini and comes back as the script left it, in
// both cases.
void TfrmDlg::ShowDlg(const QString &ATitle, const QString &ADef, const QString &ACmd,
                      QString &AIni, QString &AResult)
{
    TfrmDlg dlg;
    dlg.FDef = ADef;
    dlg.setWindowTitle(ATitle);
    dlg.ApplyZoom();
    dlg.RunDialogScript(ACmd, AIni);
    if (!dlg.FClosedByScript) {
        dlg.FormShow();
        // Set before the modal step, so that a close requested by the script during it ends the
        // window and is not merely noted.
        dlg.FShown = true;
        QelDialogService().ExecModal(dlg, dkScript, ATitle, QString());
    }
    // Both results are read here because the interpreter is freed together with dlg.
    AResult = dlg.FInter->GetVariable(QStringLiteral("result"));
    AIni = dlg.FInter->GetIni(1)->AsString();
}

void TfrmDlg::ApplyZoom()
{
    QelApplyScale(pnlDesk, QelMainScalePercent() / 100.0);
}

void TfrmDlg::RunDialogScript(const QString &ACmd, const QString &AIni)
{
    FInter =
        QelNewRootInterpreter(itClient, QStringLiteral("#dlg"), [this](TQelInterpreter &ARoot) {
            ARoot.OnNeedCommand = [this](TQelInterpreter *, const QString &AName,
                                         QStringList &ACode) { InterNeedCode(AName, ACode); };
            ARoot.OnNeedInfo = [this](TQelInterpreter *, const QString &AName,
                                      const QString &AParam,
                                      QString &AInfo) { InterNeedInfo(AName, AParam, AInfo); };
            ARoot.OnLog = [this](TQelInterpreter *, const QString &AType, const QString &AText) {
                InterLog(AType, AText);
            };
            ARoot.OnClose = [this](TQelCustomInterpreter *) { InterClose(); };
            ARoot.SetParentPanel(pnlDesk);
        });
    // The ini must be in place before Execute, as the script may read it from its first command
    // on.
    FInter->GetIni(1)->SetAsString(AIni);
    FInter->Execute(ACmd, false);
}

// FDef is the key of the stored position; FormDestroy writes under the same key.
void TfrmDlg::FormShow()
{
    if (const TStringIniFile *ini = UserIni()) {
        IniToFormPos(this, ini, FDef, 10, 10, 300, 400);
        return;
    }
    move(10, 10);
    resize(300, 400);
}

void TfrmDlg::FormDestroy()
{
    // The interpreter goes first, with its modules and the free controls
    // its form builder owns; then the position of a window that was shown.
    FInter.reset();
    // A dialog the script closed before it was shown has no position from the user, so the stored
    // one is left alone.
    if (!FShown)
        return;
    if (TStringIniFile *ini = UserIni())
        FormPosToIni(this, ini, FDef);
}

void TfrmDlg::InterNeedCode(const QString &AName, QStringList &ACode)
{
    const QString name = QelLower(AName);
    ACode.clear();
    if (!dataMain || !dataMain->GetCommand(name, ACode)) {
        // A failed lookup may have left lines behind; clearing them makes an unknown command run
        // as empty code, with the log entry as the only sign.
        ACode.clear();
        InterLog(QStringLiteral("E"), QStringLiteral("Kommando nicht gefunden: ") + name);
    }
}

void TfrmDlg::InterNeedInfo(const QString &AName, const QString &AParam, QString &AInfo)
{
    QelAnswerUserInfo(QelLower(AName), AParam, AInfo);
}

void TfrmDlg::InterLog(const QString &ALogType, const QString &ALogText)
{
    QelMainLog(ALogType, ALogText);
}

// While the script is still building the dialog there is no modal step to end, so the wish is
// noted and ShowDlg skips showing the window. Later the call rejects the open dialog.
void TfrmDlg::InterClose()
{
    if (!FShown) {
        FClosedByScript = true;
        return;
    }
    reject();
}
