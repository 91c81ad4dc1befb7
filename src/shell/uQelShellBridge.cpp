// This file contains TQelShellBridge (see uQelShellBridge.h).
#include "uQelShellBridge.h"

#include "foLogin.h"
#include "foMain.h"
#include "foQelDbDebug.h"
#include "uQelClientTab.h"
#include "uQelLoginResults.h"
#include "uQelScale.h"

#include <QCheckBox>

TQelShellBridge::TQelShellBridge(TfrmMain *AMain) : FMain(AMain)
{
}

void TQelShellBridge::NewTab(const QString &ACaption, const QString &ACommand, bool ADebug)
{
    TQelClientTab::NewTab(ACaption, ACommand, ADebug);
}

namespace {
QCheckBox *DebugBox(TfrmMain *AMain, TQelDebugKind AKind)
{
    switch (AKind) {
    case TQelDebugKind::dkExec:
        return AMain->cbExec;
    case TQelDebugKind::dkSelect:
        return AMain->cbSelect;
    case TQelDebugKind::dkUpsert:
        return AMain->cbUpsert;
    }
    return nullptr;
}
} // namespace

int TQelShellBridge::LoginDbNumber() const
{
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
    if (!window) {
        AChecked = false;
        return true;
    }
    return window->Confirm(ACheckText, AText, AChecked);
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

void TQelShellBridge::ScalePanel(QWidget *APanel, double AFactor)
{
    QelApplyScale(APanel, AFactor);
}
