// This file contains the folder search (see uQelFileSearch.h).
#include "uQelFileSearch.h"

#include "uQelValues.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace {

struct TAttrName {
    const char *Name;
    int Value;
};
const TAttrName KAttrNames[] = {
    {"anyfile", faAnyFile}, {"readonly", faReadOnly}, {"hidden", faHidden},
    {"sysfile", faSysFile}, {"volumeid", faVolumeID}, {"directory", faDirectory},
    {"archive", faArchive},
};

constexpr int KExcluding = faHidden | faSysFile | faVolumeID | faDirectory;

bool hasWildcard(const QString &AText)
{
    return AText.contains(u'*') || AText.contains(u'?');
}

// Glob matching on case-folded characters, with backtracking to the last "*".
bool globMatch(const QString &AMask, const QString &AName)
{
    qsizetype m = 0, n = 0, star = -1, resume = 0;
    while (n < AName.size()) {
        if (m < AMask.size() && AMask[m] == u'*') {
            star = m++;
            resume = n;
        } else if (m < AMask.size() &&
                   (AMask[m] == u'?' || AMask[m].toCaseFolded() == AName[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (star >= 0) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < AMask.size() && AMask[m] == u'*')
        ++m;
    return m == AMask.size();
}

bool isDotEntry(const QString &AName)
{
    return AName == u"." || AName == u"..";
}

int attributesOf(const QString &AName, const QFileInfo &AInfo)
{
    int result = AInfo.isDir() ? faDirectory : faArchive;
    if (AName.startsWith(u'.') && !isDotEntry(AName))
        result |= faHidden;
    // The owner's write bit stands for the read-only flag, so that a file
    // without it counts as read-only for a user who may write anyway (root).
    if (!AInfo.isWritable() || !(AInfo.permissions() & QFileDevice::WriteOwner))
        result |= faReadOnly;
    return result;
}

void splitPathMask(const QString &APathMask, QString &AFolder, QString &AMask)
{
    const qsizetype slash = APathMask.lastIndexOf(u'/');
    AFolder = slash < 0 ? QString() : APathMask.left(slash + 1);
    AMask = APathMask.mid(slash + 1);
}

// Walks the matching entries in name order until AVisit answers false.
void walk(const QString &APathMask, int AAttrSet,
          const std::function<bool(const QString &, const QFileInfo &)> &AVisit)
{
    QString folder, mask;
    splitPathMask(APathMask, folder, mask);
    if (mask.isEmpty())
        return;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QStringList names;
    if (!hasWildcard(mask)) {
        // One name: no listing of the folder.
        if (QFileInfo::exists(dir.filePath(mask)) || isDotEntry(mask))
            names << mask;
    } else {
        QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::System;
        if (!(AAttrSet & faDirectory))
            filters |= QDir::NoDotAndDotDot;
        names = dir.entryList(filters, QDir::NoSort);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const QString &AName) { return !QelMaskMatches(mask, AName); }),
                    names.end());
    }
    std::sort(names.begin(), names.end(), [](const QString &A, const QString &B) {
        const int byText = A.compare(B, Qt::CaseInsensitive);
        return byText != 0 ? byText < 0 : A < B;
    });
    for (const QString &name : names) {
        const QFileInfo info(folder + name);
        if (!info.exists())
            continue; // a broken link
        if (isDotEntry(name) && !(AAttrSet & faDirectory))
            continue;
        const int attributes = attributesOf(name, info);
        if (attributes & KExcluding & ~AAttrSet)
            continue;
        if (!AVisit(name, info))
            return;
    }
}

} // namespace

int QelFileAttrSet(const QString &AText)
{
    for (const TAttrName &row : KAttrNames) {
        if (AText.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0)
            return row.Value;
    }
    return StrToIntDef(AText, faAnyFile);
}

bool QelMaskMatches(const QString &AMask, const QString &AName)
{
    if (AMask == u"*.*" || AMask == u"*")
        return true;
    return globMatch(AMask, AName);
}

QList<TQelFileEntry> QelFindFiles(const QString &APathMask, int AAttrSet)
{
    QList<TQelFileEntry> result;
    QString folder, mask;
    splitPathMask(APathMask, folder, mask);
    walk(APathMask, AAttrSet, [&](const QString &AName, const QFileInfo &AInfo) {
        TQelFileEntry entry;
        entry.Name = AName;
        entry.Path = folder + AName;
        entry.Attributes = attributesOf(AName, AInfo);
        entry.Size = AInfo.isDir() ? 0 : AInfo.size();
        entry.Modified = AInfo.lastModified();
        result.append(entry);
        return true;
    });
    return result;
}

bool QelAnyFileMatches(const QString &APathMask, int AAttrSet)
{
    bool found = false;
    walk(APathMask, AAttrSet, [&](const QString &, const QFileInfo &) {
        found = true;
        return false;
    });
    return found;
}

QString QelFileEntryLine(const TQelFileEntry &AEntry)
{
    return AEntry.Name + u';' + AEntry.Modified.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
           u';' + QString::number(AEntry.Size) + u';' + QString::number(AEntry.Attributes);
}
