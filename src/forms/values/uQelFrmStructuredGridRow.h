// This file contains the row of a structured grid's node: one data row
// appended for a record, its cells configured from the node line as a
// value-list line configures its cells, then filled from the record.
//
//     #sgrd_node k=order_id u=a ro=Y ccc=$VAL(9) c1=Order f2=order_id h2=note
//
// gives, per record the node emits for, a row that keeps the node line
// (LineP, SGridZeile), counts as an additional row (u begins with "a" or
// "w"), a caption cell "Order" and a read-only data cell showing the
// record's order_id with the record's note as its hint; every cell's colour
// command is its "ccc<n>" with functions replaced, else the node's "ccc".
// Unlike a value-list line, a node's cells take no "arp<n>" or "rof<n>".
// Field texts go in by the cell's type and are never replaced.
#pragma once

class TQelFrmLineParams;
class TQelFrmModule;
class TQelRowFillRecord;
class TQelSimpleGrid;
class TQelSgCell;

class TQelFrmStructuredGridRow {
public:
    // Appends the node's row for the record.  A data cell whose field the
    // record lacks fails with "#sgrd_data, f "<field>" not found" (a cell
    // waiting for a loader thread excepted); the row stays.
    static void Emit(TQelFrmModule &AModule, TQelSimpleGrid &AGrid, const TQelFrmLineParams &ANode,
                     const TQelRowFillRecord &ARecord);

private:
    static void CellValue(TQelFrmModule &AModule, TQelSgCell &ACell,
                          const TQelRowFillRecord &ARecord);
};
