// This file contains "#vl_data" (alias "#vldata"): it loads one record into
// the lines of the current value list (uQelFrmValueListLines) and keeps the
// load for the save.
//
//     #vl_seg n=person cc=2 w1=100 w2=200
//     #vl_line c1=Name f2=name
//     #vl_line c1=City f2=city nvc2=Bonn
//     #vl_data t=person k=person_id kid=$VAL(1)
//
// Sources ("q"):
//
//   | source        | record                                                |
//   |---------------|-------------------------------------------------------|
//   | table (none)  | "select * from <t> where <k> = :kid"; t and k must be |
//   |               | names (checked before anything is sent), kid is bound |
//   | sql           | the first record of SQL buffer 1 (sent as written;    |
//   |               | an empty one is an error); t, t1 ... t9 name the      |
//   |               | tables and keys of the data sources 0 to 9            |
//   | json          | the node at "path" of JSON slot 1, through the "json" |
//   |               | module (absent without it)                            |
//   | any other     | nothing is loaded                                     |
//
// Every ":name" of a statement is bound, as text, to the line parameter of
// the same name.  Only the first record counts; without one the list holds
// a new record (VlInsert).  The cells then take the record and their null
// values (uQelFrmValueListFill); "chg=Y" marks the list changed when the
// load did not.  The segment loads (IsDataLoading) while the command runs,
// however it ends.
#pragma once

#include <memory>

class TQelDataset;
class TQelFrmModule;
class TQelPageSegment;
class QString;

class TQelFrmValueListData {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void VlData(TQelFrmModule &AModule);

private:
    using TDataset = std::shared_ptr<TQelDataset>;
    struct TLoad; // what the line asks for (see the .cpp)

    static void Load(TQelFrmModule &AModule, TLoad &ALoad);
    static TDataset OpenTable(TQelFrmModule &AModule, const TLoad &ALoad);
    static TDataset OpenSql(TQelFrmModule &AModule, const TLoad &ALoad);
    static void LoadJson(TQelFrmModule &AModule, const TLoad &ALoad);
    static TDataset Open(TQelFrmModule &AModule, const TLoad &ALoad, const QString &ASql);
    // The first record (or none) into every cell of every line.
    static void FillLines(TQelFrmModule &AModule, const TLoad &ALoad, TQelDataset &ADataset);
};
