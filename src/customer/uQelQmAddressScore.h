// This file contains how the address match scores a candidate: four texts
// of the command and of the row, normalised, compared by edit distance.
//
// Normalisation, in one of three modes: the text is lower-cased (character
// by character, umlauts included) and read from the left:
//
//     | character          | first-name mode | plain, street mode |
//     | "a" to "z"         | stays           | stays              |
//     | "ß" "ä" "ö" "ü"    | "ss" "ae" "oe" "ue"                  |
//     | blank, "-", "."    | ends the text   | dropped            |
//     | any other          | dropped (digits, other letters, "'") |
//
// and in street mode the first "strasse" becomes "str".  So "Hans-Peter"
// is "hans", "Müller" "mueller" and "Hauptstraße" "hauptstr".  The house
// numbers compare by their leading decimal digits ("12a" -> "12").
//
// The score of a row: for each pair (first name, last name, street, house
// number) with the edit distance d (QelLevenshtein), the share is 0 when d
// is 0, else 200 · d / (length of both texts); score = 100 - (sum of the
// shares) / 5, all in single precision.  Identical texts score 100; one
// wrong letter of a five-letter first name scores 96.
#pragma once

#include "uQelDataset.h"

#include <QString>
#include <QStringView>

enum TQelQmNormalMode { nmFirstName, nmPlain, nmStreet };

QString QelQmNormalise(QStringView AText, TQelQmNormalMode AMode);
// The same into AOut (OUT), whose room is reused.
void QelQmNormaliseInto(QStringView AText, TQelQmNormalMode AMode, QString &AOut);
// The decimal digits at the start of AText.
QString QelQmLeadingDigits(QStringView AText);
void QelQmLeadingDigitsInto(QStringView AText, QString &AOut);

// The four compared texts, normalised.
struct TQelQmAddressTexts {
    QString FirstName;
    QString LastName;
    QString Street;
    QString HouseNumber;
};
// The texts of raw values: first name, last name, street and house number.
TQelQmAddressTexts QelQmAddressTexts(QStringView AFirstName, QStringView ALastName,
                                     QStringView AStreet, QStringView AHouseNumber);

float QelQmShare(const QString &ACommand, const QString &ARow);
float QelQmScore(const TQelQmAddressTexts &ACommand, const TQelQmAddressTexts &ARow);

// The best candidate: the first row (in the dataset's order) with the
// highest score above 0; Row -1 when no row scores above 0.  The fields
// vorname, nachname, str and hnr must exist ("Field 'x' not found").
struct TQelQmBestRow {
    int Row = -1;
    float Score = 0;
};
TQelQmBestRow QelQmBestRow(const TQelDataset &ACandidates, const TQelQmAddressTexts &ACommand);
