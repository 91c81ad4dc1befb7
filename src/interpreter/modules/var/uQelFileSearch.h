// This file contains the folder search behind "#file_search", "#file_wait",
// "#dir_proc" and "$FILEINFO": a path with a file mask ("*" any run of
// characters, "?" one character) and a set of attribute bits.
//
// Attributes of an entry on this system:
//
//   bit  name       when
//   1    ReadOnly   the user cannot write the entry, or its owner has no
//                   write permission
//   2    Hidden     its name begins with "." ("." and ".." themselves not)
//   4    SysFile    never
//   8    VolumeID   never
//   16   Directory  a folder
//   32   Archive    a regular file (new files carry it)
//
// An entry matches when its name matches the mask and it has none of the
// bits Hidden, SysFile, VolumeID and Directory outside the set; ReadOnly and
// Archive never exclude.  With Directory in the set, "." and ".." of the
// searched folder match too when the mask covers them.
//
//     a/b/*.txt   set 511   every entry of a/b whose name ends in ".txt"
//     *.*         set 0     every visible file of the working folder
//
// Masks compare without regard to case, and "*.*" matches every name, also
// one without a dot.  Entries come in case-insensitive name order.
#pragma once

#include <QList>
#include <QString>

enum TQelFileAttr {
    faReadOnly = 1,
    faHidden = 2,
    faSysFile = 4,
    faVolumeID = 8,
    faDirectory = 16,
    faArchive = 32,
    faAnyFile = 511,
};

// The set of a "y" parameter: a keyword of the table above ("AnyFile" is
// 511) without regard to case, else the text read as an integer, else 511.
int QelFileAttrSet(const QString &AText);

// True when the name matches the mask (see the file comment).
bool QelMaskMatches(const QString &AMask, const QString &AName);

struct TQelFileEntry {
    QString Name;        // without folder
    QString Path;        // the folder as given, "/" and the name
    qint64 Size = 0;     // bytes (0 for folders)
    qint64 Modified = 0; // last write, seconds since 1970 (UTC)
    int Attributes = 0;  // TQelFileAttr bits
};

// The matching entries of the folder of APathMask (a local path: "/" only;
// no folder part means the working folder), in name order.  A folder that
// does not exist has no entries.
QList<TQelFileEntry> QelFindFiles(const QString &APathMask, int AAttrSet);
// True when at least one entry matches (stops at the first).
bool QelAnyFileMatches(const QString &APathMask, int AAttrSet);

// The "all" line of "#file_search": name, last write "dd.mm.yyyy
// hh:mm:ss", size and attributes joined by ";".
QString QelFileEntryLine(const TQelFileEntry &AEntry);
