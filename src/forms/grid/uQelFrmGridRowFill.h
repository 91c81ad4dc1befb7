// This file contains the row fill of the form builder: one record of an
// open record set becomes one data row of a grid (or of a map), cell by
// cell, and the join fill that turns groups of records into rows.  The
// grid data command, the cross grids and the map data use it; the null-value
// step serves the grid row operations too.
//
// A data column (field name set, source dqSQL or dqY) takes the record's
// field; every other column shows its command or its fixed text ("z"):
//
//     #grd_col f=amount y=currint      field 1234      ->  "12,34"
//     #grd_col f=stamp y=datemin       2024-03-01 13:05:09 -> "01.03.2024 13:05"
//     #grd_col z=$VAL(1)               (no field)      ->  positional value 1
//     #grd_col f=x nvi=-               NULL            ->  "-", row and cell inserted
//
// Cell text first (type, text, colour command, null value), then the
// extras (hint field, read-only field, live-lookup list, row key).
// Field texts are taken as the data layer gives them and never replaced;
// only the script's own texts (the null value, "z") are, by the root.
#pragma once

#include "uQelTypes.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class TQelComboHelper;
class TQelDataset;
class TQelFrmModule;
class TQelPageSegment;
class TQelSgCell;
class TQelSgColumn;
class TQelSgColumns;

// The record a row is filled from: the current row of an open record set,
// or, once the cursor is past the end (the empty record set of "ior"), a
// record whose fields all hold NULL.  Field positions are looked up once
// per name (without regard to case) and kept for the next rows.
class TQelRowFillRecord {
public:
    explicit TQelRowFillRecord(const TQelDataset &ADataset) : FDataset(ADataset) {}
    const TQelDataset &Dataset() const { return FDataset; }
    // The position of the field; -1 when the record set has none.
    int FieldIndex(const QString &AName) const;
    // The field's text (uQelFieldText.h); "" for NULL and past the end.
    QString Text(int AIndex) const;
    // The field's date-time (QelFieldDateTime); invalid for NULL, for a
    // text that is no date and past the end.
    QDateTime DateTime(int AIndex) const;

private:
    const TQelDataset &FDataset;
    mutable QHash<QString, int> FIndexes; // field name as asked -> position
};

class TQelFrmGridRowFill {
public:
    // Fills row ARow of the segment's grid (of its map for a map segment)
    // from the record: every column that is no map special column and
    // whose cross indexes are -1 or AXGridIndex / AXXGridIndex, in column
    // order; rows and cells are made as needed.  With AIncRow, ARow goes
    // up by one afterwards.  A data column whose field the record set lacks
    // is an error on row 0 and leaves the cell as it is on later rows.
    // Segments without a model behind their body fill nothing.
    static void FillGridRow(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                            const TQelRowFillRecord &ARecord, int &ARow, int AXGridIndex,
                            int AXXGridIndex, bool AIncRow);
    // The cell text of one column: type, text (field, command or "z"),
    // colour command, then the null value.  ARow is the row counter (the
    // missing-field test).
    static void FieldToCellText(TQelFrmModule &AModule, TQelSgColumn &AColumn, TQelSgCell &ACell,
                                const TQelRowFillRecord &ARecord, int ARow);
    // The column's null value when the cell is still empty: nvValue sets
    // it (functions replaced by the root), nvInsert also flags row and cell
    // inserted, nvInsertChange besides flags the cell changed, nvChange
    // sets it and flags the cell changed.
    static void ApplyNullValue(TQelFrmModule &AModule, const TQelSgColumn &AColumn,
                               TQelSgCell &ACell);
    // The join fill: the records of one row follow each other grouped by
    // the key field AKeyField (which the record set must have); each group
    // becomes one row from ARow on, which goes up by one per row.  Records
    // with an empty key before the first key join the first group.
    static void FillJoinRows(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                             TQelDataset &ADataset, const QString &AKeyField, int &ARow);

    // True for a column that takes values from records.
    static bool IsDataColumn(const TQelSgColumn &AColumn);
    // The cell text of a date-time field of the types ctDateMin
    // ("dd.mm.yyyy hh:mm") and ctDateSek ("dd.mm.yyyy hh:mm:ss"); empty for
    // an invalid value and one before day 1 (31.12.1899).
    static QString DateCellText(const QDateTime &AValue, TQelPageCellType AType);
    // The "jtSum" text of joined values: each cut before its first "~",
    // read with the decimal comma (0 when no number), summed and rounded to
    // a whole number, halves to the even neighbour.
    static QString JoinSum(const QStringList &AValues);

    // A new caption list of the cell's own (owned by the module's object
    // list) with the column's live-lookup command.
    static void GiveLiveLookup(TQelFrmModule &AModule, const TQelSgColumn &AColumn,
                               TQelSgCell &ACell);
    // The "z" of the column's own line, replaced by the root; empty without.
    static QString FixedText(TQelFrmModule &AModule, const TQelSgColumn &AColumn);

private:
    static void CellExtras(TQelFrmModule &AModule, TQelPageSegment &ASegment, TQelSgColumn &AColumn,
                           TQelSgCell &ACell, const TQelRowFillRecord &ARecord);
    static void CollectJoin(TQelSgColumns &AColumns, const TQelRowFillRecord &ARecord, int ARow,
                            TQelFrmModule &AModule);
    static void EmitJoin(TQelFrmModule &AModule, TQelPageSegment &ASegment, int &ARow);
};
