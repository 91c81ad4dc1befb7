// This file contains the database save of a value list: one upsert record
// per data table of the list, on the segment's connection.
//
//     #vl_seg n=person cc=2
//     #vl_line c1=Id f2=person_id
//     #vl_line c1=Note f2=note y2=memo       a multi-line field
//     #vl_line c1=Cents f2=cents y2=currint  written as whole hundredths
//     #vl_line c1=City f2=city_name i2=1     data table 1 (t1, k1, hst1)
//     #vl_data t=person kid=P1 t1=city k1=city_id kid1=C1
//
// Memos linked to cells of the list come first: a changed one gives its
// whole text to its cell as a change.  A record for table i holds the
// changed cells of that table (an update) or all of them (a cell inserted:
// an insert), "memo" cells as their lines, and the key from the cells
// whose field is the table's key (the last wins; for table 0 it becomes
// the segment's DataKeyValue).  The history flag is "hst", for table i
// above 0 "hst" and i, taken as written.  Password cells ("pw") show as
// "****" in the upsert confirmation; the record keeps their values.
#pragma once

#include "uQelFrmSaveRecord.h"

#include <vector>

class TQelFrmModule;
class TQelFrmSaveRun;
class TQelPageSegment;

class TQelFrmSaveValueList {
public:
    // What SaveValueList needs, read before anything is written.
    struct TPlan {
        TQelPageSegment *Segment = nullptr;   // not owned
        std::vector<TQelFrmSaveTable> Tables; // on the segment's connection entry 0
    };

    // "#vldata, Parameter t or k not set" without table or key 0; "Connection
    // not found: <name>" for a connection the data module lacks.
    static TPlan Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment);
    static void SaveValueList(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun);

private:
    static void TakeLinkedMemos(TQelPageSegment &ASegment);
    static void SaveTable(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                          const TQelFrmSaveTable &ATable, TQelFrmSaveRun &ARun);
};
