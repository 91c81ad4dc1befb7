// This file contains what the database saves of "#save" share: the cells
// a record stands for with the counts of their flags, the data tables a
// segment writes, and the upsert record itself, built field by field and
// handed over to the data module inside the save's run.
//
//     TQelFrmRecordCells cells;                  the record's cells
//     cells.Add(row.CellIfAny(c));               ... per cell that counts
//     if (!cells.HasChange())
//         return;                                nothing changed: no record
//     TQelFrmSaveRecord record("person", "person_id", true, cells.Insert());
//     if (record.Takes(cell))                    an insert takes every cell,
//         record.SetField("name", "Anna");       an update the changed ones
//     record.SetKey("person_id", "P1");
//     record.Write(module, run, "default", "row 3 of table person", cells.Cells);
//
// The record (sections KQelUpsertAdditional and KQelUpsertData of
// uQelUpsert.h; booleans "1"/"0"):
//
//     [Additional]  t=<table>  k=<key field>  hst=<history>  ins=<insert>
//                   kv=<key value>  pw=<masked fields, when any>
//     [Data]        <field>=<text> in the order set; SetKey writes its
//                   field too, over a value set before under that name
//
// "k" and "kv" are what the last SetKey gave (SetKeyValue: the template's
// key field with that value); a record that got neither has both empty:
// no key column.  Write hands every record to UpsertIni, which refuses an
// incomplete one (and says so in the main window's log); it joins the
// connection's transaction to the run only for a record that can be
// written, and when nothing was written it logs "W" "#save: <what> not
// saved: <reason>" (no key column, empty key, skipped, no row with this
// key) and keeps the cells' flags for the next save.
#pragma once

#include "uQelUpsert.h"
#include "uStringIniFile.h"

#include <QString>
#include <QStringList>
#include <vector>

class TQelFrmModule;
class TQelFrmSaveRun;
class TQelPageSegment;
class TQelSgCell;
class TQelSgColumn;
class TQelSgColumns;
class TQelSgRow;

// The cells of one record and how many of them are changed and inserted.
struct TQelFrmRecordCells {
    std::vector<TQelSgCell *> Cells; // not owned: the page's
    int Changed = 0;
    int Inserted = 0;

    // Adds a cell of the record; a cell not made yet (nullptr) holds nothing.
    void Add(TQelSgCell *ACell);
    bool HasChange() const { return Changed > 0; }
    // A cell inserted: the record is an insert.
    bool Insert() const { return Inserted > 0; }

    // Whether the cells of a column (a grid's, a cross grid's, a map's), or
    // a value list's cell, belong to the record of data table ATable: of
    // that table, not "nd", with a field to write.
    static bool Counts(const TQelSgColumn &AColumn, int ATable);
    static bool Counts(const TQelSgCell &ACell, int ATable);
    // The cells of ARow whose columns count for data table ATable.
    static TQelFrmRecordCells OfRow(const TQelSgRow &ARow, const TQelSgColumns &AColumns,
                                    int ATable);
};

// One data table of a segment as the save writes it.
struct TQelFrmSaveTable {
    int Index = 0;       // the data-table number i
    QString Name;        // DataTable entry i
    QString Key;         // DataKey entry i (the template's "k")
    QString ConName;     // the connection its records go to
    bool History = true; // "hst" + suffix, as written

    // The suffix of its parameters: none for table 0, else the number.
    QString Suffix() const;
};

class TQelFrmSaveRecord {
public:
    // The template: "Additional" "t", "k", "hst" and "ins".
    TQelFrmSaveRecord(const QString &ATable, const QString &AKey, bool AHistory, bool AInsert);
    TQelFrmSaveRecord(const TQelFrmSaveTable &ATable, bool AInsert)
        : TQelFrmSaveRecord(ATable.Name, ATable.Key, ATable.History, AInsert)
    {
    }
    TQelFrmSaveRecord(const TQelFrmSaveRecord &) = delete;
    TQelFrmSaveRecord &operator=(const TQelFrmSaveRecord &) = delete;

    bool Insert() const { return FInsert; }
    // Whether a cell of the record goes into it: every cell of an insert
    // (also one not made yet), else a changed one.
    bool Takes(const TQelSgCell *ACell) const;
    // "Data" AField = AText.
    void SetField(const QString &AField, const QString &AText);
    // The key is a field of the record: "Data" AField = AValue, "k" AField
    // and "kv" AValue.
    void SetKey(const QString &AField, const QString &AValue);
    // The key field is the template's; "kv" AValue.
    void SetKeyValue(const QString &AValue);
    bool HasKey() const { return FHasKey; }
    const QString &KeyValue() const { return FKeyValue; }
    // A field that the upsert confirmation shows as "****".
    void MaskField(const QString &AField);
    // Hands the record over (see the file comment); true when it was
    // written.  AMultiLine: the lines of multi-line fields (may be nullptr).
    bool Write(TQelFrmModule &AModule, TQelFrmSaveRun &ARun, const QString &AConName,
               const QString &AWhat, const std::vector<TQelSgCell *> &ACells,
               const TQelMultiLineFields *AMultiLine = nullptr);

    // Logs "E" AMessage, which ends the save, when the segment's data table
    // 0 or its key is not set.
    static void RequireTableAndKey(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                   const QString &AMessage);
    // The segment's connection entry 0, "default" when it is empty; raises
    // "Connection not found: <name>" for a name the data module lacks.
    static QString SegmentConnection(TQelPageSegment &ASegment);
    // The data tables from AFirst on whose DataTable entry is not empty,
    // each with its key, AConName and the history flag "hst" + suffix of
    // the data line (taken as written, default true).
    static std::vector<TQelFrmSaveTable> Tables(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                                int AFirst, const QString &AConName);

private:
    TStringIniFile FRecord;
    QString FTemplateKey;
    bool FInsert = false;
    bool FHasKey = false;
    QString FKeyField;
    QString FKeyValue;
    QStringList FMasked;
};
