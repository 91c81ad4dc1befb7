// This file contains the window-position routines every remembering window
// uses: FormPosToIni stores a window's place and size in a section of a
// settings file when it closes, IniToFormPos restores them when it opens,
// corrected so that the window stays on the desktop; QelFitWindowToScreen
// keeps a window within the available area of its screen.
//
// The corrections are plain functions (CorrectFormPos, QelFitFrameInto) so
// that they test without a window.
#pragma once

#include <QRect>
#include <QString>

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
