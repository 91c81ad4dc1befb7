// This file contains the program's application object (see uQelApplication.h).
#include "uQelApplication.h"

#include "uQelError.h"
#include "uQelInterpreterServices.h"

#include <QTimer>
#include <cstdio>

TQelApplication::TQelApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TQelApplication::notify(QObject *AReceiver, QEvent *AEvent)
{
    return QelDeliverGuarded([&] { return QApplication::notify(AReceiver, AEvent); });
}

bool QelDeliverGuarded(const std::function<bool()> &ADeliver)
{
    QString message;
    try {
        return ADeliver();
    } catch (...) {
        message = QelCurrentErrorMessage();
    }
    std::fprintf(stderr, "QelClientFM: error in an event handler: %s\n",
                 message.toLocal8Bit().constData());
    // The message box waits for the event loop: showing it here would run a
    // nested loop inside the delivery that just failed.
    QTimer::singleShot(0, [message] { QelShowErrorMessage(message); });
    return false;
}
