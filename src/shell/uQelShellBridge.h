// This file contains TQelShellBridge, the shell's answer to the services the
// lower layers declare: the data module's main window, login dialog,
// confirmation window and message box, and the interpreter's message box,
// new client tabs and file dialogs. The main window registers one while it lives.
#pragma once

#include "uQelInterpreterServices.h"
#include "uQelShellServices.h"

#include <functional>

class TfrmMain;

class TQelShellBridge : public TQelShellServices,
                        public IQelMessageBoxService,
                        public IQelShellService,
                        public IQelFileDialogService {
public:
    explicit TQelShellBridge(TfrmMain *AMain); // not owned
    // Registers the bridge with the data layer and the interpreter.
    void Register();
    // Unregisters it again (before the main window goes).
    void Unregister();

    // The interpreter's services.
    void ShowError(const QString &AText) override;
    void NewTab(const QString &ACaption, const QString &ACommand, bool ADebug) override;
    // Qt's open or save dialog over the main window; fdNoDisplay on the
    // platforms without a screen ("offscreen", "minimal").
    TOutcome ChooseFile(bool ASave, const QString &AFilter, const QString &ADefaultSuffix,
                        QString &AFileName) override;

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
    double MainScale() const override;
    void ScalePanel(QWidget *APanel, double AFactor) override;

private:
    TfrmMain *FMain; // not owned
};

// Shows AText in the program's modal message box over the main window.
void QelShellMessage(const QString &AText);

// Runs AStep for an event handler of the shell: an error it raises is shown
// in the program's message box (after the text of APrefix, when given, in a
// box of its own) and goes no further: no exception passes through the
// event loop.
void QelShellGuard(const std::function<void()> &AStep,
                   const std::function<QString()> &APrefix = {});
