// This file contains the hash, encoding and identifier functions of the
// "var" module:
//
//     $HASH(TEXT, sha256)        lower-case hex digest of the UTF-8 bytes
//     $BASE64(e|ef|d, TEXT)      Base64 of a text or a file, or decoded
//     $GUID([NAME])              a new id, also kept in variable NAME
//     $XR(a<b)  $XRR(a&lt;b)     XML entities written and read back
//     $CONVERT(isodate, 2024-03-15T10:20:30)   "15.03.2024"
//
// MD5 and SHA-1 stay for stored digests and peers that expect them; they are
// weak, and none of these digests is a password hash.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TQelVarModule;

class TQelHashFunctions {
public:
    using TArgs = const QStringList &;
    static QString Hash(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Base64(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Guid(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Xr(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Xrr(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Convert(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
};

// The digest of ABytes by an algorithm name of "$HASH" (upper case: "SHA512",
// "SHA512_256", "SHA512_224", "SHA384", "SHA256", "SHA224", "SHA1", "MD5"),
// as lower-case hex; the empty text for any other name.
QString QelHashHex(const QByteArray &ABytes, const QString &AAlgorithm);
// The five XML special characters as entities, and back (see "$XRR").
QString QelXmlEscape(const QString &AText);
QString QelXmlUnescape(const QString &AText);
