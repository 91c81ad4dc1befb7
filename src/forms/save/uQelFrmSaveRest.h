// This file contains the saves of JSON-fed segments: a grid row by row, a
// value list as a whole, each either by the data line's save command "sc"
// (run in a new level) or as a JSON body sent through one web request.
//
//     #grd_data q=json path=items iurl=https://host/items
//               uurl=https://host/items/$GVAL(g,saverow,id) mu=patch
//
// A grid row with RowInserted goes to "iurl" with "mi" (default post) and
// every written column; any other changed row to "uurl" with "mu" (default
// put): with put or patch (any case) its changed cells, with any other
// method (delete) no body.  A value list that holds an inserted cell goes
// as a whole to "iurl"; otherwise "mu" put sends the document it was
// loaded from with the edits in it (a field it lacks is created), patch
// the changed cells alone.  Values of the number and date types are typed
// JSON values, amounts kept as hundredths too, except in a grid row's
// update, which sends them as strings.  Paths split at "sep" (default
// ".").  The body is written in "e_req" (default utf8); "isc" switches the
// certificate checks off.  Every parameter is read when the save runs, a
// row's after its index is in "saverow".
//
// A request or save command that succeeded is final: the row's (or list's)
// changed and inserted flags go at once.  A failed request keeps them with
// "W" "#save: row <j> of segment <s> not saved: request failed" ("#save:
// segment <s> not saved: request failed" for a list); the save goes on.
// A put or patch with nothing to send is not sent and counts as saved.
#pragma once

#include <QString>

class IQelJsonBody;
class TQelFrmModule;
class TQelFrmSaveRun;
class TQelPageSegment;
class TQelSgRow;

class TQelFrmSaveRest {
public:
    // Whether the segment can be saved: with its "sc", or through the
    // "json" and "web" modules of the interpreter.
    static bool CanSave(TQelFrmModule &AModule, const TQelPageSegment &ASegment);
    static void SaveGridRest(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                             TQelFrmSaveRun &ARun);
    static void SaveValueListRest(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                  TQelFrmSaveRun &ARun);

    // A row saved remotely: its own flags and its cells' go.
    static void Settle(TQelSgRow &ARow);

private:
    struct TRequest;
    static TRequest ReadRequest(TQelFrmModule &AModule, const TQelPageSegment &ASegment);
    static bool Send(TQelFrmModule &AModule, const TRequest &ARequest, bool AInsert,
                     const IQelJsonBody &ABody);
    static bool SaveGridRow(TQelFrmModule &AModule, TQelPageSegment &ASegment, TQelSgRow &ARow);
    static bool SaveList(TQelFrmModule &AModule, TQelPageSegment &ASegment);
};
