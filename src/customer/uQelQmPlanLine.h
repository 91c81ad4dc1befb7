// This file contains how the seat plans read their line: the parameters of
// the executing line of a "pdf" word, replaced, with the "pdf" module's
// range rule (lengths within +-100,000 mm, sizes within 0 to 1,000 points,
// else "E" word + ", value out of range: " + the parameter), the colours of
// the price levels, and the seat query:
//
//     #sql select reihe, spalte, status, ausrichtung, preis from ... where bus = :bus
//     #pdf_bus db=CON bus=4711
//
// The query is SQL buffer 1 of the root, taken (and cleared) when the line
// is read, before any parameter, so that a line that fails leaves none of
// its text behind; it is prepared as the named query "<interpreter>~<db>"
// on the connection "db" ("default") with its parameters bound from the
// line parameters of the same names, and opened.  Errors of the query end
// the line.
#pragma once

#include "uQelDataset.h"

#include <QColor>
#include <QString>

class TQelCustomInterpreter;
class TQelInterpreter;

class TQelQmPlanLine {
public:
    // Takes the seat query from its buffer.
    TQelQmPlanLine(TQelCustomInterpreter &AExecInter, QString AWord);

    const QString &Word() const { return FWord; }
    TQelInterpreter &Root() const;

    QString Text(const char *AName, const QString &ADefault) const;
    bool Bool(const char *AName, bool ADefault) const;
    // An integer; ADefault when missing or no number; digits beyond a
    // 32-bit integer fail the line as out of range.
    int Integer(const QString &AName, int ADefault) const;
    // A length in millimetres, a size in points.
    float Millimetres(const char *AName, float ADefault) const;
    float Points(const char *AName, float ADefault) const;
    // An integer colour (red in bits 16 to 23, green 8 to 15, blue 0 to 7),
    // made opaque; ADefault when the line has none.
    QColor Colour(const QString &AName, QRgb ADefault) const;

    // The seat query, opened; its dataset (inactive when the user skipped
    // it in the confirmation window).
    TQelDatasetPtr OpenSeatQuery() const;

    void Warn(const QString &AText) const;
    // Logs "E" AText, which ends the line.
    [[noreturn]] void Fail(const QString &AText) const;

private:
    float Number(const char *AName, float ADefault, float ALow, float AHigh) const;

    TQelCustomInterpreter &FInter; // not owned: the line's interpreter
    QString FWord;
    QString FSeatSql;
};
