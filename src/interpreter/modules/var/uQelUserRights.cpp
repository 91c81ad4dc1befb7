// This file contains the rules of group paths and rights definitions.
#include "uQelUserRights.h"

// Works out whether a user's group paths make it an administrator, and which right a rights
// definition gives. Every change to the groups or administrator paths ends in Update, which tests
// each pair with QelGroupPathWithin and stores the answer, so reading the flag needs no search.
// Separately, QelRightsFromGroups boils the groups down to one value, and QelRightOfLetter turns
// such a value into a right.
bool QelGroupPathWithin(const QString &APath, const QString &AGroup)
{
    // Without this test an empty administrator path would match an empty group path.
    if (AGroup.isEmpty())
        return false;
    if (APath.size() == AGroup.size())
        return APath.compare(AGroup, Qt::CaseInsensitive) == 0;
    // A prefix counts only when a segment boundary follows it.
    return APath.size() > AGroup.size() && APath.at(AGroup.size()) == u'.' &&
           APath.startsWith(AGroup, Qt::CaseInsensitive);
}

TQelGroupUserRights::TQelGroupUserRights(QStringList AGroups, QStringList AAdminPaths)
    : FGroups(std::move(AGroups)), FAdminPaths(std::move(AAdminPaths))
{
    Update();
}

void TQelGroupUserRights::SetGroups(QStringList AGroups)
{
    FGroups = std::move(AGroups);
    Update();
}

void TQelGroupUserRights::SetAdminPaths(QStringList AAdminPaths)
{
    FAdminPaths = std::move(AAdminPaths);
    Update();
}

void TQelGroupUserRights::Update()
{
    // Starts from false so that a removed group or administrator path also takes the flag away.
    FRightIsAdmin = false;
    for (const QString &Group : FGroups)
        for (const QString &Admin : FAdminPaths)
            if (QelGroupPathWithin(Group, Admin))
                FRightIsAdmin = true;
}

TQelRight QelRightOfLetter(const QString &ADefinition)
{
    if (ADefinition.startsWith(u'r'))
        return qrRead;
    if (ADefinition.startsWith(u'w'))
        return qrWrite;
    return qrNone;
}

QString QelRightsFromGroups(const QStringList &AGroups,
                            const std::function<QString(const QString &)> &AGroupValue)
{
    QString Result;
    for (const QString &Group : AGroups) {
        const QString Value = AGroupValue(Group);
        if (Result.isEmpty())
            Result = Value;
        else if (Result == QLatin1String("r") && Value == QLatin1String("w"))
            Result = Value;
        if (Result == QLatin1String("w"))
            break;
    }
    return Result;
}
