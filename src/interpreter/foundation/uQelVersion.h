// This file contains the program's version text, shown in the main window's
// caption after the program name.
#pragma once

#include <QString>

// The version text of the program, "1.04".
QString ProgVersion();
