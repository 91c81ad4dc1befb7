// This file contains the window-position routines every remembering window
// uses (FormPosToIni when it closes, IniToFormPos when it opens) and the
// line-prefix toggle of the code and SQL editors.
//
// The corrections of a restored position and the prefix toggle are plain
// functions (CorrectFormPos, ToggleLinePrefixLines) so that they test
// without a window.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QWidget;
class TStringIniFile;

// A window's position and size as stored: "Left", "Top", "Width", "Height".
struct TFormPos {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TFormPos &) const = default;
};

// The stored position AStored (already read with the defaults) corrected so
// that the window stays on the desktop ADesktop (all monitors together):
// width and height at least 100, left and top edges pulled inside, the right
// and bottom edges pulled in by moving and then by shrinking, and ADefault
// where the window does not fit.
TFormPos CorrectFormPos(TFormPos AStored, const TFormPos &ADefault, const QRect &ADesktop);

// The rectangle of all monitors together (empty without a screen).
QRect DesktopRect();
// False where the windowing system decides where windows go (Wayland): there
// only the size is restored.
bool WindowPlacementAllowed();

// The frame rectangle AFrame (a window's outer place and size) within
// AArea: no larger than the area, then moved inside it.  An empty area
// changes nothing.
QRect QelFitFrameInto(const QRect &AFrame, const QRect &AArea);
// Fits the window into the available area of its screen (the screen without
// the desktop's panels): its frame no larger than the area (its minimum size
// lowered as far as needed) and wholly inside it.
void QelFitWindowToScreen(QWidget *AWindow);

// Writes the window's "Left", "Top", "Width" and "Height" into the section
// (into the ini object, not yet to its file).
void FormPosToIni(const QWidget *AForm, TStringIniFile *AIni, const QString &ASection);
// Sets the window's position and size from the section, the given values as
// defaults, corrected by CorrectFormPos.
void IniToFormPos(QWidget *AForm, const TStringIniFile *AIni, const QString &ASection, int ALeft,
                  int ATop, int AWidth, int AHeight);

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
