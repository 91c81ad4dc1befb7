// This file contains the table export file: its writer and its reader.  The
// "db" module's "#sql_exporttables", "#sql_importtables" and "#sql_migrate"
// live in the .cpp beside them (see uQelDbModule.h).
//
// The file is lines, each (the last too) ended by CR LF:
//
//     ========================================     one per table
//     ---------------------------------------      one per row
//     @@customer@@                                  the table, in every row
//     @@@name@@@                                    a column
//     Müller                                        its value, over several
//                                                   lines when it has breaks
//
// Names are lower-cased; the change columns datechg, usrchg and progchg are
// never written.  The writer uses Windows-1252 when every value fits it and
// UTF-8 with a byte-order mark otherwise; the reader selects by the mark
// (none: Windows-1252), so no character is lost.  A value with a line that
// the reader would take for structure is refused, since it would come back
// as something else.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class TQelDataset;

class TQelTableExportWriter {
public:
    // Appends the table (its name lower-cased by the caller) with every row
    // of the dataset.  Answers "table.column" of the first value that cannot
    // be written (nothing of the table is kept then), else the empty text.
    QString AddTable(const QString &ATable, const TQelDataset &ADataset);
    // Appends a table without rows (a query that was not opened).
    void AddEmptyTable();
    // The file's bytes.
    QByteArray Bytes() const;

private:
    QString FText;
    bool FAnsi = true; // every character so far has a Windows-1252 code
};

// One row of the file: its table and its columns with their value lines,
// in file order.
struct TQelExportFileRow {
    QString Table;
    QList<QPair<QString, QStringList>> Columns;
};

// Reads the lines of a table export file and hands every row to ARow.
// Separator lines (beginning with five "-" or five "=") are skipped; lines
// before the first table line carry no row and are dropped.
void QelReadTableExport(const QStringList &ALines,
                        const std::function<void(const TQelExportFileRow &ARow)> &ARow);
// The file's text: the encoding of its byte-order mark, else Windows-1252.
QStringList QelTableExportLines(const QByteArray &ABytes);
