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
#pragma once

#include <QString>
#include <QStringView>

// True for "pw", "pwd", "password" and "cpassword", letter case aside.
bool QelIsSecretName(QStringView AName);
// The line with the values of its secret parameters as "****".
QString QelMaskSecrets(const QString &ALine);
