// This file contains the line-prefix toggle of the code and SQL editors:
// a word such as "-- " or "#sql " put before, or cut from, every line a
// selection touches (the editors' prefix buttons).
//
// The toggle itself is a plain function of the lines and the selection
// (ToggleLinePrefixLines) so that it tests without a memo; ToggleLinePrefix
// applies it to a memo.
#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

// The result of toggling a prefix on lines.
struct TLinePrefixResult {
    QStringList Lines; // all lines, the touched ones changed
    int FirstLine = 0; // first and last touched line (from 0)
    int LastLine = 0;
    int SelStart = 0; // the new selection, positions as in the arguments
    int SelLength = 0;
};

// Toggles APrefix on the lines touched by a selection.  Positions count from
// 0 with every line break as two characters (CR LF).  The touched lines are
// those holding positions ASelStart + 1 and ASelStart + ASelLength (a
// selection ending right behind a line break touches the next line too).
// When the first touched line begins with APrefix (case ignored) the prefix
// is cut from every touched line that has it, else put before every touched
// line that lacks it.  The new selection spans the touched lines without the
// last line break; it is empty at 0 when the last touched line is line 0.
TLinePrefixResult ToggleLinePrefixLines(const QString &APrefix, const QStringList &ALines,
                                        int ASelStart, int ASelLength);
// The same on a memo: changes its text as one undo step, selects the touched
// lines and gives the memo the focus.  An empty prefix changes nothing.
void ToggleLinePrefix(const QString &APrefix, QPlainTextEdit *AMemo);
