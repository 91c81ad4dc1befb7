// This file contains TQelCodeUtils, the helpers the SQL runner and the
// select builder share: a result grid filled from a dataset, the first line
// of a statement that begins with a keyword, and the field type names.
//
// Column widths of a result grid (SqlOpen):
//
//   | column              | width                                         |
//   |---------------------|-----------------------------------------------|
//   | "Row"               | 42                                            |
//   | string              | max(header, 7 * min(size, 40)); size unknown: |
//   |                     | header                                        |
//   | memo                | 150                                           |
//   | date, date-time     | 70                                            |
//   | any other           | header                                        |
//
// header = the field name's width in the grid's font + 10.  With rows
// shown, a field's column is as wide as its header and its widest shown
// value (+ 10), at most 400: GUIDs and dates show whole, a short text does
// not take 280; the table above holds for an empty result.
#pragma once

#include "uQelDbDriver.h"
#include "uQelTypes.h"

#include <QString>
#include <QStringList>

class QFont;
class TQelDataset;
class TQelSimpleGrid;
struct TQelField;

class TQelCodeUtils {
public:
    TQelCodeUtils() = delete;

    // Fills AGrid from AData: every column removed, a column "Row" and one
    // per field (widths as in the table above, measured in AFont); then the
    // rows from the dataset's current record on, column 0 the running
    // number from 1.  Stops after the row numbered AMax; the test follows
    // the row, so AMax of 0 or less still shows the first record.  The
    // dataset is left where the filling stopped.
    static void SqlOpen(TQelSimpleGrid &AGrid, const QFont &AFont, TQelDataset &AData, int AMax);

    // The index of the first line of AList that contains AText, both
    // lower-cased; with AAtFirst the line must begin with it after leading
    // blanks.  No word boundary: 'fromage' begins with 'from'.  -1 when no
    // line qualifies.
    static int FindFirstLine(const QStringList &AList, const QString &AText, bool AAtFirst);

    // The data-set field type shown for a result column of a database of
    // kind ADriver (see the .cpp for the table): long texts (PostgreSQL
    // "text", SQLite columns declared TEXT or CLOB, anything over 8000) are
    // memos, other texts strings.
    static TFieldType FieldType(const TQelField &AField, TQelDbKind ADriver);
    // The width of a result column whose header is AHeaderWidth wide; a
    // string of unknown size keeps the header width.
    static double ColumnWidth(const TQelField &AField, TQelDbKind ADriver, double AHeaderWidth);
    // The row limit of a limit box's text: 42 when it is no integer.
    static int RowLimit(const QString &AText);
};
