// This file contains the folder search (see uQelFileSearch.h).
#include "uQelFileSearch.h"

#include "uQelValues.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TAttrName {
    const char *Name;
    int Value;
};
// Each keyword stands for one value; a combination must be given as a number, such as 18 for
// hidden and directory.
const TAttrName KAttrNames[] = {
    {"anyfile", faAnyFile}, {"readonly", faReadOnly}, {"hidden", faHidden},
    {"sysfile", faSysFile}, {"volumeid", faVolumeID}, {"directory", faDirectory},
    {"archive", faArchive},
};

// The bits that hide an entry unless the caller's set holds them: 2 + 4 + 8 + 16 = 30. ReadOnly
// and Archive are left out, so they never exclude.
constexpr int KExcluding = faHidden | faSysFile | faVolumeID | faDirectory;

bool hasWildcard(const QString &AText)
{
    return AText.contains(u'*') || AText.contains(u'?');
}

// Glob matching on case-folded characters, with backtracking to the last "*".
bool globMatch(const QString &AMask, const QString &AName)
{
    // m and n are the read positions in mask and name. star is the place of the last "*" met, -1
    // before the first, and resume is the name position up to which that "*" has swallowed.
    qsizetype m = 0, n = 0, star = -1, resume = 0;
    while (n < AName.size()) {
        // Tested before the plain comparison, so that a "*" in the mask stays a wildcard even
        // where the name holds a "*" itself.
        if (m < AMask.size() && AMask[m] == u'*') {
            star = m++;
            resume = n;
        } else if (m < AMask.size() &&
                   (AMask[m] == u'?' || AMask[m].toCaseFolded() == AName[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (star >= 0) {
            // On a mismatch the last "*" takes one more character and the rest of the mask starts
            // again. For "*ab" on "aab", "b" fails at the second "a"; resume becomes 1 and "ab"
            // then fits.
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, and what is left of the mask may only be "*", which matches nothing
    // too: "a*" fits "a", "a?" does not.
    while (m < AMask.size() && AMask[m] == u'*')
        ++m;
    return m == AMask.size();
}

bool isDotEntry(const QString &AName)
{
    return AName == u"." || AName == u"..";
}

// True when the user may write an entry with these permissions.
bool userMayWrite(int ADirFd, const QByteArray &AName, const struct stat &AStat)
{
    const uid_t user = ::geteuid();
    if (user == 0)
        return true;
    // For the owner the owner bit alone decides, even when group or others may write. Only other
    // users need the system call below, which checks the effective user as geteuid does.
    if (user == AStat.st_uid)
        return AStat.st_mode & S_IWUSR;
    return ::faccessat(ADirFd, AName.constData(), W_OK, AT_EACCESS) == 0; // groups, ACLs
}

int attributesOf(const QString &AName, int ADirFd, const QByteArray &AEncoded,
                 const struct stat &AStat)
{
    // Whatever is not a folder counts as Archive. A hidden read-only file gets 32 + 2 + 1 = 35.
    int result = S_ISDIR(AStat.st_mode) ? faDirectory : faArchive;
    if (AName.startsWith(u'.') && !isDotEntry(AName))
        result |= faHidden;
    // The owner's write bit stands for the read-only flag, so that a file
    // without it counts as read-only for a user who may write anyway (root).
    if (!(AStat.st_mode & S_IWUSR) || !userMayWrite(ADirFd, AEncoded, AStat))
        result |= faReadOnly;
    return result;
}

void splitPathMask(const QString &APathMask, QString &AFolder, QString &AMask)
{
    const qsizetype slash = APathMask.lastIndexOf(u'/');
    AFolder = slash < 0 ? QString() : APathMask.left(slash + 1);
    AMask = APathMask.mid(slash + 1);
}

// Closes a folder listing on every way out.
struct TDirCloser {
    DIR *Dir;
    ~TDirCloser()
    {
        if (Dir)
            ::closedir(Dir);
    }
};

using TVisit = std::function<bool(const QString &AName, const struct stat &AStat, int AAttributes)>;

// Walks the matching entries in name order until AVisit answers false.
void walk(const QString &APathMask, int AAttrSet, const TVisit &AVisit)
{
    QString folder, mask;
    splitPathMask(APathMask, folder, mask);
    // A path ending in "/" names no entry and finds nothing.
    if (mask.isEmpty())
        return;
    TDirCloser dir{::opendir(folder.isEmpty() ? "." : QFile::encodeName(folder).constData())};
    if (!dir.Dir)
        return;
    const bool withFolders = AAttrSet & faDirectory;
    QStringList names;
    if (!hasWildcard(mask)) {
        // Whether the name exists is left to fstatat below.
        names << mask; // one name: no listing of the folder
    } else {
        while (const dirent *entry = ::readdir(dir.Dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (QelMaskMatches(mask, name))
                names << name;
        }
    }
    // readdir promises no order, so all names are gathered before the first visit. Names that
    // differ only in case, such as "A.txt" and "a.txt", fall back to the exact comparison, which
    // keeps their order fixed.
    std::sort(names.begin(), names.end(), [](const QString &A, const QString &B) {
        const int byText = A.compare(B, Qt::CaseInsensitive);
        return byText != 0 ? byText < 0 : A < B;
    });
    // The descriptor belongs to the listing and is valid only until dir closes it.
    const int dirFd = ::dirfd(dir.Dir);
    for (const QString &name : names) {
        if (isDotEntry(name) && !withFolders)
            continue;
        const QByteArray encoded = QFile::encodeName(name);
        struct stat st {};
        // The flag 0 follows links: type, size and time are those of the target.
        if (::fstatat(dirFd, encoded.constData(), &st, 0) != 0)
            continue; // gone, or a broken link
        const int attributes = attributesOf(name, dirFd, encoded, st);
        // With set 0, ".x" has 34, and 34 & 30 & ~0 leaves 2, so it is skipped; with set 2 nothing
        // is left and it is visited.
        if (attributes & KExcluding & ~AAttrSet)
            continue;
        if (!AVisit(name, st, attributes))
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
    // As a plain glob "*.*" would demand a dot and miss "Makefile".
    if (AMask == u"*.*" || AMask == u"*")
        return true;
    return globMatch(AMask, AName);
}

QList<TQelFileEntry> QelFindFiles(const QString &APathMask, int AAttrSet)
{
    QList<TQelFileEntry> result;
    QString folder, mask;
    // Split once more because walk hands over bare names, and Path needs the folder as it was
    // given.
    splitPathMask(APathMask, folder, mask);
    walk(APathMask, AAttrSet, [&](const QString &AName, const struct stat &AStat, int AAttributes) {
        TQelFileEntry entry;
        entry.Name = AName;
        entry.Path = folder + AName;
        entry.Attributes = AAttributes;
        entry.Size = S_ISDIR(AStat.st_mode) ? 0 : qint64(AStat.st_size);
        entry.Modified = qint64(AStat.st_mtim.tv_sec);
        result.append(entry);
        return true;
    });
    return result;
}

bool QelAnyFileMatches(const QString &APathMask, int AAttrSet)
{
    bool found = false;
    walk(APathMask, AAttrSet, [&](const QString &, const struct stat &, int) {
        found = true;
        // Ends the walk at the first match; the remaining names are not looked at.
        return false;
    });
    return found;
}

QString QelFileEntryLine(const TQelFileEntry &AEntry)
{
    // Formatted by hand: this runs once per file of large folders.
    const time_t seconds = time_t(AEntry.Modified);
    struct tm local {};
    ::localtime_r(&seconds, &local);
    char stamp[64];
    // tm counts months from 0 and years from 1900. The stamp is in local time, while Modified is
    // in UTC.
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d %02d:%02d:%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return AEntry.Name + u';' + QLatin1String(stamp) + u';' + QString::number(AEntry.Size) + u';' +
           QString::number(AEntry.Attributes);
}
