// This file contains the loading of the application's style: the style file
// named in the settings file (STYLE/name, default "QelLight.style") is a Qt
// style sheet in the folder "styles" of the program's folder. A name ending
// in ".style" is looked for as the same name ending in ".qss" first, then as
// written. A missing, unreadable or non-text file is ignored. The style's
// colour table (styles/<name>.colors, see uQelStyleColors.h) is read with it.
#pragma once

#include <QString>

// The default style name of the settings file.
QString QelDefaultStyleName();

// The style sheet file for AStyleName in ARoot's "styles" folder (ARoot ends
// with "/"); empty when none of the candidates exists.
QString QelStyleSheetPath(const QString &ARoot, const QString &AStyleName);

// Reads the style sheet for AStyleName and makes it the application's style
// sheet. False (and nothing changed) when there is no usable file. The file
// the application's sheet came from is not read again while it is unchanged.
bool QelLoadStyleSheet(const QString &ARoot, const QString &AStyleName);

// The style of the settings file (STYLE/name) for the program, before its
// first window: widgets are then polished once, for the style sheet, and
// not for the plain style first. The login dialog loads the same style
// again, which then costs nothing.
void QelLoadProgramStyle();
