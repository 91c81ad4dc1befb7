// This file contains the tools of the code editor's "Tools" page as pure
// functions: digests, the basic-authentication header, the stored-secret
// cipher's round trip and the message of the column conversion.  Nothing
// here touches a widget, the clipboard or a database.
#pragma once

#include <QString>
#include <QStringList>

// The items of the digest combo box, in their order: "SHA512",
// "SHA512 Upper", "SHA512_256", ..., "(unsave) MD5 Upper" (16 items).
QStringList QelHashToolItems();
// The digest of the UTF-8 bytes of AText as hexadecimal digits, lower case
// unless the item ends in "Upper"; EQelError for an unknown item.
QString QelHashTool(const QString &AItem, const QString &AText);

// "Basic " + Base64 of the UTF-8 bytes of user ":" password; in the QSL
// field form (AQelField) written as the parameter f_Authorization="...".
QString QelBasicAuthHeader(const QString &AUser, const QString &APassword, bool AQelField);

// The check label of "Encrypt": whether the stored text deciphers to the
// source again ("Decrypt OK", else "Decrypt failed"); it never shows the
// deciphered text.  A key table that cannot be read raises.
QString QelDecryptCheck(const QString &AStored, const QString &ASource);

// "Conversion read, %d rows changed" with the count.
QString QelColumnConvertMessage(int ARows);
