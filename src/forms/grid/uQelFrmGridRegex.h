// This file contains "$GRD_REGEX", the pattern test over the cells of a grid
// column:
//
//   $GRD_REGEX(segment, column, mode, pattern, [options])   "Y" or "N"
//
// Segment, column and modes as the cell walk reads them
// (uQelFrmGridCellWalk.h).  The pattern (trimmed, PCRE syntax) must match a
// non-empty part of the cell text somewhere; an empty cell never matches,
// unless the options hold "e", which leaves empty cells untested.  A
// pattern that does not compile ends the command with its error text; a
// match that runs into the engine's limits counts as no match (cell texts
// are data, the pattern is the script's).
//
//     changed cells "12", "ab"; $GRD_REGEX(g, qty, cc, [0-9]+)  -> "N",
//     CheckRow at the row of "ab"
#pragma once

#include <QString>
#include <QStringList>

class TQelFrmModule;

class TQelFrmGridRegex {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static QString GrdRegex(TQelFrmModule &AModule, const QStringList &AParams);
};
