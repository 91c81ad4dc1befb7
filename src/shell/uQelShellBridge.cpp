// This file contains TQelShellBridge (see uQelShellBridge.h).
#include "uQelShellBridge.h"

#include "foLogin.h"
#include "foMain.h"
#include "foQelDbDebug.h"
#include "uQelClientTab.h"
#include "uQelLoginResults.h"
#include "uQelScale.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

// Passes the calls of the lower layers on to the main window, the login's global values, the
// client tabs and Qt's file dialog. The constructor only stores the window; the registration
// members of the class tie this object and its message box to their service slots. FMain is used
// without a null check, so it must be given and must outlive the bridge. Both file choosers end in
// ShowFileDialog, and both debug calls go through DebugBox.
TQelShellBridge::TQelShellBridge(TfrmMain *AMain) : FMain(AMain) {}

void TQelShellBridge::NewTab(const QString &ACaption, const QString &ACommand, bool ADebug)
{
    TQelClientTab::NewTab(ACaption, ACommand, ADebug);
}

IQelFileDialogService::TOutcome TQelShellBridge::ChooseFile(bool ASave, const QString &AFilter,
                                                            const QString &ADefaultSuffix,
                                                            QString &AFileName)
{
    return ShowFileDialog(ASave, true, AFilter, ADefaultSuffix, AFileName);
}

// Differs from ChooseFile in two fixed arguments: it always saves, and Qt does not ask before an
// existing file, so that question is left to the caller.
IQelFileDialogService::TOutcome
TQelShellBridge::ChooseSaveFileUnasked(const QString &AFilter, const QString &ADefaultSuffix,
                                       QString &AFileName)
{
    return ShowFileDialog(true, false, AFilter, ADefaultSuffix, AFileName);
}

// With no proposal, the suffix "csv" and the documents folder /home/u/Documents the result is
// /home/u/Documents/export.csv.
QString TQelShellBridge::SaveDialogStart(const QString &AProposed, const QString &ADefaultSuffix,
                                         const QString &ADocuments)
{
    QString name = AProposed;
    if (name.isEmpty())
        name = ADefaultSuffix.isEmpty() ? QStringLiteral("export")
                                        : QStringLiteral("export.") + ADefaultSuffix;
    const QFileInfo info(name);
    // A name with a folder part, even a relative one such as out/a.csv, is kept as it stands; so
    // is a bare name when no documents folder is known.
    if (!info.isRelative() || name.contains(u'/') || ADocuments.isEmpty())
        return name;
    return QDir(ADocuments).filePath(name);
}

IQelFileDialogService::TOutcome TQelShellBridge::ShowFileDialog(bool ASave, bool AAskOverwrite,
                                                                const QString &AFilter,
                                                                const QString &ADefaultSuffix,
                                                                QString &AFileName)
{
    const QString platform = QGuiApplication::platformName();
    // Answered before a dialog is built, because exec would wait for a user who cannot see it;
    // AFileName keeps its value.
    if (platform == u"offscreen" || platform == u"minimal")
        return fdNoDisplay;
    QFileDialog dialog(FMain);
    dialog.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type the name of a file that does not exist yet, while ExistingFile
    // refuses one.
    dialog.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !AAskOverwrite);
    if (!AFilter.isEmpty())
        dialog.setNameFilter(AFilter);
    dialog.setDefaultSuffix(ADefaultSuffix);
    if (ASave)
        dialog.selectFile(
            SaveDialogStart(AFileName, ADefaultSuffix,
                            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    else if (!AFileName.isEmpty())
        dialog.selectFile(AFileName);
    // Leaving here keeps the caller's AFileName unchanged; it is overwritten only once a file has
    // been accepted.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return fdCancelled;
    AFileName = dialog.selectedFiles().first();
    return fdChosen;
}

namespace {
QCheckBox *DebugBox(TfrmMain *AMain, TQelDebugKind AKind)
{
    AMain->EnsureTopPanel();
    switch (AKind) {
    case TQelDebugKind::dkExec:
        return AMain->cbExec;
    case TQelDebugKind::dkSelect:
        return AMain->cbSelect;
    case TQelDebugKind::dkUpsert:
        return AMain->cbUpsert;
    case TQelDebugKind::dkRequest:
        return AMain->cbRequest;
    case TQelDebugKind::dkResponse:
        return AMain->cbResponse;
    }
    // Reached for a value outside the cases above; DebugChecked then answers false and
    // SetDebugChecked does nothing.
    return nullptr;
}
} // namespace

int TQelShellBridge::LoginDbNumber() const
{
    // The leading :: is needed to reach the global variable, since the bare name would mean this
    // method; the two getters below do the same.
    return ::LoginDbNumber;
}

QString TQelShellBridge::LoginName() const
{
    return ::LoginName;
}

QString TQelShellBridge::LoginPasswordHash() const
{
    return ::LoginPasswordHash;
}

void TQelShellBridge::ClearLoginPasswordHash()
{
    ::LoginPasswordHash.fill(u'0');
    ::LoginPasswordHash.clear();
}

bool TQelShellBridge::DebugChecked(TQelDebugKind AKind) const
{
    QCheckBox *box = DebugBox(FMain, AKind);
    return box && box->isChecked();
}

void TQelShellBridge::SetDebugChecked(TQelDebugKind AKind, bool AChecked)
{
    if (QCheckBox *box = DebugBox(FMain, AKind))
        box->setChecked(AChecked);
}

bool TQelShellBridge::ConfirmStatement(const QString &ACheckText, const QString &AText,
                                       bool &AChecked)
{
    TfrmQelDbDebug *window = FMain->DbDebugWindow();
    // Without a confirmation window nothing is asked: the answer is true and AChecked is cleared,
    // so the caller must not expect its old value back. ConfirmWebText keeps the same rule.
    if (!window) {
        AChecked = false;
        return true;
    }
    return window->Confirm(ACheckText, AText, AChecked);
}

bool TQelShellBridge::ConfirmWebText(const QString &ACheckText, const QString &AText,
                                     TQelDebugShow AShow, bool &AChecked)
{
    TfrmQelDbDebug *window = FMain->DbDebugWindow();
    if (!window) {
        AChecked = false;
        return true;
    }
    return AShow == TQelDebugShow::dsAppend ? window->ConfirmAppended(ACheckText, AText, AChecked)
                                            : window->Confirm(ACheckText, AText, AChecked);
}

bool TQelShellBridge::ConfirmationVisible() const
{
    TfrmQelDbDebug *window = FMain->DbDebugWindow();
    return window && window->isVisible();
}

bool TQelShellBridge::Login()
{
    return TfrmLogin::Login();
}

void TQelShellBridge::Terminate()
{
    FMain->Terminate();
}

void TQelShellBridge::SetDoubleClickScale(int APercent)
{
    FMain->SetDoubleClickSclale(APercent);
}

double TQelShellBridge::MainScale() const
{
    return FMain->Scale();
}

int TQelShellBridge::ScalePercent() const
{
    // Rounding matters because the product can fall just short of a whole number: 1.15 * 100 gives
    // 114.99999999999999, which a plain cast would cut to 114 instead of 115.
    return qRound(FMain->Scale() * 100);
}

QWidget *TQelShellBridge::Window() const
{
    return FMain;
}

void TQelShellBridge::Log(const QString &ALogType, const QString &ALogText)
{
    FMain->Log(ALogType, ALogText);
}

void TQelShellBridge::ScalePanel(QWidget *APanel, double AFactor)
{
    QelApplyScale(APanel, AFactor);
}
