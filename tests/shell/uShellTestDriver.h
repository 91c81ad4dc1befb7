// This file contains TModalDriver, the tests' hand on modal windows: while
// it lives it watches for the active modal window, records and confirms
// every message box, and hands every login dialog to the next queued answer
// (a dialog without a queued answer is aborted).
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class TfrmLogin;

class TModalDriver : public QObject {
public:
    TModalDriver();
    ~TModalDriver() override;

    // Queues the answer to the next login dialog: fills it and presses "Ok"
    // (or "Abort" when AOk is false). ADatabase is the list position.
    void QueueLogin(const QString &AName, const QString &APassword, int ADatabase = 0,
                    bool AOk = true);
    // Queues any handling of the next login dialog.
    void QueueLoginAction(std::function<void(TfrmLogin &)> AAction);

    // Queues the handling of the next modal window that is neither a message
    // box nor a login dialog.
    void QueueOther(std::function<void(QWidget &)> AAction);

    // The texts of the message boxes confirmed so far, in order.
    const QStringList &Messages() const { return FMessages; }
    // The login dialogs handled so far.
    int LoginCount() const { return FLoginCount; }

private:
    void Tick();
    QTimer FTimer;
    QPointer<QWidget> FLast; // the modal window handled last; not owned
    std::deque<std::function<void(TfrmLogin &)>> FLogins;
    std::deque<std::function<void(QWidget &)>> FOthers;
    QStringList FMessages;
    int FLoginCount = 0;
};

// Runs the event loop until ACondition holds or AMs milliseconds passed;
// answers ACondition().
bool WaitFor(const std::function<bool()> &ACondition, int AMs = 5000);
