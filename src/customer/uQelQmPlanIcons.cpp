// This file contains the icons of "#pdf_vbus" (see uQelQmPlanIcons.h).
#include "uQelQmPlanIcons.h"

#include "dmMain.h"
#include "uOsStuff.h"
#include "uQelQmPlanLine.h"
#include "uStringIniFile.h"

#include <QDir>

// Resolves the icon folder once at construction and then loads pictures from it on demand, keeping
// each result by file name, so that a failed one is neither read nor warned about again.
TQelQmPlanIcons::TQelQmPlanIcons(const TQelQmPlanLine &ALine) : FLine(ALine), FFolder(IconFolder())
{
}

QString TQelQmPlanIcons::IconFolder()
{
    QString folder = QStringLiteral("icons");
    if (dataMain && dataMain->Ini())
        folder =
            dataMain->Ini()->ReadString(QStringLiteral("qm"), QStringLiteral("IconFolder"), folder);
    // filePath leaves an absolute setting as it is and puts a relative one below the program
    // folder. The slash is added after cleanPath, which would drop it.
    folder = QDir::cleanPath(QDir(ProgramFolder()).filePath(folder));
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

const TQelPdfPicture *TQelQmPlanIcons::Icon(const QString &AFileName)
{
    auto found = FIcons.find(AFileName);
    if (found == FIcons.end()) {
        const QString path = FFolder + AFileName;
        found = FIcons.insert(AFileName, QelPdfReadPicture(path));
        if (found->Status == psNotFound)
            FLine.Warn(FLine.Word() + QStringLiteral(", icon not found: ") + path);
        else if (found->Status != psRead)
            FLine.Warn(FLine.Word() + QStringLiteral(", icon not readable: ") + path);
    }
    // The pointer leads into FIcons and ends with this object; do not keep it across a call for
    // another icon, as an insert may move the entries.
    return found->Status == psRead ? &*found : nullptr;
}
