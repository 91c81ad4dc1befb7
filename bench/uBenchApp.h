// This file contains the start of the benchmark programs: the application
// object (with widgets, offscreen unless QT_QPA_PLATFORM names a platform)
// and the interpreter modules of the layers the program links.
#pragma once

#include "uRegisterLayers.h"

#include <QApplication>
#include <QCoreApplication>

// The application object without widgets, then the layers' modules.
class TBenchCoreApp {
public:
    TBenchCoreApp(int &AArgc, char **AArgv) : FApp(AArgc, AArgv) { QelRegisterLinkedLayers(); }

private:
    QCoreApplication FApp;
};

// QT_QPA_PLATFORM "offscreen" unless it names a platform already.
struct TBenchOffscreen {
    TBenchOffscreen()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

// The application object with widgets, offscreen unless QT_QPA_PLATFORM
// names a platform, then the layers' modules.
class TBenchWidgetApp : private TBenchOffscreen {
public:
    TBenchWidgetApp(int &AArgc, char **AArgv) : FApp(AArgc, AArgv) { QelRegisterLinkedLayers(); }

private:
    QApplication FApp;
};
