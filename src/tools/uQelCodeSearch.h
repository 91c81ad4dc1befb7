// This file contains the search and replace over the code items a code
// editor's trees hold: lines found by two terms, and replacements in found
// lines.  They work on the items, not on the database; a replacement is an
// edit the editor's save buttons store.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TCodeItemData;
class TQelTreeView;

// One found line: the item's name, the line number from 1, the line as is.
struct TQelSearchHit {
    QString Name;
    int Line = 0;
    QString Code;
};

// The lines of a code as the search counts them: CR LF, LF or CR end a
// line, a final line break starts none, an empty code has none.
QStringList QelCodeSearchLines(const QString &ACode);

// Walks ATree depth first from its top-level items in tree order and calls
// AFound for each line of each shown code item that contains both terms
// (lower-cased; an empty term matches every line).  An item shown twice is
// searched twice.
void QelSearchCode(const TQelTreeView &ATree, const QString &ATerm1, const QString &ATerm2,
                   const std::function<void(const TQelSearchHit &)> &AFound);

// In line ALineIndex (from 0) of the code of every item of ATree named
// exactly AName (not below such an item): every AFrom (case ignored) by
// ATo; an empty AFrom replaces nothing.  The code is then its lines each
// followed by CR LF, and the item is changed.  An item whose code has no
// such line is left alone.  ADone gets each item that took a replacement.
void QelReplaceInCode(const TQelTreeView &ATree, const QString &AName, int ALineIndex,
                      const QString &AFrom, const QString &ATo,
                      const std::function<void(TCodeItemData &)> &ADone);
