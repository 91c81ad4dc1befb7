// This file contains the row commands of the form builder that add, change,
// find and sort the rows of a grid segment:
//
//   #grd_add i=SEGMENT [y=bottom|top|bsel|asel] [chg=Y|N] [sc=COL] [f_FIELD=VALUE]
//   #grd_ac i=SEGMENT [fnd_1..fnd_9=FIELD] [ic=Y|N] [y=...] [chg=Y|N] [f_FIELD=VALUE]
//   #grd_pos i=SEGMENT [f_FIELD=VALUE] [res=TARGET] [row=TARGET]
//   #grd_sort i=SEGMENT f=FIELD [y=u|d]
//
// Positions ("y", lower-cased): "bottom" appends, "top" inserts first, "bsel"
// before the data row shown at the selection (first without one), "asel"
// after it (second without one); another word is an error.  A new row's
// cells take "f_<field>" of the line (replaced), or for a column without a
// field the "z" of its own line; a cell still empty then takes the column's
// null value.  While a row is filled the page checks pause; the page status
// is computed afterwards when they were not paused before, on every way out.
//
//     rows A, B, C, selection on B:
//     #grd_add i=g y=bsel f_k=X     A X B C    (X selected)
//     #grd_add i=g y=asel f_k=X     A B X C
//     #grd_ac i=g fnd_1=k f_k=b f_v=2   changes row B (ignoring case) to v=2
//
// "#grd_sort" with "u" sorts descending (sdUp), anything else ascending; a
// field in the first column, or none, sorts nothing.
#pragma once

#include "uQelTypes.h"

#include <QString>

class IQelSegmentGrid;
class TQelFrmModule;
class TQelPageSegment;
class TQelSgColumn;
class TQelSgRow;
class TQelSimpleGrid;

// A segment with a grid body and the grid behind it.
struct TQelFrmGridOf {
    TQelPageSegment *Segment = nullptr; // not owned
    IQelSegmentGrid *Body = nullptr;    // not owned
    TQelSimpleGrid *Grid = nullptr;     // not owned

    explicit TQelFrmGridOf(TQelPageSegment *ASegment);
    explicit operator bool() const { return Grid != nullptr; }
    // A grid, cross grid or structured cross grid (not a value list).
    bool IsGridType() const;
    // The data row shown at the selection; -1 without one.
    int SelectedDataRow() const;
    // The display row that shows data row ARow; -1 when none does.
    int DisplayRowOf(int ARow) const;
    // The cell's text by the J/N rule; false for a column outside the grid
    // and a cell that does not exist.
    bool CellIsTrue(int ACol, int ARow) const;
    // The text of an existing cell; empty for any other.
    QString CellText(int ACol, int ARow) const;
    // A column number, else a field name looked up in the columns; -1.
    int ColumnOf(const QString &AColumnOrField) const;
    // Sets the focus on the grid when it can take it, and repaints it.
    void FocusAndRepaint() const;
};

class TQelFrmGridRows {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void GrdAdd(TQelFrmModule &AModule);
    static void GrdAc(TQelFrmModule &AModule);
    static void GrdPos(TQelFrmModule &AModule);
    static void GrdSort(TQelFrmModule &AModule);

    // The data row index of the position word "y" of the executing line
    // (2147483647 appends); raises "<ACaller> - unknown position: <y>".
    static int RowPosition(TQelFrmModule &AModule, const TQelFrmGridOf &AGrid,
                           const QString &ACaller);
    // The null value, and a caption list of its own for a live-lookup cell
    // that has none: the steps after a cell's text.
    static void FinishCell(TQelFrmModule &AModule, const TQelSgColumn &AColumn, TQelSgRow &ARow,
                           int ACol);

private:
    // Fills every cell of the row by AText(column index, column, old text),
    // with the checks paused.  AChanged(new, old) says whether a cell is set
    // as a change.
    template <class TText, class TChanged>
    static void FillRow(TQelFrmModule &AModule, TQelSimpleGrid &AGrid, TQelSgRow &ARow, TText AText,
                        TChanged AChanged);
    // The first data row whose cells in the search fields hold the values.
    static int FindRow(TQelFrmModule &AModule, TQelSimpleGrid &AGrid, bool AIgnoreCase);
};
