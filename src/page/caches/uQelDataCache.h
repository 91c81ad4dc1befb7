// This file contains TQelDataCache, the process-wide cache of the page
// engine: the caption lists of named lookups and specials (refilled after
// their age), the user's group paths with the administrator flags, and the
// places of the grid cache and the bitmap cache.
//
// It answers the rights questions of the variables module (IQelUserRights)
// and the data module's call after the login (IQelPageServices); both are
// registered by QelCreateCaches. User-interface thread only; no lock.
#pragma once

#include "uQelComboHelper.h"
#include "uQelDataServices.h"
#include "uQelUserRights.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TQelInterpreter;

// The saved values of one grid cell (and of its row's inserted flag).
struct TQelGridSegmentCacheCell {
    QString Text;
    QString DataKeyValue;
    QString DataKeyColValue;
    bool RowInserted = false;
    // Unsaved edits stay unsaved: the flags come back with the values.
    bool HasChanged = false;
    bool Inserted = false;
    bool RowHasChanged = false;
};

// The rows of one grid, kept under the grid's cache key.
class TQelGridSegmentCache {
public:
    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    // Discards every cell and makes ARowCount rows of AColCount empty cells.
    void SetDimensions(int AColCount, int ARowCount);
    // Raises for a cell outside the dimensions.
    TQelGridSegmentCacheCell &GetCell(int ACol, int ARow);

private:
    int FColCount = 0;
    int FRowCount = 0;
    std::vector<TQelGridSegmentCacheCell> FCells; // row-major
};

class TQelDataCache : public IQelUserRights, public IQelPageServices {
public:
    using TClock = std::function<QDateTime()>;

    TQelDataCache();
    ~TQelDataCache() override;
    TQelDataCache(const TQelDataCache &) = delete;
    TQelDataCache &operator=(const TQelDataCache &) = delete;

    int LookupInterval = 3600; // seconds
    static constexpr int CSpecialInterval = 600;

    // The caption list of a lookup or special (name compared lower-cased),
    // filled on first use and again when older than its refill age. The
    // cache owns it; callers never free it. Fill errors reach the caller;
    // the list keeps what was filled and is refilled at its next access.
    TQelComboHelper *GetLookup(const QString &AName);
    TQelComboHelper *GetSpecial(const QString &AName);
    // Refills every cached lookup and special list in list order, then
    // clears the grid cache.
    void RefreshAll();

    // The grid cache (entries by key, without regard to case); the grid
    // itself fills and reads entries.
    void ClearGridChache();
    TQelGridSegmentCache *FindGridCache(const QString &AKey) const;
    TQelGridSegmentCache &GridCacheEntry(const QString &AKey);

    // The cached picture of a file (names as written: file names are
    // case-sensitive), loaded on first use through the picture loader; a
    // file that gives no picture raises and is not cached.
    void LoadBitmap(QImage &ABitmap, const QString &AFilename);

    // Empties the group paths and the flag, then reads the groups of the
    // user from the database (see the .cpp). Errors reach the caller.
    void RefreshUserGroups(const QString &AUserUserId) override;
    const QStringList &GetUserGroups() const { return FUserGroups; }
    bool RightIsAdmin() const override { return FRightIsAdmin; }
    QStringList UserGroups() const override { return FUserGroups; }
    // The logged-in user's administrator flag, set from RightIsAdmin when the
    // login is accepted (LoginAccepted) and by the main window's start-up.
    bool IsAdmin = false;
    void LoginAccepted() override { IsAdmin = FRightIsAdmin; }
    bool LoginIsAdmin() const override { return IsAdmin; }

    // The lower-cased group paths besides "user.admin" that make a user an
    // administrator ([SYS] AdminGroupPath of the settings file when set).
    QStringList AdminGroupPaths() const;

    // The service interpreter "dmMain" (kind itSrvProc, its own root, every
    // module registered) that replaces $-functions in cached captions, in
    // the restricted mode of texts from data.
    TQelInterpreter *Interpreter() const { return FInter.get(); } // owned here
    // The clock of the refill ages (tests set their own).
    TClock Clock;

private:
    struct TNamedList {
        QString Name;                            // lower-cased
        std::unique_ptr<TQelComboHelper> Helper; // owned
    };
    TQelComboHelper *GetList(std::vector<TNamedList> &AList, const QString &AName, int AInterval,
                             bool ASpecial);
    void FillList(TQelComboHelper &AHelper, const QString &AName, bool ASpecial);
    void ReplaceCaption(QString &AValue);
    QString UserGroupSql() const;

    std::vector<TNamedList> FLookupList;  // in order of first use
    std::vector<TNamedList> FSpecialList; // in order of first use
    QStringList FUserGroups;
    bool FRightIsAdmin = false;
    std::map<QString, std::unique_ptr<TQelGridSegmentCache>> FGridCacheList; // lower-cased key
    QHash<QString, QImage> FGlobalBitmapCache;                               // file as written
    std::unique_ptr<TQelInterpreter> FInter;
};

// The process-wide caches (made by QelCreateCaches, freed by QelFreeCaches).
extern TQelDataCache *DataCache; // not owned
// Creates the data cache and the command cache and registers the data
// cache's services; QelFreeCaches frees them in the order command cache,
// data cache.
void QelCreateCaches();
void QelFreeCaches();
// The picture of a file through the bitmap cache (LoadBitmap), loaded
// directly when no caches were made; a file that gives none raises.
QImage QelCachedBitmap(const QString &AFilename);
