// This file contains the file, folder, dialog and clipboard functions of the
// "var" module:
//
//     $DIR(KEYWORD)                    a well-known folder, "/" at the end
//     $CLIPBOARD()                     the clipboard's text
//     $FILEDIALOG([save], [FILTER], [EXT])   a chosen file, or "abort"
//     $FILEINFO(FILE, PROPERTY)        size, date or existence of a file
//
// "$FILEDIALOG" and "$CLIPBOARD" do not run on texts from data: a modal
// dialog out of a cell text, or the clipboard read into a request.
#pragma once

#include <QString>
#include <QStringList>

class TQelVarModule;

class TQelFileFunctions {
public:
    static QString Dir(TQelVarModule &AModule, const QString &ACommand, const QStringList &AParams);
    static QString Clipboard(TQelVarModule &AModule, const QString &ACommand,
                             const QStringList &AParams);
    static QString FileDialog(TQelVarModule &AModule, const QString &ACommand,
                              const QStringList &AParams);
    static QString FileInfo(TQelVarModule &AModule, const QString &ACommand,
                            const QStringList &AParams);
};

// A filter of the script's form ("PDF|*.pdf|All|*.*": description and
// pattern pairs) in Qt's form ("PDF (*.pdf);;All (*.*)"); a description
// without a pattern stands alone.
QString QelDialogFilter(const QString &AFilter);

// The "$FILEINFO" size forms of a size in bytes: "size_point", "size_auto",
// "size_kb" (German separators).
QString QelSizePoint(qint64 ASize);
QString QelSizeAuto(qint64 ASize);
QString QelSizeKb(qint64 ASize);
