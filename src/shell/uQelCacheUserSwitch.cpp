// This file contains the user switch's source on the data cache (see
// uQelCacheUserSwitch.h).
#include "uQelCacheUserSwitch.h"

#include "dmMain.h"
#include "uQelComboHelper.h"
#include "uQelDataCache.h"

#include <memory>

namespace {

// Answers the user switch from the global DataCache and dataMain. Both may still be null, so every
// method tests what it needs and otherwise does nothing or returns an empty list or false.
// LoadUsers picks one of two sources, and EntriesOf turns the chosen list into pairs of GUID and
// text in list order.
QVector<TQelUserEntry> EntriesOf(const TQelComboHelper &AHelper)
{
    QVector<TQelUserEntry> entries;
    for (int i = 0; i < AHelper.Count(); ++i)
        entries.push_back({AHelper.GetGuidFromIndex(i), AHelper.Get(i)});
    return entries;
}

} // namespace

QVector<TQelUserEntry> TQelCacheUserSwitch::LoadUsers(const QString &AFilter)
{
    if (!DataCache || !dataMain)
        return {};
    QString sql =
        dataMain->GetSqlTextFromDevtext(QStringLiteral("_user_lookup"), dataMain->Driver());
    // An empty developer text selects the special lists below instead of a query.
    if (!sql.isEmpty()) {
        TQelComboHelper helper(false);
        // The filter matches anywhere in the text: "mei" is passed as "%mei%".
        helper.FillFromQueryParam(sql, QStringLiteral("ckey"), QStringLiteral("cvalue"),
                                  QStringLiteral("%") + AFilter + QStringLiteral("%"));
        return EntriesOf(helper);
    }
    TQelDbCon *con = dataMain->DefaultCon();
    // Without a default connection qm is false and "system_user_all" is used.
    bool qm = con && con->QelGen == qg303QM;
    TQelComboHelper *list = DataCache->GetSpecial(qm ? QStringLiteral("system_user_lu")
                                                     : QStringLiteral("system_user_all"));
    return list ? EntriesOf(*list) : QVector<TQelUserEntry>();
}

void TQelCacheUserSwitch::RefreshUserGroups(const QString &AUserUserId)
{
    if (DataCache)
        DataCache->RefreshUserGroups(AUserUserId);
}

void TQelCacheUserSwitch::RefreshAll()
{
    if (DataCache)
        DataCache->RefreshAll();
}

bool TQelCacheUserSwitch::RightIsAdmin() const
{
    return DataCache && DataCache->RightIsAdmin();
}

bool TQelCacheUserSwitch::IsAdmin() const
{
    return DataCache && DataCache->IsAdmin;
}

void TQelCacheUserSwitch::SetIsAdmin(bool AValue)
{
    if (DataCache)
        DataCache->IsAdmin = AValue;
}
