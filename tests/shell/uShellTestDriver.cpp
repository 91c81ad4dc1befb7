// This file contains TModalDriver (see uShellTestDriver.h).
#include "uShellTestDriver.h"

#include "foLogin.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

TModalDriver::TModalDriver()
{
    // A modal dialog's own event loop still delivers timer ticks, so the driver can act while the
    // test's call waits inside the dialog.
    FTimer.setInterval(10);
    connect(&FTimer, &QTimer::timeout, this, &TModalDriver::Tick);
    FTimer.start();
}

TModalDriver::~TModalDriver() = default;

void TModalDriver::QueueLogin(const QString &AName, const QString &APassword, int ADatabase,
                              bool AOk)
{
    // Captured by value, since the action runs in a later tick, when the arguments are gone.
    QueueLoginAction([=](TfrmLogin &ADialog) {
        ADialog.edtUsername->setText(AName);
        ADialog.edtPassword->setText(APassword);
        ADialog.cmbDatabase->setCurrentIndex(ADatabase);
        (AOk ? ADialog.btnOk : ADialog.btnAbort)->click();
    });
}

void TModalDriver::QueueLoginAction(std::function<void(TfrmLogin &)> AAction)
{
    FLogins.push_back(std::move(AAction));
}

void TModalDriver::QueueOther(std::function<void(QWidget &)> AAction)
{
    FOthers.push_back(std::move(AAction));
}

void TModalDriver::Tick()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A window stays modal over many ticks but is handled once. FLast turns null when its window
    // is destroyed, so a new window at the same address is still handled.
    if (!modal || modal == FLast)
        return;
    FLast = modal;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        FMessages << box->text();
        box->accept();
        return;
    }
    if (auto *login = qobject_cast<TfrmLogin *>(modal)) {
        ++FLoginCount;
        if (FLogins.empty()) {
            login->btnAbort->click();
            return;
        }
        auto action = std::move(FLogins.front());
        FLogins.pop_front();
        action(*login);
        return;
    }
    // A window met while this queue is empty stays open, and FLast keeps an action queued
    // afterwards from reaching it on the next tick.
    if (!FOthers.empty()) {
        auto action = std::move(FOthers.front());
        FOthers.pop_front();
        action(*modal);
    }
}

bool WaitFor(const std::function<bool()> &ACondition, int AMs)
{
    QElapsedTimer t;
    t.start();
    while (!ACondition() && t.elapsed() < AMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked again, so a condition met in the last pass before the timeout still counts.
    return ACondition();
}
