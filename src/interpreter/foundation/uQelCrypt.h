// This file contains the stored-secret cipher: passwords in the settings
// files and in script parameters are kept as stored texts, never in the clear.
//
// A stored text is the key number (three digits, 111 to 999) followed by the
// Base64 text of the UTF-8 bytes of the enciphered text; the enciphered text
// is the plain text with every UTF-16 code unit XORed with the key's code at
// the same position modulo 30.  Written without line breaks; line breaks
// inside the Base64 part (the 76-column form of older stored texts) are
// skipped when reading.
//
// The key table is an installation file, never part of the program: the key
// file (by default "QelClientFM.keys" in the program folder, beside the
// settings file; scripts/make-key-file.sh creates one) holds one line
// per key number in the form QelCryptKeyTableText writes:
//
//     111 = 'w4/CqsKb...';
//
// (the Base64 text of the key's 30 characters as UTF-8), empty lines and
// lines beginning with ";" aside.  It is read at the first need; a missing or
// unreadable key file raises EQelError naming the file.
//
// Nothing deciphered is logged or shown by these operations or their errors.
// All operations may be called from any thread.
#pragma once

#include <QString>

// The stored text of AText under key number AKeyIndex.
QString QelEncrypt(int AKeyIndex, const QString &AText);
// The plain text of a stored text; the empty text for fewer than 7 characters.
// EQelError when the first three characters are no integer or the key table
// cannot be read.
QString QelDecrypt(const QString &AText);
// Whether QelDecrypt can read the stored text without an error of its own
// form: fewer than 7 characters, or three digits of a key number first.
// Callers that must not show a secret check with it before deciphering.
bool QelIsEnciphered(const QString &AText);
// The 30-character key of a key number; EQelError outside 111 to 999.
QString QelCryptKey(int AKeyIndex);
// The text of a new key table (889 lines, each ended by CR LF) drawn from
// the system's secure random source; the content of a new key file.
QString QelCryptKeyTableText();

// The key file: the one set by QelCryptSetKeyFile, else "QelClientFM.keys"
// in RootFolder() (before start-up has set it: in the executable's folder).
QString QelCryptKeyFileName();
// Names another key file; the table is read again at the next need.
void QelCryptSetKeyFile(const QString &AFileName);
// Uses the key table of a text in the key file's form (tests, tools);
// EQelError when the text is no valid key table.
void QelCryptSetKeyTableText(const QString &AText);
