// This file contains the colour values of the program and their text forms.
//
// Two layouts:
//   TColor       red in bits 0-7, green 8-15, blue 16-23 (the classic layout
//                settings and scripts use; "#0000FF" read as a number is red)
//   TAlphaColor  alpha 24-31, red 16-23, green 8-15, blue 0-7 (what is drawn)
#pragma once

#include <QString>
#include <QtGlobal>

using TColor = quint32;
using TAlphaColor = quint32;

// The text lower-cased; one of the 147 CSS colour names ("red", "navy",
// "grey" and "gray" ...; no "rebeccapurple") or "ltgray", "medgray",
// "dkgray", "moneygreen", "legacyskyblue", "cream" gives its value; every
// other text is read by HexColorToInt.  "" is 0 (black).
TColor StrToColor(const QString &AText);

// Reads a hexadecimal colour: the trimmed text's last seven characters (all
// when fewer), the last one lowest; "0".."9", "A".."F", "a".."f" count
// with their values, every other character (a leading "#" too) as 0.
// "" is 0; "#00ff00" is 0x00FF00; "12345678" is 0x2345678.
qint32 HexColorToInt(const QString &AText);

// Red and blue exchanged, green kept, alpha FF.
TAlphaColor BgrToAlphaColor(TColor AColor);

// The colour of diagram series AIndex (the 20-colour palette, repeating);
// a negative index gives opaque black FF000000.
TAlphaColor DiagramColor(int AIndex);
