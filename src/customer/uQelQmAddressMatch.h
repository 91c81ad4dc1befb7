// This file contains "#qm_asd_adrnr", which finds the address number of a
// person in the operator's address table asd:
//
//     #qm_asd_adrnr db=CON anrede=1 vorname=Anna nachname=Müller strasse=Hauptstraße
//                   hnr=12a plz=1234 gebdat=04.05.1980 email=a@b.de proz=96
//                   result=VAR resulttyp=VAR
//
// From the line (all parameters replaced; db lower-cased, default
// "default"; anrede 1 and proz 96 by default):
//   - the last name is "nachname" with the first "vorname" in it removed,
//     without regard to case ("Anna Müller" less "anna" is " Müller");
//   - the birth date is "gebdat" when it reads as a date after 30.12.1899
//     (31.02.2020 is none); only then the birth-date clauses join the
//     statements, and it is bound as a date;
//   - a four-character postcode gets a leading "0";
//   - the match codes of first name, last name and street, lengths 2, 3, 3
//     (TQelQmSoundex::DbSoundex, mode N, on "db").
//
// The exact step runs when "email" is given: the first row of the e-mail
// hits (ordered by address group and match codes) gives "result" with
// "resulttyp" E.  Otherwise the fuzzy step reads the candidates of the same
// postcode and form of address that share match codes, scores them
// (uQelQmAddressScore.h) and takes the first best one when its score is
// above "proz": "resulttyp" M.  Both targets are always set, so they are
// emptied when nothing is found.  Both statements run as the named query
// "asdadrnr" on "db"; database errors pass through.
#pragma once

#include "uQelQmDialect.h"
#include "uQelValues.h"

#include <QString>
#include <optional>

class TQelQmModule;

class TQelQmAddressMatch {
public:
    // ALastName less the first AFirstName in it (without regard to case).
    static QString LastNameWithout(const QString &ALastName, const QString &AFirstName);
    // The birth date of a "gebdat" text; none when it is none.
    static std::optional<TDateTime> BirthDate(const QString &AText);
    // The postcode as searched.
    static QString Postcode(const QString &AText);
    // The statements of the two steps.
    static QString ExactStatement(const TQelQmDialect &ADialect, bool AWithBirthDate);
    static QString FuzzyStatement(const TQelQmDialect &ADialect, bool AWithBirthDate);

    static void CmdAsdAdrnr(TQelQmModule &AModule, int AIndex);
};
