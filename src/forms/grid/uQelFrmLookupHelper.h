// This file contains the lookup sources of columns and value lines: the
// caption list a line names by "ld", "ls" or "llc" (each followed by the
// line's suffix; the first present wins, values read raw):
//
//   | value            | caption list                                        |
//   |------------------|-----------------------------------------------------|
//   | ld=sql<n>        | new, from SQL buffer n (taken and cleared); fields  |
//   |                  | ckey/cvalue (302, 303) or key/value (301, 303qm);   |
//   |                  | captions replaced in the restricted mode            |
//   | ld=tvl<n>        | new, from the key=caption lines of text list n      |
//   | ld=NAME          | the data cache's lookup NAME (shared, not owned)    |
//   | ls=NAME          | the data cache's special NAME (shared, not owned)   |
//   | llc=COMMAND      | new and empty: a live lookup filled by COMMAND      |
//
// New lists belong to the module's object list and go with the next "#page".
#pragma once

#include "uQelComboHelper.h"

#include <QObject>
#include <QString>

class TQelFrmModule;

// A caption list the module's object list owns.
class TQelFrmComboHelper : public QObject, public TQelComboHelper {
public:
    explicit TQelFrmComboHelper(bool AFirstLeer = false) : TQelComboHelper(AFirstLeer) {}
};

class TQelFrmLookupHelper {
public:
    // The caption list of ALine's lookup source with the suffix ASuffix;
    // nullptr without one.  ADescription (OUT) is "ld=NAME" or "ls=NAME"
    // for the cached lists, else left as it was.  Fill errors (statement,
    // connection, duplicate keys) raise.
    static TQelComboHelper *CreateLookupHelper(TQelFrmModule &AModule, const QString &ALine,
                                               const QString &ASuffix, QString &ADescription);

private:
    static TQelComboHelper *FromSqlBuffer(TQelFrmModule &AModule, const QString &ANumber);
    static TQelComboHelper *FromTextList(TQelFrmModule &AModule, const QString &ANumber);
    static TQelFrmComboHelper *NewOwnedHelper(TQelFrmModule &AModule, bool AFirstLeer);
};
