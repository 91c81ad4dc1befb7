// This file contains TQelFrmSaveRows, what every routine of "#save" shares
// about the rows it visits: the data rows of a grid or a map in data-row
// order, the changed ones among them, every data cell of a grid, and the
// "W" line of something it did not save.
//
//     TQelFrmSaveRows::EachChangedRow(grid, &module.FGridSaveRow,
//                                     [&](int ARow, TQelSgRow &ARowData) {
//         ... one record, request or save command for the row ...
//     });
//     TQelFrmSaveRows::LogNotSaved(module, "row 3 of table person", "empty key");
//         W   #save: row 3 of table person not saved: empty key
//
// The row count is read anew before every row: a save command may add or
// remove rows while the save walks them.
#pragma once

#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <QString>

class TQelFrmModule;

class TQelFrmSaveRows {
public:
    // AVisit(index) for every data row of AGrid; ASaveRow (the module's
    // FGridSaveRow, or nullptr for a routine that does not set it) is the
    // index first.
    template <class TVisit>
    static void EachRow(const TQelSimpleGrid &AGrid, qint32 *ASaveRow, TVisit AVisit)
    {
        for (int r = 0; r < AGrid.RowCount(rtData); ++r) {
            if (ASaveRow)
                *ASaveRow = r;
            AVisit(r);
        }
    }
    // AVisit(index, row) for every data row of AGrid whose changed flag is
    // set; ASaveRow as for EachRow, set for unchanged rows too.
    template <class TVisit>
    static void EachChangedRow(const TQelSimpleGrid &AGrid, qint32 *ASaveRow, TVisit AVisit)
    {
        EachRow(AGrid, ASaveRow, [&](int ARow) {
            if (TQelSgRow *row = AGrid.RowIfAny(rtData, ARow); row && row->HasChanged())
                AVisit(ARow, *row);
        });
    }
    // The same for the data rows of a map.
    template <class TVisit>
    static void EachChangedRow(IQelSegmentMap &AMap, TVisit AVisit)
    {
        for (int r = 0; r < AMap.DataRowCount(); ++r)
            if (TQelSgRow *row = AMap.DataRowIfAny(r); row && row->HasChanged())
                AVisit(r, *row);
    }
    // AVisit(cell) for every data cell of AGrid, rows top down, columns left
    // to right; cells not made yet are left out.
    template <class TVisit>
    static void EachCell(const TQelSimpleGrid &AGrid, TVisit AVisit)
    {
        for (int r = 0; r < AGrid.RowCount(rtData); ++r) {
            const TQelSgRow *row = AGrid.RowIfAny(rtData, r);
            for (int c = 0; row && c < row->Count(); ++c)
                if (TQelSgCell *cell = row->CellIfAny(c))
                    AVisit(*cell);
        }
    }

    // "row <ARow> of table <ATable>": a record of one row as the lines
    // name it.
    static QString RowOfTable(int ARow, const QString &ATable);
    // Logs "W" "#save: <AWhat> not saved: <AReason>".
    static void LogNotSaved(TQelFrmModule &AModule, const QString &AWhat, const QString &AReason);
};
