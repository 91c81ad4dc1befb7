// This file contains what the database saves of "#save" share: the upsert
// record's sections and template, and the hand-over of one record to the
// data module inside the save's run.
//
//     TStringIniFile record;
//     TQelFrmSaveRecord::Template(record, "person", "person_id", true);
//     record.WriteString("Data", "name", "Anna");
//     ... "k", "ins", "kv" ...
//     TQelFrmSaveRecord::Write(module, run, record, "default",
//                              "row 3 of table person", cells);
//
// Write joins the connection's transaction to the run (only for a record
// that can be written), calls UpsertIni with the connection's program tag
// and the running command's name, and, when nothing was written, logs "W"
// "#save: <what> not saved: <reason>" and keeps the cells' flags.
#pragma once

#include "uQelUpsert.h"

#include <QString>
#include <vector>

class TQelFrmModule;
class TQelFrmSaveRun;
class TQelSgCell;
class TStringIniFile;

class TQelFrmSaveRecord {
public:
    static const QString CAdditional; // "Additional"
    static const QString CData;       // "Data"

    static QString BoolText(bool AValue)
    {
        return AValue ? QStringLiteral("1") : QStringLiteral("0");
    }
    // Empties the record and writes "Additional" "t", "k" and "hst".
    static void Template(TStringIniFile &ARecord, const QString &ATable, const QString &AKey,
                         bool AHistory);
    // Hands the record over (see the file comment); true when it was
    // written.  AMultiLine: the lines of multi-line fields (may be nullptr).
    static bool Write(TQelFrmModule &AModule, TQelFrmSaveRun &ARun, TStringIniFile &ARecord,
                      const QString &AConName, const QString &AWhat,
                      const std::vector<TQelSgCell *> &ACells,
                      const TQelMultiLineFields *AMultiLine = nullptr);
    // Logs "W" "#save: <what> not saved: <reason>".
    static void LogNotSaved(TQelFrmModule &AModule, const QString &AWhat, const QString &AReason);
};
