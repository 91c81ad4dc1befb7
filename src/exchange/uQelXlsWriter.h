// This file contains QelSaveXlsx, which writes a workbook of the program's
// model (uQelXlsWorkbook.h) as an .xlsx file through libxlsxwriter.
//
// The sheets are walked in row order; every distinct style of the workbook
// becomes one format of the file, made when a cell first uses it.  Number
// formats: "0.00", "0.0000", "0", "dd.mm.yyyy", "dd.mm.yyyy hh:mm",
// "dd.mm.yyyy hh:mm:ss".  Colours are the program's (red in the low byte)
// and written as RGB; column widths are pixels, row heights points.
#pragma once

#include <QString>

class TQelXlsWorkbook;

// Writes the workbook as the file AFileName, atomically (a temporary file in
// its folder, renamed over it when complete).  Raises EQelError naming the
// file on failure; an existing file then stays as it was.
void QelSaveXlsx(const TQelXlsWorkbook &AWorkbook, const QString &AFileName);
