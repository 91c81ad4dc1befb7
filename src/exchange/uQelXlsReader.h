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
//
// Every part read must be well-formed XML: one that is not (an undeclared
// entity, a part cut short, entities that expand past the XML reader's
// limit) fails with "Cannot read the workbook <file>: <part>: <the XML
// reader's message>".  Bounds (uQelInputLimits.h), counted while the parts
// are inflated: each part and all parts together unpacked, more than 1 MiB
// between two "<" of a part, and the decoded model's memory (cells with
// the empty ones that fill gaps, rows, texts), which has the workbook's
// limit as its budget; past one the load fails with "Cannot read the
// workbook <file>: too large".
#pragma once

#include <QString>
#include <memory>

class TQelXlsWorkbook;

// Raises EQelError naming the file when it cannot be read or is no .xlsx
// workbook.
std::unique_ptr<TQelXlsWorkbook> QelLoadXlsx(const QString &AFileName);
