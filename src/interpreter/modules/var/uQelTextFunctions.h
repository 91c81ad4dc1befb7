// This file contains the text functions of the variables module: case,
// length, trimming and filling, parts and positions, replacement, quoting
// and file-name parts, character filters, line joining and special
// characters.  They work on the 16-bit characters of QString; positions
// count from 1.
//
//     $PAD(7,3,L,0)              007
//     $STREXTR(a.b.c,tle,.)      a.b
//     $ONLYCHAR(Müller 2,umlupp) MUELLER
//
// Trimming removes every character up to " " (QelTrim), case goes
// character by character ("ß" stays).  A part of a text follows the copy
// rule: a start below 1 counts as 1, a start beyond the end or a negative
// length gives "", a length beyond the end takes the rest.
#pragma once

#include <QString>
#include <QStringList>

class TQelVarModule;

class TQelTextFunctions {
public:
    using TArgs = const QStringList &;
    static QString Low(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Upp(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString LowNoSpace(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Len(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Trim(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Pad(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Copy(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Pos(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString StrRep(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString StrOp(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString StrExtr(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Include(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString OnlyChar(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString OnlyNum(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString NoCrLf(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Chr(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
};

// The part of AText from AStart (counted from 1) of ACount characters, by
// the copy rule above.
QString QelCopy(const QString &AText, qint64 AStart, qint64 ACount);

// AText filled to ALength with AFill (not empty) before it (ALeft) or
// after it; the fill is repeated whole and its last repetition cut.  A text
// of ALength or more stays as it is.
QString QelPadText(const QString &AText, int ALength, bool ALeft, const QString &AFill);

// AText with AOld replaced by ANew: the first occurrence, or every one with
// AAll; AIgnoreCase compares the upper-case forms.  An empty AOld changes
// nothing.
QString QelReplaceText(const QString &AText, const QString &AOld, const QString &ANew, bool AAll,
                       bool AIgnoreCase);

// The parts of a file name, as text only (the file system is never asked).
// "\", "/" and the drive's ":" delimit: "C:\data\report.pdf" has the path
// "C:\data\", the folder "C:\data", the drive "C:", the name "report.pdf" and
// the extension ".pdf"; "\\server\share\x" has the drive "\\server\share".
QString QelExtractFilePath(const QString &AFileName);
QString QelExtractFileDir(const QString &AFileName);
QString QelExtractFileDrive(const QString &AFileName);
QString QelExtractFileName(const QString &AFileName);
QString QelExtractFileExt(const QString &AFileName);
