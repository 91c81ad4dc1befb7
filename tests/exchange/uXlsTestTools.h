// This file contains the helpers of the spreadsheet tests: Debian's python3
// with openpyxl, which reads the files the module writes and writes files
// for the module's reader, and the zipping of hand-made workbook parts.
#pragma once

#include <QString>
#include <QStringList>

namespace xlstest {

// Runs Debian's /usr/bin/python3 (the one with python3-openpyxl) on the
// script text with the arguments; answers its standard output split into
// lines.  A failing script fails the calling test (its standard error in
// the message) and answers nothing.
QStringList runPython(const QString &AScript, const QStringList &AArguments);

// Zips the files below AFolder (paths relative to it) into the file AZip.
void zipFolder(const QString &AFolder, const QString &AZip);

// The folder of the hand-made workbook parts of the tests.
QString handmadeFolder(const QString &AName);

} // namespace xlstest
