// This file contains the cell fill of value lists: how one cell of a
// value-list line takes the loaded record ("#vl_data") and, when it stays
// empty, the null value its line names.  The JSON module's value-list fill
// takes the same null-value step.
//
// Per cell, in this order:
//
//   1. record value  the field of DataFieldName, by the cell's own type
//                    (datemin/datesek texts, currint from hundredths, else
//                    the field text), through the plain Text setter; a
//                    missing field is an error unless the cell waits for a
//                    loader thread (source dqThread)
//   2. hint          the field of DataHintFieldName, else that name itself
//      read-only     the field of ReadOnlyFieldName: true by the J/N rule
//                    (trimmed) makes the cell read-only, anything else
//                    editable again, unless its definition made it
//                    read-only (RightReadOnly)
//   3. null value    the first of nvic<n>, nvc<n>, nvi<n>, nv<n> the line
//                    names (n the cell's column from 1), replaced by the
//                    executing interpreter:
//
//     #vl_line c1=Id f2=person_id nvic2=$GUID()   new record: a new key,
//                                                  changed and inserted
//     #vl_line c1=City f2=city nvc2=Bonn           changed, not inserted
//     #vl_line c1=Zip f2=zip nv2=00000             a plain default
//
// An inserted cell marks the list as a new record (VlInsert) and hands its
// key to the selected tree node that stands for the record (see
// HandOverKey).  Field texts are taken as the data layer gives them and
// never replaced.
#pragma once

#include "uQelTypes.h"

#include <QString>

class TQelCustomInterpreter;
class TQelFrmModule;
class TQelInterpreter;
class TQelPageSegment;
class TQelRowFillRecord;
class TQelSgCell;
class TQelSimpleGrid;
class TQelTree;

class TQelFrmValueListFill {
public:
    // The record's field AIndex as a cell of AType shows it: datemin and
    // datesek texts (empty before day 1), currint from hundredths, else
    // the field text.
    static QString FieldText(const TQelRowFillRecord &ARecord, int AIndex, TQelPageCellType AType);
    // Steps 1 to 3 for a cell of line ALineP (ARecord nil: no record, only
    // the null value).  The missing-field error ends the command.
    static void FillCell(TQelFrmModule &AModule, TQelPageSegment &ASegment, TQelSimpleGrid &AGrid,
                         TQelSgCell &ACell, const QString &ALineP,
                         const TQelRowFillRecord *ARecord);
    // Step 3 alone: nothing when the cell holds a text or the line names no
    // null value for column ANumber (from 1).  ATree is the form's tree (may
    // be nil); ARoot gets the node's data for the debug node window.
    static void ApplyNullValue(TQelPageSegment &ASegment, TQelSimpleGrid &AGrid, TQelSgCell &ACell,
                               const QString &ALineP, int ANumber, TQelCustomInterpreter &AExec,
                               TQelTree *ATree, TQelInterpreter &ARoot);
    // With a selected node in ATree and a cell of data source 0: when the
    // node shows the segment's table 0, names the cell's field as its key
    // ("k" of "Additional") and has no value for it in "Data", the cell's
    // text goes there; the node's data then goes to ARoot's debug node
    // window.
    static void HandOverKey(TQelPageSegment &ASegment, const TQelSgCell &ACell, TQelTree *ATree,
                            TQelInterpreter &ARoot);
};
