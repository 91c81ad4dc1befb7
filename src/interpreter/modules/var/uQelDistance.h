// This file contains the edit distance of two texts and the address match
// score built on it.
//
//     $LEVENSHTEIN(flaw,lawn)                        2
//     $ADRKORR(str,Hauptstr,Hauptstr,x,Meier,Maier)   80,00
//
// The score adds a penalty per triple (kind, a, b): 15 when a or b is
// empty, else distance × 200 ÷ (length a + length b), all in single
// precision; the result is 100 minus the sum, which may go below 0.  The
// kind "minlen" cuts both texts to the shorter length first.
#pragma once

#include <QString>
#include <QStringList>

class TQelVarModule;

// The edit distance (insertions, deletions and substitutions of 16-bit
// characters, case counting) of the two texts after trimming (QelTrim).
// It keeps two rows of the distance matrix.  Texts whose length product
// exceeds QelLevenshteinMaxCells raise EQelError "QelLevenshtein - Error:
// texts too long" instead of computing for minutes.
int QelLevenshtein(const QString &AString1, const QString &AString2);
inline constexpr qint64 QelLevenshteinMaxCells = 100'000'000;

class TQelDistanceFunctions {
public:
    using TArgs = const QStringList &;
    static QString Levenshtein(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString AdrKorr(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
};
