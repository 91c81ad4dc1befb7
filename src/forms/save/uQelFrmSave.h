// This file contains "#save" and "#cancel" of the "frm" module (neither
// takes parameters or "cnd"), and the page-wide save they share a handler
// with.
//
//     #page bsc=#log z=before asc=#log z=after ras=Y
//     ...
//     #btns_btn c=Speichern cmd=#save
//
// "#save": the before-save command ("bsc") in a new level, SavePage, the
// after-save command ("asc") in a new level, with "ras" the tree's
// selected node's selection command again, then the page status.
//
// SavePage visits the changed segments in page order and chooses a routine
// by the segment's data source, then its type:
//
//   | source     | type              | routine                             |
//   |------------|-------------------|-------------------------------------|
//   | xml        | grid              | "sc" per changed row (SaveGridXml)  |
//   | json       | grid              | a request or "sc" per changed row   |
//   | json       | value list        | one request or "sc" (SaveRest)      |
//   | xml, json  | any other         | none: kept, "W"                     |
//   | any other  | grid              | one upsert record per changed row   |
//   |            |                   | and data table (SaveGrid)           |
//   | any other  | value list        | one record per data table           |
//   | any other  | memo              | the data memo or the file           |
//   | any other  | cross grids       | one record per changed cell group   |
//   | any other  | structured grid   | one record per changed record       |
//   | any other  | map               | one record per changed map row      |
//   | any        | text, buttons,    | nothing to write: reset             |
//   |            | diagram, picture  |                                     |
//
// JSON-fed segments without "sc" need the "json" and "web" modules; without
// them they have no routine either.
// A segment without a routine keeps its flags and logs "W" "#save: segment
// <name> not saved: no save routine".  The save is one transaction per
// connection it writes (a script's open transaction is used as it is); an
// error rolls back what the save began and leaves every flag as it was.
// Saved segments lose their changed flags and their grid cells the
// inserted flags; the rows keep their own flags until the page is filled
// again.  Records that wrote nothing keep their flags and end the save
// with "E" "#save: not all rows were saved" after the others are
// committed.
#pragma once

class QString;
class TQelFrmModule;

class TQelFrmSave {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    // "#save" (ASave true) and "#cancel" (ASave false).
    static void SaveOrCancel(TQelFrmModule &AModule, bool ASave);
    // The page-wide save (see the file comment); nothing without a page.
    static void SavePage(TQelFrmModule &AModule);

    // Runs ACommand in a new level below the executing one.
    static void RunInNewLevel(TQelFrmModule &AModule, const QString &ACommand);

private:
    static void Save(TQelFrmModule &AModule);
};
