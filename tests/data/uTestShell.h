// This file contains a stand-in for the application shell's services in the
// data tests: it records error messages and confirmation windows and answers
// the login dialog from a prepared list. It is registered while it lives.
#pragma once

#include "uQelDataServices.h"
#include "uQelInterpreterServices.h"

#include <QList>
#include <QStringList>

namespace qeldatatest {

class TTestShell : public IQelShellServices, public IQelMessageBoxService {
public:
    struct TLogin {
        bool Ok;
        int DbNumber;
        QString Name;
        QString Password; // plain; published as its digest
    };
    TTestShell() { SetLoginValues(1, "anna", PasswordHashOf("geheim")); }
    static QString PasswordHashOf(const QString &APassword);

    bool HasMainWindow() const override { return MainWindow; }
    bool DebugChecked(TQelDebugKind AKind) const override { return Checked[int(AKind)]; }
    void SetDebugChecked(TQelDebugKind AKind, bool AChecked) override
    {
        Checked[int(AKind)] = AChecked;
    }
    bool ConfirmStatement(const QString &ACheckText, const QString &AText, bool &AChecked) override;
    bool Login() override;
    void ShowError(const QString &AText) override { Messages << AText; }
    void Terminate() override { Terminated = true; }
    void SetDoubleClickScale(int APercent) override { DoubleClickScale = APercent; }

    bool MainWindow = false;
    bool Checked[5] = {false, false, false, false, false};
    bool ExecuteAnswer = true;   // "Execute" or "Skip Execution"
    bool UntickInWindow = false; // the user unticks the window's check box
    QStringList Confirmations;   // check box text + "\n" + memo text, per window
    QList<TLogin> Logins;        // answers of the login dialog, in order
    int LoginCalls = 0;
    QStringList Messages;
    bool Terminated = false;
    int DoubleClickScale = 0;

private:
    TQelServiceRegistration<IQelShellServices> FShellRegistration{QelShellServicesSlot, *this};
    TQelServiceRegistration<IQelMessageBoxService> FBoxRegistration{QelMessageBoxServiceSlot,
                                                                    *this};
};

} // namespace qeldatatest
