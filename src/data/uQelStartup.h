// This file contains the start-up progress of the data module: the number of
// the step that runs and the text of the default connection, which the shell
// shows when a start-up step fails ("1126   mydb - postgres").
#pragma once

#include <QString>

extern int StartupStage;              // 1000 .. 5000
extern QString StartupConnectionText; // section + " - " + driver name

// The message the shell shows for a failed start-up step:
// StartupStage, three blanks and StartupConnectionText.
QString StartupFailureText();
