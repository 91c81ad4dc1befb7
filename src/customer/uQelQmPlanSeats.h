// This file contains what the three seat plans share: the seat letters and
// their column indexes, the seat grid read from the seat query, and the
// colours of the price levels.
//
//   | letter                          | A | B | M | C | D |
//   |---------------------------------|---|---|---|---|---|
//   | "#pdf_bus", "#pdf_vbus"         | 0 | 1 | 2 | 3 | 4 |
//   | "#pdf_vbus_namen" (mirrored)    | 4 | 3 | 2 | 1 | 0 |
//
// Only these upper-case letters and the rows 0 to 17 are seats; a record
// with any other is skipped.  A later record for a seat overwrites it.
//
// Price levels: the distinct prices as "0.00" texts in the regional format
// (12,50), always with 0,00, highest first; the level at position n (from
// 1) takes the line's colour "cl_" + n (default yellow), a level of value
// 0 takes "cl_0" (default white).
//
//     prices 25, 20 and free seats:   25,00 cl_1   20,00 cl_2   0,00 cl_0
#pragma once

#include "uQelDataset.h"
#include "uQelValues.h"

#include <QColor>
#include <QString>
#include <array>
#include <utility>
#include <vector>

class TQelQmPlanLine;

constexpr int KQmPlanRows = 18;
constexpr int KQmPlanColumns = 5;

struct TQelQmPlanSeat {
    QString Label;            // the row number and the letter: 12A
    QChar Status = u' ';      // the first character of "status"
    QChar Orientation = u' '; // the first character of "ausrichtung"
    TQelCurrency Price{};     // "preis"
};

class TQelQmPlanSeats {
public:
    // The column index of a seat letter; -1 for any other character.
    static int ColumnOf(QChar ALetter, bool AMirrored);
    static QChar LetterOf(int AColumn, bool AMirrored);
    // The first character of a text, blank for the empty text.
    static QChar FirstOf(const QString &AText);

    // Reads "reihe", "spalte", "status", "ausrichtung" and "preis" of every
    // record of an active dataset (the columns of "#pdf_bus" and
    // "#pdf_vbus").
    void Read(TQelDataset &ARows);
    // The highest row read + 1 (0 without seats).
    int RowCount() const { return FRowCount; }
    // ARow 0 to 17, AColumn 0 to 4 (unchecked).
    const TQelQmPlanSeat &At(int ARow, int AColumn) const
    {
        return FSeats[size_t(ARow * KQmPlanColumns + AColumn)];
    }

    // The price levels in their order with their colours from the line.
    void ColourPrices(const TQelQmPlanLine &ALine);
    const std::vector<std::pair<QString, QColor>> &Levels() const { return FLevels; }
    // The colour of the seat's price level.
    QColor ColourAt(int ARow, int AColumn) const;

    // A price as the levels write it.
    static QString PriceText(TQelCurrency APrice);

private:
    std::array<TQelQmPlanSeat, KQmPlanRows * KQmPlanColumns> FSeats{};
    int FRowCount = 0;
    std::vector<std::pair<QString, QColor>> FLevels; // text and colour, highest first
};
