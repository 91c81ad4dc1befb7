// This file contains the program's own scanner for ":name" placeholders in
// SQL texts: Qt SQL cannot list the names of a prepared statement, and the
// program needs them in the order of the text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The placeholders of one SQL text.
//
//   «select * from t where a = :id and b = :Id or c = :name»
//   Names       = ["id", "name"]          (first spelling wins)
//   Occurrences = [0, 0, 1]               (one entry per "?" below)
//   Positional  = «select * from t where a = ? and b = ? or c = ?»
struct TQelSqlScan {
    QStringList Names;      // distinct names (case-insensitive), first-occurrence order
    QList<int> Occurrences; // for every placeholder in text order, its index in Names
    QList<qsizetype> Ends;  // for every placeholder, the position in the scanned
                            // text right after its name
    QString Positional;     // the text with "?" at each placeholder; comments
                            // dropped (hints "/*+" and "/*!" kept) so no driver
                            // rescans a ":x" or "?" inside them
    QStringList Fragments;  // Positional split at its placeholders (one more
                            // than Occurrences); empty without placeholders
    // Whether text other than blanks and comments follows a ";" outside
    // strings, identifiers and comments.
    bool SeveralStatements = false;
    bool HasParams() const { return !Names.isEmpty(); }
};

// Scans ASql. Skipped: '...' strings, "..." and `...` identifiers, "--" and
// "/* */" comments, PostgreSQL dollar-quoted bodies ($$...$$, $tag$...$tag$),
// "::" casts and ":=". A placeholder is ":" followed by a letter or "_" and
// then letters, digits or "_". A text without placeholders comes back with
// Positional equal to ASql unchanged.
TQelSqlScan QelScanSql(const QString &ASql);

// Index of AName in AScan.Names (case-insensitive), -1 when absent.
int QelScanIndexOf(const TQelSqlScan &AScan, const QString &AName);
