// This file contains the start-up progress (see uQelStartup.h).
#include "uQelStartup.h"

int StartupStage = 1000;
QString StartupConnectionText;

QString StartupFailureText()
{
    return QString::number(StartupStage) + QStringLiteral("   ") + StartupConnectionText;
}
