// This file contains TQelFrmSelectedRowHold, the guard of the row saves:
// the grid's selected row is -1 while a save walks its rows and comes back
// however the save ends (unless the grid went meanwhile).
//
//     {
//         TQelFrmSelectedRowHold hold(*segment.Grid());
//         ... rows saved ...
//     }                      the selection is back
#pragma once

#include <QPointer>
#include <QWidget>

class IQelSegmentGrid;

class TQelFrmSelectedRowHold {
public:
    explicit TQelFrmSelectedRowHold(IQelSegmentGrid &AGrid);
    ~TQelFrmSelectedRowHold();
    TQelFrmSelectedRowHold(const TQelFrmSelectedRowHold &) = delete;
    TQelFrmSelectedRowHold &operator=(const TQelFrmSelectedRowHold &) = delete;

private:
    IQelSegmentGrid &FGrid;    // not owned
    QPointer<QWidget> FWidget; // the grid goes with it
    int FRow;
};
