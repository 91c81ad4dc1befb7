// This file contains TfrmLogin (see foLogin.h).
#include "foLogin.h"

#include "uQelLoginResults.h"
#include "uQelScale.h"
#include "uQelSettingsCheck.h"
#include "uQelShellFolders.h"
#include "uQelStyleSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {

// Asks for database, user name and password in a modal dialog and hands the values on. Login runs
// the whole sequence: it loads the settings into the controls, shows the dialog, publishes what
// the controls hold and then has the user name remembered. The constructor places the controls at
// fixed design positions through Place, and LoadLoginSettings scales and centres the result, so it
// has to run before the dialog is shown.
template <typename T>
T *Place(QWidget *AParent, int AX, int AY, int AW = -1, int AH = -1)
{
    auto *w = new T(AParent);
    if (AW < 0) {
        w->adjustSize();
        AW = w->width();
        AH = w->height();
    }
    w->setGeometry(AX, AY, AW, AH);
    return w;
}

} // namespace

TfrmLogin::TfrmLogin(QWidget *AParent) : QDialog(AParent)
{
    setWindowTitle(QStringLiteral("Login"));
    // Fixed size with the system-menu (close) button only: without
    // CustomizeWindowHint the platform adds minimise and maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(220, 252);
    // All controls sit on this one panel, so a single QelApplyScale call on it scales the dialog's
    // content.
    FPanel = new QWidget(this);
    FPanel->setGeometry(0, 0, 220, 252);

    auto *lblUsername = Place<QLabel>(FPanel, 8, 8, 193, 16);
    lblUsername->setText(QStringLiteral("Username"));
    edtUsername = Place<QLineEdit>(FPanel, 8, 26, 193, 22);
    auto *lblPassword = Place<QLabel>(FPanel, 8, 64, 193, 16);
    lblPassword->setText(QStringLiteral("Password"));
    edtPassword = Place<QLineEdit>(FPanel, 8, 82, 193, 22);
    edtPassword->setEchoMode(QLineEdit::Password);
    auto *lblDatabase = Place<QLabel>(FPanel, 8, 144, 193, 16);
    lblDatabase->setText(QStringLiteral("Database"));
    cmbDatabase = Place<QComboBox>(FPanel, 8, 162, 193, 22);
    lblNoDatabase = Place<QLabel>(FPanel, 8, 185, 193, 25);
    lblNoDatabase->setObjectName(QStringLiteral("lblNoDatabase"));
    lblNoDatabase->setText(QStringLiteral("The settings file lists no database."));
    lblNoDatabase->setWordWrap(true);
    QFont small = lblNoDatabase->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblNoDatabase->setFont(small);
    lblNoDatabase->hide();
    btnOk = Place<QPushButton>(FPanel, 16, 211, 80, 22);
    btnOk->setText(QStringLiteral("Ok"));
    // Enter in one of the edit fields presses this button.
    btnOk->setDefault(true);
    btnAbort = Place<QPushButton>(FPanel, 112, 211, 80, 22);
    btnAbort->setText(QStringLiteral("Abort"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbort, &QPushButton::clicked, this, &QDialog::reject);
    // Escape rejects a QDialog by itself.
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::LoadLoginSettings(const QString &ASettingsFile, const QString &AUserFolder)
{
    FSettings.Load(ASettingsFile, AUserFolder);
    cmbDatabase->clear();
    for (const TQelLoginDatabase &d : FSettings.Databases())
        cmbDatabase->addItem(d.Caption);
    // An empty list says why: the settings file (named in full in the tip).
    bool none = FSettings.Databases().isEmpty();
    lblNoDatabase->setVisible(none);
    lblNoDatabase->setToolTip(none ? QelNoDatabaseText(ASettingsFile) : QString());
    cmbDatabase->setToolTip(lblNoDatabase->toolTip());
    int def = FSettings.DefaultIndex();
    // A default outside the list selects nothing: with two databases 0 and 1 are accepted, while 2
    // or -1 gives -1.
    cmbDatabase->setCurrentIndex(def >= 0 && def < cmbDatabase->count() ? def : -1);
    edtUsername->setText(FSettings.UserName());
    edtPassword->setText(FSettings.Password());
    QelLoadStyleSheet(QelProgramFolder(), FSettings.StyleName());

    int s = FSettings.Scale();
    // A scale of zero or less counts as 100, so the client size below is never computed from it.
    if (s <= 0)
        s = 100;
    // At 100 the dialog keeps the sizes it was made with.
    if (s != 100)
        QelApplyScale(FPanel, s / 100.0);
    QSize client(TQelLoginSettings::ClientWidth(s), TQelLoginSettings::ClientHeight(s));
    setFixedSize(client);
    // The panel is in no layout, so it has to follow the new client size by hand.
    FPanel->setGeometry(0, 0, client.width(), client.height());
    QApplication::processEvents();
    // The size is set again once pending events have been handled, before CentreOnScreen measures
    // the frame.
    setFixedSize(client);
    CentreOnScreen();

    // The focus goes to the password when the user name is already filled in.
    if (!edtUsername->text().isEmpty())
        edtPassword->setFocus();
    else
        edtUsername->setFocus();
}

void TfrmLogin::CentreOnScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    QSize frame = frameGeometry().size();
    // The available area leaves out the task bar, and its origin need not be 0,0. An area of 1920
    // by 1040 at 0,0 and a frame of 220 by 280 give 850,380; dividing by 2.0 lets an odd
    // difference round instead of being cut off.
    move(area.x() + int(std::lround((area.width() - frame.width()) / 2.0)),
         area.y() + int(std::lround((area.height() - frame.height()) / 2.0)));
}

TQelLoginResult TfrmLogin::Result() const
{
    // Reads the controls at the moment of the call; with no database selected the index passed on
    // is -1.
    return FSettings.Publish(cmbDatabase->currentIndex(), edtUsername->text(), edtPassword->text());
}

void TfrmLogin::RememberUserName()
{
    FSettings.RememberUserName(edtUsername->text());
}

bool TfrmLogin::Login()
{
    TfrmLogin dialog;
    dialog.LoadLoginSettings(QelSettingsFile(), QelUserSettingsFolder());
    int modal = dialog.exec();
    // The closed dialog still exists here, so its fields can be read. The three values are set
    // after "Abort" as well, so a caller has to go by the return value.
    TQelLoginResult r = dialog.Result();
    LoginDbNumber = r.DbNumber;
    LoginName = r.Name;
    LoginPasswordHash = r.PasswordHash;
    dialog.RememberUserName();
    return modal == QDialog::Accepted;
}
