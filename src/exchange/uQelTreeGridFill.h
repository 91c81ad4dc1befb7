// This file contains the filling of one grid row from one node of an XML
// or JSON tree, shared by the "xml" and "json" modules (their
// FetchGridFields).  A column takes a value when its data source is the
// tree's kind (dqXML, dqJSON) and its field name, a path below the node,
// finds one:
//
//     #grd_col f=order.total q=xml y=curr  ->  the value at order.total
//     #grd_col z=fixed                     ->  "fixed" (the column's "z")
//
// Hint and read-only fields are paths too; a read-only path that finds a
// node makes the cell read-only when the value is empty, begins with one of
// "1", "J", "Y", "j", "y" or is "true" (case ignored).
#pragma once

#include "uQelTypes.h"

#include <QString>
#include <functional>

class TQelCustomInterpreter;
class TQelPageSegment;

// The node a row is filled from: its data source kind and the value at a
// path below it (false when the path finds nothing).
struct TQelTreeRowSource {
    TQelDataQuelle Quelle = dqXML;
    std::function<bool(const QString &APath, QString &AValue)> Value;
};

// Fills data row ARow of the segment's grid (of its map for a map segment)
// from the node: every column whose grid indexes are -1 or AXGridIndex /
// AXXGridIndex.  With AIncRow, ARow goes up by one.  Segments without a
// model behind their body fill nothing.
void QelFetchTreeGridFields(TQelPageSegment &ASegment, const TQelTreeRowSource &ASource, int &ARow,
                            int AXGridIndex, int AXXGridIndex, bool AIncRow,
                            TQelCustomInterpreter &AExecInter);

// The read-only rule of a field value.
bool QelTreeValueReadOnly(const QString &AValue);
