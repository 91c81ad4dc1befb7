// This file contains the line comparison of the migration window: the
// source lines of a code item beside the lines of its copy on the target,
// as the rows of the code grid.
//
// Equal lines (exact, case-sensitive) pair up.  Where they differ the next
// equal pair is looked for two ways, source first and target first; the
// nearer one wins (a tie goes to source first), and the lines before it
// come as rows of their own: first the source's, then the target's.
//
// Each line is found through an index of its positions, and the result of
// each search is kept while it stays the answer, so a long item with
// scattered changes costs about one pass.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One row of the code grid: the 1-based line numbers (0 for an empty cell)
// and the line's text.
struct TQelDiffRow {
    int Source = 0;
    int Dest = 0;
    QString Code;

    bool OnlySource() const { return Source > 0 && Dest == 0; } // drawn dark green
    bool OnlyDest() const { return Dest > 0 && Source == 0; }   // drawn dark red
    bool operator==(const TQelDiffRow &) const = default;
};

std::vector<TQelDiffRow> QelDiffCode(const QStringList &ASource, const QStringList &ADest);

// A code text as lines for the comparison: LF, CR LF or CR end a line; an
// empty text has none, and a last line break opens no further line.
QStringList QelCodeLines(const QString &ACode);
