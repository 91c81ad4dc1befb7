// This file contains the map lines of the "frm" module: "#map_seg" (a map
// segment and its picture), the map columns of "#grd_col" and "#map_data"
// (the map's rows from a table, a statement or a grouped statement).
//
//     #map_seg fn=plan.png y=check d=plan1 ho=300
//     #grd_col f=room y=map_c                 the caption's field
//     #grd_col f=x y=map_x                    positions
//     #grd_col f=y y=map_y
//     #grd_col f=done y=map_z                 the ticked state
//     #grd_col f=room_id                      a plain column
//     #sql select * from rooms where floor = :floor
//     #map_data q=sql floor=2 t=rooms         one row per record
//
// "#map_seg": sv, sh (booleans, Y), fn (the background picture through the
// bitmap cache; empty: none), fss and mcs (scales, 1), y ("mc" month
// calendars, else check boxes), d (the stored view's key), ho and hc (200,
// 0). The view goes to the module's SaveMapRect when the page lets the
// segment go.
//
// "#map_data": db (default), q (table, sql, join; other sources load no
// rows), sdt (the calendars' first day, 01.01.2000), t..t9 and k..k9 (the
// save's tables and keys), i2c and cl (font colours), jk (join: the field
// whose value groups consecutive records into one row). Each record gives
// the row at the cursor its map properties (the fields the "map_" columns
// name) and then its plain cells (the row fill of the grid data). A join
// makes no cells: each row has the properties of its first record and the
// "cdate" dates of all its records, as "dd.mm.yyyy", in JoinList and, each
// after a line break, in its hint. Then the stored view of "d" is
// restored, the changes are cleared and the map redrawn.
//
// Map properties of a record (a missing field or field name gives ""):
//   | property   | read as                                                |
//   |------------|--------------------------------------------------------|
//   | Pos        | whole numbers, 0 when unreadable                       |
//   | CanCheck,  | first character 1, J, Y, j or y                        |
//   | IsChecked, |                                                        |
//   | FontBold   |                                                        |
//   | FontSize   | whole number, 10 when unreadable                       |
//   | FontColor  | i2c: DiagramColor(n mod 20), opaque black for n < 0 or |
//   |            | unreadable; else "cl" made opaque (BgrToAlphaColor)    |
//   | CaptionPos | b/u bottom, l left, o/t top, r right, else none        |
// Field texts are never replaced.
//
// Errors ("E", ending the command before any row is filled):
//   <word>: no map segment            (#map_data on another segment)
//   #map_data, Parameter t empty      (q=table without t)
//   Invalid table or column name: <t>
//   empty SQL statement
//   #map_data: sdt is no date: <text>
//   #map_data: field "<name>" not found   (jk, cdate)
//   Connection not found: <db>
#pragma once

class QString;
class TQelFrmLineParams;
class TQelFrmModule;
class TQelMap;
class TQelPageSegment;
class TQelRowFillRecord;
class TQelSgColumn;
class TQelSgRow;

class TQelFrmMapCommands {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void MapSeg(TQelFrmModule &AModule);
    static void MapData(TQelFrmModule &AModule);

private:
    struct TLoad; // what the line asks for (see the .cpp)

    static void KeepSegmentProperties(TQelFrmModule &AModule, TLoad &ALoad);
    static void LoadRows(TQelFrmModule &AModule, TLoad &ALoad);
    static void LoadRecords(TQelFrmModule &AModule, TLoad &ALoad, const QString &ASql);
    static void LoadJoin(TQelFrmModule &AModule, TLoad &ALoad);
    static void RestoreView(TQelFrmModule &AModule, TQelMap &AMap);
    // The map properties of the record into ARow.
    static void FillMapProperties(const TLoad &ALoad, const TQelRowFillRecord &ARecord,
                                  TQelSgRow &ARow);
};
