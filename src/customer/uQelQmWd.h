// This file contains the "qm" module's words for the document server:
//
//     #qm_wd_opendoc z=VERSION                  opens the version's file
//     #qm_wd_ux kid=VERSION n=ATTR z=VALUE      sets one attribute
//     #qm_wd_uvx kid=VERSION n=ATTR z1=.. lst=  sets a list attribute
//     #qm_wd_uvx_ar ... z1=ADD .. wri1=REMOVE   current values less, plus
//     #qm_wd_uvx_rlist ... wril='A','B'         the same, removals as one text
//
// Every word reads "cnd" (replaced, default true) first.  "db" (default
// "wd") is the connection of the document server's database, where the
// version's document id is found (BaseAttributes) and the current values
// of a list attribute are read (dbo.Attribute, dbo.Vector); both
// statements have their values bound.  "dq" (default true) writes every
// value as a JSON string; with "dq" false a value must be one JSON value
// (5, true, [1,2], {...}) and is written as it is, otherwise the word fails
// with "<word>: value is no JSON value: <value>".  "log" logs the body and
// the answer ("I").  A call succeeded when the answer's status is 2xx and
// it is a JSON object whose "HasErrors" is the boolean false; anything else
// is a failure, reported as the status code, a blank, the status text,
// " - " and the answer's first 200 characters.  A failed update with "exc"
// (as written) logs that "W" and runs "exc" in a new level, without it it
// fails the same way ("E"); a failed search fails so.  "#qm_wd_uvx_ar" and
// "#qm_wd_uvx_rlist" put the body on the clipboard when they fail, or
// with "nex" drop the failure.
//
// The file's location in the search answer is a path on drive "M:"; it is
// opened only below the installation's DocumentRoot ("..", links out of it,
// launchers and executable files are refused), through the desktop service.
#pragma once

#include <QString>
#include <QStringList>

class TQelQmModule;

class TQelQmWd {
public:
    static void CmdOpenDoc(TQelQmModule &AModule, int AIndex);
    static void CmdUx(TQelQmModule &AModule, int AIndex);
    static void CmdUvx(TQelQmModule &AModule, int AIndex);
    static void CmdUvxAr(TQelQmModule &AModule, int AIndex);
    static void CmdUvxRList(TQelQmModule &AModule, int AIndex);

    // The document id of a version, read on the connection AConName.
    static QString WdDocIdOfVersion(TQelQmModule &AModule, const QString &AVersionId,
                                    const QString &AConName);
    // The file of a version below the document root; empty without a location.
    static QString WdDocumentPath(TQelQmModule &AModule, const QString &AVersionId);
    // Sends an update body (see above for the failure command and the log).
    static void WdUpdateDocument(TQelQmModule &AModule, const QString &ABody,
                                 const QString &AFailureCmd, bool ALog);

    // --- Pure helpers, published for the tests. ------------------------------
    // The location behind "LocationComplete": " up to the next quote, every
    // pair of backslashes halved; empty when the answer has none.
    static QString LocationOf(const QString &AAnswer);
    // The local file of a location "\dir\file" below ARoot; raises for a
    // path that leaves the root.
    static QString ConfinedPath(const QString &ARoot, const QString &ALocation);
    // The texts between pairs of single quotes; a last unpaired quote is ignored.
    static QStringList QuotedValues(const QString &AText);
    // A sorted list with each value once, case ignored in both.
    static QStringList SortedUniqueNoCase(QStringList AValues);
};
