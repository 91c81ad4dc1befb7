// This file contains TQelStyleColors, the colour table of the loaded style:
// the owner-drawn grid, tree, diagram and the main window's menu take their
// colours from it. The table is an ini file beside the style sheet,
// styles/<name>.colors, section "qelcolors", one key per colour, written
// "#RRGGBB" (opaque) or "#AARRGGBB":
//
//   [qelcolors]
//   backgroundcolor=#FFFFFF
//   text=#000000
//
// A missing file, a missing key or a value that is no such colour takes the
// colour of the built-in light palette (never colour 0: texts never become
// invisible). One table serves the whole process.
#pragma once

#include "uQelColors.h"

#include <QString>

struct TQelStyleColors {
    TAlphaColor BackgroundColor = 0xFFFFFFFF;  // "backgroundcolor"
    TAlphaColor Selection = 0xFFCCE4F7;        // "selection"
    TAlphaColor HeaderBackground = 0xFFE6E6E6; // "headerbackground"
    TAlphaColor ReadOnly = 0xFFF2F2F2;         // "readonly"
    TAlphaColor Text = 0xFF000000;             // "text"
    TAlphaColor Edit = 0xFFFFFFE0;             // "edit"
    TAlphaColor Green = 0xFFC6EFCE;            // "green"
    TAlphaColor Yellow = 0xFFFFEB9C;           // "yellow"
    TAlphaColor Red = 0xFFFFC7CE;              // "red"
};

// The process-wide table (the light palette until a style is loaded).
const TQelStyleColors &QelStyleColors();
// Makes the table of the style sheet at AStyleSheetPath (its .colors
// sibling) the process-wide table; the file is read at the first
// QelStyleColors after it. An empty path, a missing file or missing keys give
// the light palette. True when a colour file is there.
bool QelLoadStyleColors(const QString &AStyleSheetPath);
// The colour of a "#RRGGBB" or "#AARRGGBB" text; false for any other text.
bool QelParseStyleColor(const QString &AText, TAlphaColor &AColor);
// The path of the colour file beside a style sheet.
QString QelStyleColorsPath(const QString &AStyleSheetPath);
