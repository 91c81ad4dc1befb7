// This file contains the process-wide data cache (see uQelDataCache.h).
#include "uQelDataCache.h"

#include "dmMain.h"
#include "uQelCommandCache.h"
#include "uQelDataCacheLookups.h"
#include "uQelError.h"
#include "uQelPictureLoader.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelTranslation.h"

TQelDataCache *DataCache = nullptr;

void TQelGridSegmentCache::SetDimensions(int AColCount, int ARowCount)
{
    FColCount = qMax(0, AColCount);
    FRowCount = qMax(0, ARowCount);
    FCells.assign(size_t(FColCount) * size_t(FRowCount), TQelGridSegmentCacheCell());
}

TQelGridSegmentCacheCell &TQelGridSegmentCache::GetCell(int ACol, int ARow)
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        throw EQelError(QString("List index out of bounds (%1)")
                            .arg(ACol < 0 || ACol >= FColCount ? ACol : ARow));
    return FCells[size_t(ARow) * size_t(FColCount) + size_t(ACol)];
}

TQelDataCache::TQelDataCache() : Clock([] { return QDateTime::currentDateTime(); })
{
    FInter = QelNewRootInterpreter(itSrvProc, QStringLiteral("dmMain"));
}

TQelDataCache::~TQelDataCache() = default;

void TQelDataCache::ReplaceCaption(QString &AValue)
{
    AValue = FInter->ReplaceFunctionsRestricted(AValue);
}

void TQelDataCache::FillList(TQelComboHelper &AHelper, const QString &AName, bool ASpecial)
{
    TdataMain &dm = QelRequireDataMain();
    const TQelListSql sql = ASpecial ? dm.RefreshSpecial(AName) : dm.RefreshLookup(AName);
    if (!sql.Found)
        return;
    AHelper.FillFromQuery(sql.Sql, sql.KeyField, sql.ValueField, sql.Name);
}

// Not cached: a new list (no empty first item; captions through the service
// interpreter) is filled. Cached: refilled when its last fill is older than
// the refill age. A list that was never filled (a special without a
// definition) asks the database at every access.
TQelComboHelper *TQelDataCache::GetList(std::vector<TNamedList> &AList, const QString &AName,
                                        int AInterval, bool ASpecial)
{
    const QString name = AName.toLower();
    for (TNamedList &entry : AList) {
        if (entry.Name != name)
            continue;
        TQelComboHelper &h = *entry.Helper;
        if (h.LastQuery.isNull() || h.LastQuery.secsTo(Clock()) > h.RefreshInterval)
            FillList(h, name, ASpecial);
        return &h;
    }
    auto helper = std::make_unique<TQelComboHelper>(false);
    helper->OnSetValue = [this](TQelComboHelper *, QString &AValue) { ReplaceCaption(AValue); };
    helper->RefreshInterval = AInterval;
    helper->Clock = [this] { return Clock(); };
    TQelComboHelper *result = helper.get();
    AList.push_back({name, std::move(helper)});
    FillList(*result, name, ASpecial);
    return result;
}

TQelComboHelper *TQelDataCache::GetLookup(const QString &AName)
{
    return GetList(FLookupList, AName, LookupInterval, false);
}

TQelComboHelper *TQelDataCache::GetSpecial(const QString &AName)
{
    return GetList(FSpecialList, AName, CSpecialInterval, true);
}

void TQelDataCache::RefreshAll()
{
    for (TNamedList &entry : FLookupList)
        FillList(*entry.Helper, entry.Name, false);
    for (TNamedList &entry : FSpecialList)
        FillList(*entry.Helper, entry.Name, true);
    ClearGridChache();
}

void TQelDataCache::ClearGridChache()
{
    FGridCacheList.clear();
}

TQelGridSegmentCache *TQelDataCache::FindGridCache(const QString &AKey) const
{
    const auto it = FGridCacheList.find(AKey.toLower());
    return it == FGridCacheList.end() ? nullptr : it->second.get();
}

TQelGridSegmentCache &TQelDataCache::GridCacheEntry(const QString &AKey)
{
    auto &entry = FGridCacheList[AKey.toLower()];
    if (!entry)
        entry = std::make_unique<TQelGridSegmentCache>();
    return *entry;
}

namespace {

// The picture of a file; a file that gives none raises.
QImage LoadedBitmap(const QString &AFilename)
{
    QImage image = QelLoadPictureFile(AFilename);
    if (image.isNull())
        throw EQelError("Cannot load the picture " + AFilename);
    return image;
}

} // namespace

void TQelDataCache::LoadBitmap(QImage &ABitmap, const QString &AFilename)
{
    auto it = FGlobalBitmapCache.constFind(AFilename);
    if (it == FGlobalBitmapCache.constEnd())
        it = FGlobalBitmapCache.insert(AFilename, LoadedBitmap(AFilename));
    ABitmap = *it;
}

QImage QelCachedBitmap(const QString &AFilename)
{
    if (!DataCache)
        return LoadedBitmap(AFilename);
    QImage bitmap;
    DataCache->LoadBitmap(bitmap, AFilename);
    return bitmap;
}

QStringList TQelDataCache::AdminGroupPaths() const
{
    QStringList paths{QelAdminGroupPath};
    if (dataMain && dataMain->Ini()) {
        const QString own =
            dataMain->Ini()->ReadString("SYS", "AdminGroupPath", QString()).trimmed().toLower();
        if (!own.isEmpty() && own != paths.first())
            paths << own;
    }
    return paths;
}

// Every active group whose path is the path of an active group the user
// belongs to through an active membership, or lies above it by whole path
// segments, ordered by path, without duplicates. The test compares
// characters, so a "%" or "_" in a path is no pattern.
QString TQelDataCache::UserGroupSql() const
{
    TdataMain &dm = QelRequireDataMain();
    TQelDbCon *con = dm.DefaultCon();
    const bool qm = con && con->QelGen == qg303QM;
    const bool mysql = con && con->Kind() == TQelDbKind::dkMySql;
    const QString sch = qm ? "tessmar." : "";
    const QString path = qm ? "pfad" : "path";
    const QString on = qm ? "1" : "'1'";
    // g1 is g2 itself or lies above it by whole path segments: "user.admin"
    // is above "user.admin.dev" but not above "user.admin2".
    const QString prefix =
        mysql ? QString("(g2.%1 = g1.%1 or left(g2.%1, char_length(g1.%1) + 1) = "
                        "concat(g1.%1, '.'))")
                    .arg(path)
              : QString("(g2.%1 = g1.%1 or substr(g2.%1, 1, length(g1.%1) + 1) = g1.%1 || '.')")
                    .arg(path);
    return QString("select distinct g1.%1 from %2user_group g1 inner join %2user_group g2 on %3 "
                   "and g2.status = %4 inner join %2user_user2group t on t.user_group_id = "
                   "g2.user_group_id and t.status = %4 and t.user_user_id = :kid where "
                   "g1.status = %4 order by g1.%1")
        .arg(path, sch, prefix, on);
}

void TQelDataCache::RefreshUserGroups(const QString &AUserUserId)
{
    FUserGroups.clear();
    FRightIsAdmin = false;
    TdataMain &dm = QelRequireDataMain();
    QString sql;
    try {
        sql = dm.GetSqlTextFromDevtext("_system_usergroups_202", QString());
    } catch (const std::exception &) {
        sql.clear();
    }
    if (sql.trimmed().isEmpty())
        sql = UserGroupSql();
    TQelParamsPtr q = dm.QueryPrepare(dm.DefaultCon(), "usergroup", sql);
    if (!q)
        throw EQelError("The default connection is not available");
    q->ParamAsString("kid", AUserUserId);
    TQelDatasetPtr ds = dm.QueryOpen(dm.DefaultCon(), "usergroup");
    if (!ds || !ds->Active())
        return;
    const bool qm = dm.DefaultCon()->QelGen == qg303QM;
    const int col = ds->FieldByName(qm ? "pfad" : "path");
    const QStringList admin = AdminGroupPaths();
    for (int row = 0; row < ds->RecordCount(); ++row) {
        const QString p = ds->TextAt(row, col).toLower();
        FUserGroups << p;
        if (admin.contains(p))
            FRightIsAdmin = true;
    }
}

namespace {

// The services the data cache answers, registered from QelCreateCaches to
// QelFreeCaches: the data module's call after the login, the rights of the
// variables module, its lookup lists and the caption lists' refill after a
// language switch.
class TCacheServices : public IQelLanguageListener {
public:
    explicit TCacheServices(TQelDataCache &ACache)
        : FCache(ACache), FPage(QelPageServicesSlot, ACache), FRights(QelUserRightsSlot, ACache),
          FLookups(ACache)
    {
    }
    void LanguageChanged() override { FCache.RefreshAll(); }

private:
    TQelDataCache &FCache; // not owned
    TQelServiceRegistration<IQelPageServices> FPage;
    TQelServiceRegistration<IQelUserRights> FRights;
    TQelDataCacheLookups FLookups;
    TQelServiceRegistration<IQelLanguageListener> FLanguage{QelLanguageListenerSlot, *this};
};

std::unique_ptr<TCacheServices> GCacheServices;

} // namespace

void QelCreateCaches()
{
    if (DataCache)
        return;
    DataCache = new TQelDataCache();
    CommandCache = new TQelCommandCache();
    GCacheServices = std::make_unique<TCacheServices>(*DataCache);
}

void QelFreeCaches()
{
    GCacheServices.reset();
    delete CommandCache;
    CommandCache = nullptr;
    delete DataCache;
    DataCache = nullptr;
}
