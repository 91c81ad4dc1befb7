// This file contains what the data-access layer needs of the application
// shell, declared here so the data layer never includes the shell: the
// values the login dialog publishes (LoginDbNumber, LoginName,
// LoginPasswordHash), and the services of the main window, the login dialog
// and the statement confirmation window. The shell derives from
// TQelShellServices, answers the login values from its own published ones
// and registers its object at start-up; without one (runner, tests) the
// defaults apply: the values set with SetLoginValues, no main window, no
// confirmations, no login dialog, messages to standard error.
#pragma once

#include <QString>

class QWidget;

// The main window's debug check boxes "Exec", "Select", "Upsert".
enum class TQelDebugKind { dkExec, dkSelect, dkUpsert };

class TQelShellServices {
public:
    virtual ~TQelShellServices() = default;
    // The login dialog's published values: the database number (position
    // of the chosen database plus 1), the login name and the lower-case hex
    // SHA-512 digest of the password's UTF-8 bytes.
    virtual int LoginDbNumber() const { return FDbNumber; }
    virtual QString LoginName() const { return FName; }
    virtual QString LoginPasswordHash() const { return FPasswordHash; }
    // Forgets the digest (the login check calls it when it is done).
    virtual void ClearLoginPasswordHash() { FPasswordHash.fill(u'0'); FPasswordHash.clear(); }
    // Sets the values the defaults answer (runner, tests).
    void SetLoginValues(int ADbNumber, const QString &AName, const QString &APasswordHash)
    {
        FDbNumber = ADbNumber;
        FName = AName;
        FPasswordHash = APasswordHash;
    }
    // True once the main window exists.
    virtual bool HasMainWindow() const { return false; }
    // The state of the main window's check box of that kind.
    virtual bool DebugChecked(TQelDebugKind /*AKind*/) const { return false; }
    virtual void SetDebugChecked(TQelDebugKind /*AKind*/, bool /*AChecked*/) {}
    // Shows the modal confirmation window "Debug DB" with its check box
    // text ("Debug Exec", ...) ticked and the memo text; true when it was
    // closed with "Execute". AChecked gets the check box's final state.
    virtual bool ConfirmStatement(const QString & /*ACheckText*/, const QString & /*AText*/,
                                  bool &AChecked)
    {
        AChecked = false;
        return true;
    }
    // The login dialog again (TfrmLogin.Login): true for "Ok"; publishes
    // LoginDbNumber, LoginName and LoginPasswordHash either way.
    virtual bool Login() { return false; }
    // The class library's message box.
    virtual void ShowMessage(const QString &AText);
    // A line of the main window's "Log" tab (only while the main window exists).
    virtual void MainLog(const QString & /*AType*/, const QString & /*AText*/) {}
    // Asks the application to terminate.
    virtual void Terminate() {}
    // The main window's DoubleClickSclale ([SYS] DCScale).
    virtual void SetDoubleClickScale(int /*APercent*/) {}
    // The main window's Scale (1 for 100 %; 1 without a main window).
    virtual double MainScale() const { return 1.0; }
    // The shell's scale helper: scales APanel and everything below it to
    // AFactor from their design values.
    virtual void ScalePanel(QWidget * /*APanel*/, double /*AFactor*/) {}

private:
    int FDbNumber = 0;
    QString FName;
    QString FPasswordHash;
};

// Registers the shell's services (not owned; nullptr restores the defaults).
void QelSetShellServices(TQelShellServices *AServices);
TQelShellServices &QelShellServices();
