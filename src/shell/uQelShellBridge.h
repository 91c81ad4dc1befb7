// This file contains TQelShellBridge, the shell's answer to the services the
// lower layers declare: the data module's main window, login dialog and
// confirmation window, and the interpreter's message box, new client tabs
// and file dialogs. The main window holds one while it lives; it is
// registered for as long as it exists.
#pragma once

#include "uQelDataServices.h"
#include "uQelFormsServices.h"
#include "uQelInterpreterServices.h"
#include "uQelShellMessageBox.h"

class TfrmMain;

class TQelShellBridge : public IQelShellServices,
                        public IQelTabService,
                        public IQelFileDialogService,
                        public IQelMainWindow {
public:
    explicit TQelShellBridge(TfrmMain *AMain); // not owned

    // The interpreter's tab service.
    void NewTab(const QString &ACaption, const QString &ACommand, bool ADebug) override;
    // Qt's open or save dialog over the main window; fdNoDisplay on the
    // platforms without a screen ("offscreen", "minimal").
    TOutcome ChooseFile(bool ASave, const QString &AFilter, const QString &ADefaultSuffix,
                        QString &AFileName) override;
    // The save dialog without Qt's question before an existing file.
    TOutcome ChooseSaveFileUnasked(const QString &AFilter, const QString &ADefaultSuffix,
                                   QString &AFileName) override;
    // Where a save dialog starts: the proposed name AProposed in the folder
    // ADocuments (the user's documents folder) unless it names its own
    // folder; without a proposed name "export" with ADefaultSuffix.
    static QString SaveDialogStart(const QString &AProposed, const QString &ADefaultSuffix,
                                   const QString &ADocuments);

    // The login dialog's published values (uQelLoginResults.h).
    int LoginDbNumber() const override;
    QString LoginName() const override;
    QString LoginPasswordHash() const override;
    void ClearLoginPasswordHash() override;
    bool HasMainWindow() const override { return true; }
    bool DebugChecked(TQelDebugKind AKind) const override;
    void SetDebugChecked(TQelDebugKind AKind, bool AChecked) override;
    bool ConfirmStatement(const QString &ACheckText, const QString &AText, bool &AChecked) override;
    bool ConfirmWebText(const QString &ACheckText, const QString &AText, TQelDebugShow AShow,
                        bool &AChecked) override;
    // True while the statement confirmation window is on the screen.
    bool ConfirmationVisible() const override;
    bool Login() override;
    void Terminate() override;
    void SetDoubleClickScale(int APercent) override;
    double MainScale() const override;
    // The forms layer's main window: the scale bar, the window, its log.
    int ScalePercent() const override;
    QWidget *Window() const override;
    void Log(const QString &ALogType, const QString &ALogText) override;
    void ScalePanel(QWidget *APanel, double AFactor) override;

private:
    TOutcome ShowFileDialog(bool ASave, bool AAskOverwrite, const QString &AFilter,
                            const QString &ADefaultSuffix, QString &AFileName);

    TfrmMain *FMain; // not owned
    TQelShellMessageBox FMessageBox;
    TQelServiceRegistration<IQelShellServices> FShellRegistration{QelShellServicesSlot, *this};
    TQelServiceRegistration<IQelMessageBoxService> FMessageBoxRegistration{QelMessageBoxServiceSlot,
                                                                           FMessageBox};
    TQelServiceRegistration<IQelTabService> FTabRegistration{QelTabServiceSlot, *this};
    TQelServiceRegistration<IQelFileDialogService> FFileDialogRegistration{QelFileDialogServiceSlot,
                                                                           *this};
    TQelServiceRegistration<IQelMainWindow> FMainWindowRegistration{QelMainWindowSlot, *this};
};
