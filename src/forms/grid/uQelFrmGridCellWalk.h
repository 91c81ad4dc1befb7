// This file contains the walk over the cells of a grid column that the cell
// tests "$GRD_CHECK" and "$GRD_REGEX" share:
//
//   $FUNC(segment, column, mode, test, ...)
//
// The segment (by name) must be a grid, cross grid or structured cross grid;
// the column is an index (decimal or hexadecimal, from 0) or a field name
// (every column of that name, in column order, until one fails); the modes
// are "a"/"all", "cc"/"cellchanged", "rc"/"rowchanged" and
// "rs"/"rowselected".  The grid's CheckRow names the row under test and,
// after "N", the row that failed; after "Y" it is -1.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TQelFrmModule;

// The messages of one function ("E", each ends the running command).
struct TQelCellWalkTexts {
    QString TooFewParams;    // fewer than 4 parameters
    QString SegmentNotFound; // followed by the name
    QString UnknownMode;     // followed by the mode
};

// "Y" when ATest is true for every cell the mode selects, else "N".
// APrepare runs once the parameters are checked, before the first cell.
QString QelGridCellWalk(TQelFrmModule &AModule, const QStringList &AParams,
                        const TQelCellWalkTexts &ATexts,
                        const std::function<bool(const QString &ACellText)> &ATest,
                        const std::function<void()> &APrepare = {});
