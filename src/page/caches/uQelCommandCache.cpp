// This file contains the command cache (see uQelCommandCache.h).
#include "uQelCommandCache.h"

#include "dmMain.h"

TQelCommandCache *CommandCache = nullptr;

namespace {

bool FetchFromDataModule(const QString &AName, QStringList &ACode)
{
    return QelRequireDataMain().GetCommand(AName, ACode);
}

QDateTime SystemClock()
{
    return QDateTime::currentDateTime();
}

} // namespace

TQelCommandCache::TQelCommandCache(TFetch AFetch, TClock AClock)
{
    SetFetch(std::move(AFetch));
    SetClock(std::move(AClock));
}

void TQelCommandCache::SetFetch(TFetch AFetch)
{
    FFetch = AFetch ? std::move(AFetch) : TFetch(FetchFromDataModule);
}

void TQelCommandCache::SetClock(TClock AClock)
{
    FClock = AClock ? std::move(AClock) : TClock(SystemClock);
}

// Not cached: fetched; on success stored with the time now. Cached and more
// than 60 seconds old: fetched again; on success made fresh, on failure
// forgotten. Cached and younger: answered from the copy.
bool TQelCommandCache::GetCommand(const QString &AName, QStringList &ACode)
{
    const QString key = AName.toLower();
    const QDateTime now = FClock();
    auto it = FCommands.find(key);
    if (it != FCommands.end() && it->FTimestamp.secsTo(now) <= CMaxAgeSeconds) {
        ACode = it->FCode;
        return true;
    }
    QStringList code;
    if (!FFetch(AName, code)) {
        if (it != FCommands.end())
            FCommands.erase(it);
        ACode.clear();
        return false;
    }
    FCommands.insert(key, TQelCommandCacheItem{code, now});
    ACode = code;
    return true;
}

void TQelCommandCache::RefreshCommand(const QString &AName, const QString &ACode)
{
    auto it = FCommands.find(AName.toLower());
    if (it == FCommands.end())
        return;
    QString text = ACode;
    text.replace("\r\n", "\n").replace('\r', '\n');
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    it->FCode = lines;
    it->FTimestamp = FClock();
}
