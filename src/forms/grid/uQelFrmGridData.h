// This file contains "#grd_data" (alias "#grddata"): it fills the grid of
// the current segment with data rows from one source, or restores them
// from the grid cache.
//
//     #grd_seg ...                       the segment and its columns first
//     #grd_col f=name c=Name
//     #sql select name from person where city = :city
//     #grd_data q=sql city=Bonn m=100    one row per record, at most 100
//
// Sources ("q"): table (default; "select * from" the table "t"), sql,
// add (appends behind the rows there), merge (appends the records whose
// "mk" field no row shows yet), join (one row per group of records with
// the same "jk" key), text (text list "n" of the "var" module, one row per
// line), xml and json (slot 1 of the "xml" or "json" module, through its
// tree source, uQelGridTreeSource.h), thread and xmlthread (the rows are
// made in the background, uQelFrmThreads.h).  The statement sources take SQL buffer 1 of the "db" module; every
// ":name" of a statement is bound to the line parameter of the same name.
// The query is named by the interpreter's name, "~" and the connection and
// stays open for later functions.  The segment keeps the line
// (DataLineP), its connections, tables and keys for the save.
#pragma once

#include <memory>

class TQelDataset;
class TQelFrmModule;
class TQelPageSegment;
class TQelSimpleGrid;
class QString;

class TQelFrmGridData {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    // The command (see the file comment).
    static void GrdData(TQelFrmModule &AModule);
    // Prepares the query AQueryName on AConName with every parameter bound
    // (SqlAndParams) and opens it.
    static std::shared_ptr<TQelDataset> OpenNamedQuery(TQelFrmModule &AModule,
                                                       const QString &AConName,
                                                       const QString &AQueryName,
                                                       const QString &ASql);
    // The statement of SQL buffer 1, trimmed; "empty SQL statement" when
    // there is none.
    static QString TakeStatement(TQelFrmModule &AModule);

private:
    struct TLoad; // what the line asks for (see the .cpp)
    using TDataset = std::shared_ptr<TQelDataset>;

    static void Load(TQelFrmModule &AModule, TLoad &ALoad);
    static void KeepSegmentProperties(TQelFrmModule &AModule, const TLoad &ALoad);
    static bool RestoreFromCache(TQelFrmModule &AModule, const TLoad &ALoad);
    static void LoadSource(TQelFrmModule &AModule, const TLoad &ALoad);
    static void LoadTable(TQelFrmModule &AModule, const TLoad &ALoad);
    static void LoadSql(TQelFrmModule &AModule, const TLoad &ALoad, int AFirstRow);
    static void LoadMerge(TQelFrmModule &AModule, const TLoad &ALoad);
    static void LoadJoin(TQelFrmModule &AModule, const TLoad &ALoad);
    static void LoadText(TQelFrmModule &AModule, const TLoad &ALoad);
    // The rows from slot 1 of the module AModuleName ("xml", "json").
    static void LoadTree(TQelFrmModule &AModule, const TLoad &ALoad, const QString &AModuleName);
    // Prepares the load's named query on AConName with every parameter
    // bound (SqlAndParams) and opens it.
    static TDataset OpenQuery(TQelFrmModule &AModule, const TLoad &ALoad, const QString &AConName,
                              const QString &ASql);
    // One row per record up to the row limit; the "ior" row for an empty
    // record set.
    static void RecordLoop(TQelFrmModule &AModule, const TLoad &ALoad, TQelDataset &ADataset);
    // A grid without columns takes them from the record set first
    // (uQelFrmAutoColumns.h).
    static void AutoColumnsAndRecords(TQelFrmModule &AModule, const TLoad &ALoad,
                                      TQelDataset &ADataset);
    // The number of data rows of the grid (add and merge start there).
    static int DataRowCount(const TLoad &ALoad);
};
