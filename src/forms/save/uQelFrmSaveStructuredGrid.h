// This file contains the database save of a structured grid: a record
// spans a row and the additional rows right after it, and takes its table,
// key, connection and history flag from the line that defined its row.
//
//     #sgrd_node k=order_id t=orders db=shop c1=Order f2=amount y2=currint
//     #sgrd_node k=order_id u=a f2=note       an additional row of it
//
// A row starts a record when it is no additional row and it or one of its
// additional rows has changed.  The record holds the changed cells of its
// rows (an update) or all of them (a cell inserted: an insert) under their
// fields, amounts as whole hundredths, and the key from the cells whose
// field is the key; without such a cell it has no key column and is
// refused.  Password cells ("pw") show as "****" in the upsert
// confirmation.  A record row without "t" writes nothing.
#pragma once

#include <QString>
#include <vector>

class TQelFrmModule;
class TQelFrmSaveRun;
class TQelPageSegment;
class TQelSimpleGrid;

class TQelFrmSaveStructuredGrid {
public:
    // One record start as its row's definition names it.
    struct TRecord {
        int Row = 0;         // the data row that starts it
        QString Table;       // "t", replaced
        QString Key;         // "k", else from "t"
        QString ConName;     // "db", replaced, default "default"
        bool History = true; // "hst", as written
    };
    // What SaveSGrid needs, read before anything is written.
    struct TPlan {
        TQelPageSegment *Segment = nullptr; // not owned
        std::vector<TRecord> Records;
    };

    // The record starts; "Connection not found: <name>" for a record's
    // connection the data module lacks.
    static TPlan Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment);
    static void SaveSGrid(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun);

private:
    static void SaveRecord(TQelFrmModule &AModule, const TQelSimpleGrid &AGrid,
                           const TRecord &ARecord, TQelFrmSaveRun &ARun);
};
