// This file contains TQelCommandCache, the process-wide cache of code items:
// the code lines of each name as the command table last gave them, answered
// from memory while they are at most 60 seconds old.
//
// Names compare without regard to case (the client tab lower-cases them
// before asking). User-interface thread only; no lock.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TQelCommandCache {
public:
    // Reads a code item from the command table: true and ACode filled when
    // the item exists. The default asks TdataMain::GetCommand.
    using TFetch = std::function<bool(const QString &AName, QStringList &ACode)>;
    using TClock = std::function<QDateTime()>;

    static constexpr int CMaxAgeSeconds = 60;

    explicit TQelCommandCache(TFetch AFetch = {}, TClock AClock = {});

    // The code lines of AName into ACode (see the .cpp); false when the item
    // does not exist (ACode is then empty).
    bool GetCommand(const QString &AName, QStringList &ACode);
    // Replaces the cached code of AName by the lines of ACode and makes it
    // fresh; nothing when AName is not cached.
    void RefreshCommand(const QString &AName, const QString &ACode);
    int Count() const { return int(FCommands.size()); }
    void Clear() { FCommands.clear(); }

    // Tests swap the data source and the clock.
    void SetFetch(TFetch AFetch);
    void SetClock(TClock AClock);

private:
    struct TQelCommandCacheItem {
        QStringList FCode;    // the code lines
        QDateTime FTimestamp; // time of the last fetch
    };
    TFetch FFetch;
    TClock FClock;
    QHash<QString, TQelCommandCacheItem> FCommands; // lower-cased name
};

// The one command cache of the process (made by QelCreateCaches).
extern TQelCommandCache *CommandCache; // not owned
