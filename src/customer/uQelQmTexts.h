// This file contains the text forms of the "qm" module:
//
//     $QM_ADRNR(123456789)       qm 123 456 789   (12345: "qm 123 45 ", the
//                                missing third group empty)
//     $QM_ANSI2UTF8(A&B&C)       A&amp;B&amp;C    (nothing else changes)
//     #qm_splt_strhnr z="Hauptstr. 12 a" str=s hnr=h
//                                s = "Hauptstr.", h = "12 a"
//
// The street line is split at its first decimal digit: the street before it
// is trimmed of blanks and control characters, the house number from the
// digit on is kept as it is ("Straße des 17. Juni 5": "Straße des" and
// "17. Juni 5"; no digit: the trimmed line and ""). Both go to
// SetVarOrValue under "str" and "hnr".
#pragma once

#include <QString>
#include <QStringList>

class TQelQmModule;

class TQelQmTexts {
public:
    static QString PrintedAdrNr(const QString &AAdrNr);
    // AStreet and AHouseNumber (OUT) of ALine.
    static void SplitStreet(const QString &ALine, QString &AStreet, QString &AHouseNumber);

    static QString FnAdrNr(TQelQmModule &AModule, const QString &ACommand,
                           const QStringList &AParams);
    static QString FnAnsi2Utf8(TQelQmModule &AModule, const QString &ACommand,
                               const QStringList &AParams);
    static void CmdSplitStreet(TQelQmModule &AModule, int AIndex);
};
