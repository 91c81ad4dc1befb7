// This file contains TQelCsvXlsGenerator, the generator of the QSL scripts
// that export the rows of a prepared statement: "Create CSV" collects them
// as separated lines in text list 1, "Create XLSX" writes them into a
// workbook through the "xls" words.  Both are pure functions of the plain
// rows the generator page reads from its grids.
//
// With the fields id/Id and name/Name, separator "," and no connection,
// CreateCsv gives (every line ended by CR LF):
//
//     #text_clear Id,Name,
//
//     #cmd #text $DATA(dat,id),$DATA(dat,name),
//
//     #sql select id, name from t
//
//     #sql_open   n=dat   er=1
//
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One row of the field configuration grid as the generators read it.
struct TQelGenField {
    bool Used = false; // column 0 is "True"
    QString FieldName; // column 1
    QString Caption;   // column 2
};

// One row of the parameter grid.
struct TQelGenParam {
    QString Name;
    QString Value;
};

class TQelCsvXlsGenerator {
public:
    // The CSV script; ACon empty for the default connection; ASep is used
    // as given, also after the last caption and value.
    static QString CreateCsv(const std::vector<TQelGenField> &AFields,
                             const std::vector<TQelGenParam> &AParams, const QString &AWizSql,
                             const QString &ACon, const QString &ASep);
    // The spreadsheet script: a sheet "Export" with a header row of the
    // captions and a row per record, saved by "#xls_stop".
    static QString CreateXlsx(const std::vector<TQelGenField> &AFields,
                              const std::vector<TQelGenParam> &AParams, const QString &AWizSql,
                              const QString &ACon);

    // Every line of AWizSql as "#sql " + line + CR LF; "" for an empty text.
    static QString SqlLines(const QString &AWizSql);
    // $DATA(dat,<field>), with the connection as fifth argument when given.
    static QString FieldValue(const QString &AFieldName, const QString &ACon);
    // "#sql_open   n=dat   er=1", the connection, then each parameter as
    // name=value, every piece followed by three blanks.
    static QString OpenLine(const std::vector<TQelGenParam> &AParams, const QString &ACon);
};
