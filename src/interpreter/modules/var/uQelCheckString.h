// This file contains "#check_string", the check of an identity document
// number: nine characters of the serial-number alphabet of German identity
// documents (digits and C F G H J K L M N P R T V W X Y Z), the first one
// "C" for a passport ("qm_de_rp") and "L" for an identity card ("qm_de_pa").
//
//     #check_string z=C01X00T47 y=qm_de_rp suc=ok msg=2
//
// The result "Y"/"N" goes to "suc", the German message listing what is wrong
// to "msg": a number above 0 names that positional value, another text a
// variable, and an empty target is not written.
#pragma once

#include <QChar>
#include <QString>

class TQelVarModule;

class TQelCheckString {
public:
    static void CheckString(TQelVarModule &AModule, int AIndex);
};

// Checks ANumber against the alphabet with the first character AFirst;
// answers true when it passes and sets AMessage to its parts in the order
// length, first character, lower-case characters, forbidden characters.
bool QelCheckDocumentNumber(const QString &ANumber, QChar AFirst, QString &AMessage);
