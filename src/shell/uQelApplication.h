// This file contains the program's application object. Every event handler
// of the program catches its own errors; the application object is only the
// last guard, so that an error that slipped through one of them is reported
// instead of ending the program.
#pragma once

#include <QApplication>
#include <functional>

class TQelApplication : public QApplication {
public:
    TQelApplication(int &argc, char **argv);
    bool notify(QObject *AReceiver, QEvent *AEvent) override;
};

// Runs ADeliver (the delivery of one event) and returns its result. An error
// it raises is written to the standard error stream and shown in the
// program's message box once control is back in the event loop; the event
// then counts as not handled (false).
bool QelDeliverGuarded(const std::function<bool()> &ADeliver);
