// This file contains the file dialogs and the opening of written files as
// the exchange modules use them, on the program's file-dialog service
// (uQelInterpreterServices.h) and its desktop service (ShellOpen,
// uOsStuff.h).  Without a file-dialog service (qslrun, tests) a dialog is
// cancelled; without a display it is cancelled too.
#pragma once

#include <QString>

// The file the user picks to save into, proposed as AProposedName (no
// folder, no extension) of the type AFilter ("Excel workbook (*.xlsx)"); a
// name without extension gets the filter's first one; empty when cancelled.
QString QelSaveFileDialog(const QString &AProposedName, const QString &AFilter);
// The file the user picks to open; empty when cancelled.
QString QelOpenFileDialog(const QString &AFilter);
// Opens the file with the application the system associates with it.
void QelOpenDocument(const QString &AFileName);
