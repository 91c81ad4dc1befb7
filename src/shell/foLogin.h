// This file contains TfrmLogin, the modal login dialog: a database from the
// settings file, a user name and a password. It only collects and publishes
// the three login values (uQelLoginResults.h); the check against the user
// table is the data module's.
#pragma once

#include "uQelLoginSettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally for the settings file of the program folder,
    // publishes LoginDbNumber, LoginName and LoginPasswordHash however it was
    // closed, remembers the user name when the fallback was used and answers
    // True exactly when it was closed with "Ok".
    static bool Login();

    explicit TfrmLogin(QWidget *AParent = nullptr);
    ~TfrmLogin() override;

    // Fills the dialog from the settings (steps: list, default, user name,
    // password, style, fallback user name, scale, focus).
    void LoadLoginSettings(const QString &ASettingsFile, const QString &AUserFolder);
    // The values the dialog publishes now.
    TQelLoginResult Result() const;
    // Writes the user name into the user settings file when the fallback is in use.
    void RememberUserName();

    QLineEdit *edtUsername = nullptr;
    QLineEdit *edtPassword = nullptr;
    QComboBox *cmbDatabase = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAbort = nullptr;
    QLabel *lblNoDatabase = nullptr; // shown when the settings file lists no database

private:
    void CentreOnScreen();
    QWidget *FPanel = nullptr; // fills the client area, scaled by LOGIN/scale
    TQelLoginSettings FSettings;
};
