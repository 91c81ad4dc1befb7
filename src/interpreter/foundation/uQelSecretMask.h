// This file contains the masking of secrets in the copies of script lines
// that the log and the debug log show.  The value of every parameter named
// "pw", "pwd", "password" or "cpassword" (any letter case), also of one in
// a quoted command (the row command of a loop), shows as "****"; so does
// the value "z" of a line whose key parameter "i" names one of them (a
// settings key such as "Password"):
//
//     #email_init host=h pw=Secr3t usr=u       ->  #email_init host=h pw=**** usr=u
//     #loop ern="#ftp_connect PW=x host=h"     ->  #loop ern="#ftp_connect PW=**** host=h"
//     #ini_val1 sec=DB i=Password z="a b"      ->  #ini_val1 sec=DB i=Password z="****"
//
// A parameter starts the line or follows a blank (or the quote that opens
// a quoted command); its value runs to the next blank, or between quotes.
//
// The password in the user part of an address shows as "****" too,
// wherever the address stands in a text:
//
//     #loop ern="#http_get url=http://anna:s3cret@host/x"
//         ->  #loop ern="#http_get url=http://anna:****@host/x"
#pragma once

#include <QString>
#include <QStringView>

// True for "pw", "pwd", "password" and "cpassword", letter case aside.
bool QelIsSecretName(QStringView AName);
// The line with the values of its secret parameters, and the passwords of
// its addresses, as "****".
QString QelMaskSecrets(const QString &ALine);
// AText with the password of every address "scheme://user:password@host"
// as "****" (the part between ":" and the last "@" before the address's
// path, blank or quote).  The log masks every line with it.
QString QelMaskUrlPasswords(const QString &AText);
