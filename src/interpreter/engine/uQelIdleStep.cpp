// This file contains the idle step of a waiting command (see uQelIdleStep.h).
#include "uQelIdleStep.h"

#include "uQelInterpreter.h"

#include <QCoreApplication>
#include <QThread>

bool QelIdleStep(TQelInterpreter &ARoot)
{
    if (QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents();
    return !ARoot.ProgressAborted();
}
