// This file contains the database save of a grid segment: for every data
// table of the segment and every changed row one upsert record, handed to
// the data module's UpsertIni on the table's connection.
//
//     #grd_seg
//     #grd_col f=person_id w=0        the key column, hidden
//     #grd_col f=name
//     #grd_col f=amount y=currint     written as whole hundredths
//     #grd_col f=city_name q=sql i=1  data table 1 (t1, k1, db1, hst1)
//     #grd_data q=sql t=person t1=city k1=city_id db1=archive
//
// A record for table i and row j (suffix: none for i = 0, else i):
//
//     [Additional]  t=<table i>  k=<key field>  hst=<"hst"+suffix, 1/0>
//                   ins=1 when a counted cell is inserted, else 0
//                   kv=<key cell's text>
//     [Data]        <field>=<text> for each changed cell of the table (an
//                   update) or each counted cell (an insert); currint
//                   columns as hundredths; the key field unconverted last
//
// The connection ("db" + suffix, default "default") and the history flag
// ("hst" + suffix, taken as written, default true) come from the segment's
// data line when the save runs.  A record that writes nothing (no key
// column, an empty key, a declined confirmation, an update that matched no
// row) logs "W" and keeps its cells' flags for the next save.
#pragma once

#include "uQelFrmSaveRecord.h"

#include <vector>

class TQelFrmModule;
class TQelFrmSaveRun;
class TQelPageSegment;
class TQelSgRow;
class TQelSimpleGrid;

class TQelFrmSaveGrid {
public:
    // What SaveGrid needs, read before anything is written.
    struct TPlan {
        TQelPageSegment *Segment = nullptr; // not owned
        std::vector<TQelFrmSaveTable> Tables;
    };

    // Checks table and key of data table 0 ("#grddata, Parameter t or k
    // not set") and reads every data table's connection and history flag;
    // a connection name that names no connection raises "Connection not
    // found: <name>".
    static TPlan Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment);
    // Writes the plan's segment; the grid's selected row is -1 meanwhile
    // and restored on every path.
    static void SaveGrid(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun);

private:
    static void SaveGridRow(TQelFrmModule &AModule, const TQelSimpleGrid &AGrid,
                            const TQelFrmSaveTable &ATable, int ARow, TQelSgRow &ARowData,
                            TQelFrmSaveRun &ARun);
};
