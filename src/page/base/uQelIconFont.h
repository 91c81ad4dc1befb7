// This file contains the icon font of the program, "Font Awesome 5 Free"
// (version 5, from the npm package @fortawesome/fontawesome-free; Debian only
// has version 4.7, whose code points differ). Icon buttons show a glyph by
// its code point; without the font they show a plain text of the same
// meaning instead, never a wrong glyph.
#pragma once

#include <QString>
#include <QStringList>

class QAbstractButton;
class QFont;

// The family name of the icon font.
QString QelIconFontFamily();

// Loads every .ttf and .otf file of AFolders (the first folder that holds
// the icon font wins); the default folders are the program folder's "fonts"
// and the folder the install script fills. True when the icon font is
// available afterwards. Calling it again does nothing more.
bool QelLoadIconFonts(const QStringList &AFolders = QStringList());

// The folders QelLoadIconFonts searches by default, in order.
QStringList QelIconFontFolders();

// True when the icon font is loaded and has a glyph for ACodePoint; the
// first call loads it from the default folders when nothing has yet.
bool QelIconAvailable(char32_t ACodePoint);

// The icon font at the point size of ABase.
QFont QelIconFont(const QFont &ABase);
// The same for the solid face (weight 900), which the grid's glyphs use.
bool QelIconAvailableSolid(char32_t ACodePoint);
QFont QelIconSolidFont(const QFont &ABase);

// Shows the icon ACodePoint on AButton: with the icon font its glyph, else
// the plain fallback text for that icon ("" for an icon without one).
void QelSetIconButton(QAbstractButton *AButton, char32_t ACodePoint);

// The plain text shown in place of an icon when the font is missing.
QString QelIconFallbackText(char32_t ACodePoint);

// Code points of the icons the program shows.
inline constexpr char32_t QelIconWindowClose = 0xF410;
