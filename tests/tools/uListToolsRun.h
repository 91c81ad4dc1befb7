// This file contains the one way the tests of the text, list and template
// tools run toolsrun: steps on standard input, optional options before them
// (a settings file), the user folder inside the test's folder.
#pragma once

#include <QString>
#include <QStringList>

struct TListToolsRun {
    int ExitCode = -1;
    QString Out; // standard output, UTF-8
};

// Runs toolsrun with AOptions and the steps "-"; AConfigHome, when given,
// becomes XDG_CONFIG_HOME (where the user settings file goes).
TListToolsRun RunListTools(const QString &ASteps, const QStringList &AOptions = {},
                           const QString &AConfigHome = QString());
