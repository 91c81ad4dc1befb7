// This file contains the few text rules of the class library that the
// interpreter relies on: trimming removes blanks and control characters
// (every character up to " "), and case mapping goes character by character.
#pragma once

#include <QString>

// Removes every character <= " " at both ends (not the Unicode blanks).
QString QelTrim(const QString &AText);
QStringView QelTrimmed(QStringView AText);
QString QelTrimLeft(const QString &AText);
QString QelTrimRight(const QString &AText);
// Character by character: "ß" stays "ß".
QString QelUpper(const QString &AText);
QString QelLower(const QString &AText);
// Equal without regard to case.
bool QelSameText(const QString &A, const QString &B);
