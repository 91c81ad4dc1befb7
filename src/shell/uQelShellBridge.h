// This file contains TQelShellBridge, the shell's answer to the services the
// lower layers declare: the data module's main window, login dialog,
// confirmation window and message box. The main window registers one while
// it lives.
#pragma once

#include "uQelShellServices.h"

class TfrmMain;

class TQelShellBridge : public TQelShellServices {
public:
    explicit TQelShellBridge(TfrmMain *AMain); // not owned
    // The login dialog's published values (uQelLoginResults.h).
    int LoginDbNumber() const override;
    QString LoginName() const override;
    QString LoginPasswordHash() const override;
    void ClearLoginPasswordHash() override;
    bool HasMainWindow() const override { return true; }
    bool DebugChecked(TQelDebugKind AKind) const override;
    void SetDebugChecked(TQelDebugKind AKind, bool AChecked) override;
    bool ConfirmStatement(const QString &ACheckText, const QString &AText,
                          bool &AChecked) override;
    bool Login() override;
    void ShowMessage(const QString &AText) override;
    void Terminate() override;
    void SetDoubleClickScale(int APercent) override;

private:
    TfrmMain *FMain; // not owned
};

// Shows AText in the program's modal message box over the main window.
void QelShellMessage(const QString &AText);
