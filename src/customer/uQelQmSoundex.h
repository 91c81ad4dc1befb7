// This file contains the phonetic codes of the "qm" module.  The operator's
// database computes them (its functions pelvane.soundexN and
// pelvane.soundexO, or their stand-ins, uQelQmDialect.h): a text and a
// length give one integer, and equal codes mean texts that sound alike.
//
//     $QM_SOUNDEX(mode, length, text[, connection])
//         mode "O" when its upper-cased first character is "O", else "N"
//         ("o" gives O, "" gives N); length 5 when it is no integer;
//         connection "default"; fewer than 3 parameters log "E"
//         "$QM_SOUNDEX Anzahl der Parameter zu gering".
//
// The text and the length are bound; only the checked mode letter enters
// the statement text.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class TQelQmModule;

class TQelQmSoundex {
public:
    // The code of AText on the connection AConName (named query "soundex");
    // 0 when the query gives no row or NULL.  AMode is 'N' or 'O' (any
    // other letter counts as 'N').  A code that is no integer is the value
    // layer's integer error; database errors pass through.
    static int DbSoundex(const QString &AConName, const QString &AText, QChar AMode, int ALength);
    // 'O' when AMode upper-cased begins with "O", else 'N'.
    static QChar ModeLetter(const QString &AMode);

    static QString FnSoundex(TQelQmModule &AModule, const QString &ACommand,
                             const QStringList &AParams);
};
