// This file contains QelLoadXlsx, which reads an .xlsx file into the
// program's workbook model (uQelXlsWorkbook.h) with minizip and
// QXmlStreamReader.
//
// What is read:
//   - the sheets in the order of workbook.xml, each from the part its
//     relationship names (never an assumed "sheetN.xml");
//   - the 1904 date system flag;
//   - cells: shared strings (rich-text runs joined), inline strings,
//     numbers, booleans (1 and 0), error values as text, and a formula's
//     cached value (an empty cell when it has none);
//   - from styles.xml, which cells are dates: a number format with d, m,
//     y, h or s outside quotes and brackets, or one of the built-in formats
//     14-22 and 45-47, makes a date; with h or s a date-time, rounded to the
//     second.
// Rows and cells missing before a written one are filled with empty ones,
// so a cell's index in its row is its column and a row's index its number.
// Widths, heights, spans and the other styles are not read.
#pragma once

#include <QString>
#include <memory>

class TQelXlsWorkbook;

// Raises EQelError naming the file when it cannot be read or is no .xlsx
// workbook.
std::unique_ptr<TQelXlsWorkbook> QelLoadXlsx(const QString &AFileName);
