// This file contains the database save of a map: one upsert record per
// changed map row, data table 0 only, on the segment's connection.
//
//     #map_data t=place k=place_id        a check column "map_ischecked"
//
// A record holds the row's changed cells (an update) or every cell of the
// table (a cell inserted: an insert) under their fields as the map loaded
// them, unconverted; the key from the key column; and, when the map has a
// check column, its field with "Y" or "N" from the row's check box.  A row
// only ticked writes its key and the check field.  The history flag is the
// data line's "hst", taken as written.
#pragma once

#include <QString>

class TQelFrmModule;
class TQelFrmSaveRun;
class TQelPageSegment;
class TQelSgRow;

class TQelFrmSaveMap {
public:
    // What SaveMap needs, read before anything is written.
    struct TPlan {
        TQelPageSegment *Segment = nullptr; // not owned
        QString ConName;                    // the segment's connection entry 0
        QString Table;                      // DataTable entry 0
        QString Key;                        // DataKey entry 0
        bool History = true;                // "hst", as written
    };

    // "#map_data, Parameter t or k not set" without table or key;
    // "Connection not found: <name>".
    static TPlan Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment);
    static void SaveMap(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun);

private:
    static void SaveMapRow(TQelFrmModule &AModule, const TPlan &APlan, TQelSgRow &ARow, int AIndex,
                           TQelFrmSaveRun &ARun);
};
