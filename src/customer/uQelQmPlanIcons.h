// This file contains the pictogram icons of "#pdf_vbus": PNG files in the
// icon folder, the installation setting [qm] IconFolder of the settings
// file (a relative folder lies beside the program; default "icons" there).
// Each file is read once per plan; a missing or unreadable one draws
// nothing and logs one "W" line per plan:
//
//     #pdf_vbus, icon not found: /opt/qel/icons/Icon_kombi.png
//     #pdf_vbus, icon not readable: /opt/qel/icons/Icon_fahrer.png
#pragma once

#include "uQelPdfPicture.h"

#include <QHash>
#include <QString>

class TQelQmPlanLine;

class TQelQmPlanIcons {
public:
    // The folder of the settings file's [qm] IconFolder.
    explicit TQelQmPlanIcons(const TQelQmPlanLine &ALine);
    // The folder as the setting gives it, with "/" at the end.
    static QString IconFolder();

    // The icon of that file name; nullptr when it cannot be drawn.
    const TQelPdfPicture *Icon(const QString &AFileName);

private:
    const TQelQmPlanLine &FLine; // not owned
    QString FFolder;
    QHash<QString, TQelPdfPicture> FIcons; // read once, missing ones too
};
