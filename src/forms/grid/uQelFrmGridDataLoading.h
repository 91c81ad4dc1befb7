// This file contains TQelGridDataLoading, the guard of a grid data command
// ("#grd_data", "#xgrd_data" and their kin): while the command runs, the
// segment loads and the row counter counts the row being filled; both are
// put back however the command ends.
#pragma once

#include "uQelPageSegment.h"

#include <QtGlobal>

class TQelGridDataLoading {
public:
    TQelGridDataLoading(TQelPageSegment &ASegment, qint32 &ARowCounter)
        : FSegment(ASegment), FRowCounter(ARowCounter)
    {
        FSegment.IsDataLoading = true;
    }
    ~TQelGridDataLoading()
    {
        FSegment.IsDataLoading = false;
        FRowCounter = -1;
    }
    TQelGridDataLoading(const TQelGridDataLoading &) = delete;
    TQelGridDataLoading &operator=(const TQelGridDataLoading &) = delete;

private:
    TQelPageSegment &FSegment;
    qint32 &FRowCounter;
};
