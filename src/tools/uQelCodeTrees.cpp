// This file contains the code items and trees of the code editor (see
// uQelCodeTrees.h).
#include "uQelCodeTrees.h"

#include "dmMain.h"
#include "uQelDateConvert.h"
#include "uQelDateRules.h"
#include "uQelError.h"
#include "uQelSqlIdent.h"
#include "uQelTextRules.h"
#include "uQelTypes.h"
#include "udataHistSql.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <set>

namespace {

// Reads the command table into code items and shows them in two trees, the full hierarchy and the
// user's favourites, then adds, saves and reverts items through those trees. FNameList owns the
// items read and FMadeHere those made since; the tree items and FParentList merely point to them,
// so one code item can appear in several places and everything goes together in ClearTrees.
// LoadCode fills the lists first, builds the code tree from them and then the favourites, which
// look their items up by name. Saving checks names among the items held here before the row is
// written.
const QCollator &GermanCollator()
{
    // Made on the first call and then shared. The children, the loaded favourites and the
    // insertion in SetFavourite all use this one order, which keeps the favourites list sorted.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

template <class TVisit>
void WalkItems(QTreeWidgetItem *AItem, const TVisit &AVisit)
{
    // An item is visited before its children, and the children are counted only after the visit.
    AVisit(QelTreeViewItemCast(AItem));
    for (int i = 0; i < AItem->childCount(); ++i)
        WalkItems(AItem->child(i), AVisit);
}

template <class TVisit>
void WalkTree(TQelTreeView *ATree, const TVisit &AVisit)
{
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
        WalkItems(ATree->topLevelItem(i), AVisit);
}

TQelDbCon &CommandCon(TdataMain &ADm)
{
    TQelDbCon &con = ADm.RequireDefaultCon();
    // Table and column names are joined into the SQL text, where no parameter can stand for them,
    // so they are checked before any statement is built.
    QelCheckSqlIdentifier(con.CommandTable);
    QelCheckSqlIdentifier(con.CommandTableId);
    return con;
}

} // namespace

// Takes whatever form the driver delivers: a date with time as it is, a plain date as the start of
// its day, and text by trying ISO and then the regional format. Null, empty or unreadable values
// give an invalid QDateTime and no error.
QDateTime TQelCodeTrees::DateChgOf(const QVariant &AValue)
{
    if (AValue.isNull())
        return QDateTime();
    if (AValue.typeId() == QMetaType::QDateTime)
        return AValue.toDateTime();
    if (AValue.typeId() == QMetaType::QDate)
        return AValue.toDate().startOfDay();
    const QString text = AValue.toString().trimmed();
    if (text.isEmpty())
        return QDateTime();
    // The replacement works on a copy, so the regional attempt below still sees the text with its
    // space.
    QDateTime iso = QDateTime::fromString(QString(text).replace(u' ', u'T'), Qt::ISODateWithMs);
    if (iso.isValid())
        return iso;
    if (const std::optional<TDateTime> regional = TryStrToDateTime(text))
        return QelToQDateTime(*regional);
    return QDateTime();
}

TQelCodeTrees::TQelCodeTrees(TQelTreeView *ACodeTree, TQelTreeView *AFavTree)
    : FCodeTree(ACodeTree), FFavTree(AFavTree)
{
}

TQelCodeTrees::~TQelCodeTrees()
{
    // Empties the trees while the code items still exist, so that no tree item is left pointing to
    // a deleted one.
    ClearTrees();
}

// Returns false with AData null when there is no item or it carries no data. Data of another class
// is a programming error and raises instead of passing for a missing item.
bool TQelCodeTrees::GetData(TQelTreeViewItem *AItem, TCodeItemData *&AData)
{
    AData = nullptr;
    if (!AItem || !AItem->QelData())
        return false;
    AData = dynamic_cast<TCodeItemData *>(AItem->QelData());
    if (!AData)
        throw EQelError(QStringLiteral("Invalid class typecast"));
    return true;
}

void TQelCodeTrees::ClearTrees()
{
    // The tree items go first: they leave the item lists of living items.
    if (FFavTree)
        FFavTree->clear();
    if (FCodeTree)
        FCodeTree->clear();
    // Holds bare pointers to items that FNameList owns, so it is emptied before they are deleted.
    FParentList.clear();
    FNameList.clear();
    FMadeHere.clear();
}

void TQelCodeTrees::LoadCode()
{
    // Stays false if anything below raises, so a load broken off halfway does not count as done.
    // The old trees and items are gone by then.
    FCodeLoaded = false;
    FUserFav.clear();
    ClearTrees();
    TdataMain &dm = QelRequireDataMain();
    TQelDbCon &con = CommandCon(dm);
    dm.QueryPrepare(&con, "command", "select * from " + con.CommandTable + " ");
    TQelDatasetPtr ds = dm.QueryOpen(&con, "command");
    if (!ds || !ds->Active())
        throw EQelError(QStringLiteral("The command table could not be read"));
    const int idCol = ds->FieldByName(con.CommandTableId);
    const int nameCol = ds->FieldByName("name");
    const int codeCol = ds->FieldByName("code");
    const int parentCol = ds->FieldByName("parent");
    const int dateCol = ds->FieldByName("datechg");
    for (int row = 0; row < ds->RecordCount(); ++row) {
        auto item = std::make_unique<TCodeItemData>();
        item->Loaded(ds->TextAt(row, idCol), ds->TextAt(row, nameCol), ds->TextAt(row, codeCol),
                     ds->TextAt(row, parentCol), DateChgOf(ds->ValueAt(row, dateCol)));
        const QString key = QelLower(item->Name());
        // Names are keyed in lower case, so rows named "Abc" and "abc" collide and end the load.
        // FindByName depends on this uniqueness.
        if (FNameList.count(key))
            throw EQelError(QStringLiteral("Duplicate name in the command table: ") + item->Name());
        // The pointer is noted before the ownership moves on the next line; moving the unique_ptr
        // does not move the item. Root rows collect under the empty key.
        FParentList[QelLower(item->Parent())].push_back(item.get());
        FNameList.emplace(key, std::move(item));
    }
    // Starts only after all rows are read, because a child may come before its parent. A row whose
    // parent id does not exist is not reached from the root, but stays in FNameList and so still
    // takes part in the name check of SaveItem.
    BuildChildren(FCodeTree, nullptr, QString(), 0);
    LoadFavourites();
    FCodeLoaded = true;
}

// A row that is its own ancestor (its id among the ids above it) is not
// shown again below itself.
void TQelCodeTrees::BuildChildren(TQelTreeView *ATree, TQelTreeViewItem *AParent,
                                  const QString &AKey, int ADepth)
{
    // No entry means no children, which is how the recursion normally ends; the depth limit bounds
    // it on extremely deep chains.
    const auto found = FParentList.find(QelLower(AKey));
    if (found == FParentList.end() || ADepth > 1000)
        return;
    // Sorted as a copy, so FParentList keeps the order of the rows, and names that compare equal
    // stay in that order.
    std::vector<TCodeItemData *> children = found->second;
    const QCollator &collator = GermanCollator();
    std::stable_sort(children.begin(), children.end(), [&](TCodeItemData *A, TCodeItemData *B) {
        return collator.compare(A->Name(), B->Name()) < 0;
    });
    for (TCodeItemData *child : children) {
        // Example: A has parent B and B has parent A, and A is a favourite. B is shown below A;
        // below B the child A is found again while walking up and is left out, which ends the
        // recursion.
        bool cycle = QelSameText(child->ID(), AKey);
        for (TQelTreeViewItem *up = AParent; up && !cycle;
             up = static_cast<TQelTreeViewItem *>(up->parent()))
            cycle = up->QelData() == child;
        if (cycle)
            continue;
        TQelTreeViewItem *item = ShowItem(ATree, AParent, child);
        BuildChildren(ATree, item, child->ID(), ADepth + 1);
    }
}

// Links both sides: the tree item points to its data, and the data lists the tree item so that
// UpdateCaptions reaches it. Calling this again for the same data gives a further view of the same
// code item, not a copy.
TQelTreeViewItem *TQelCodeTrees::ShowItem(TQelTreeView *ATree, TQelTreeViewItem *AParent,
                                          TCodeItemData *AData)
{
    auto *item = new TQelTreeViewItem(ATree, AParent, AData->Caption());
    item->SetQelData(AData);
    AData->AddItem(item);
    return item;
}

void TQelCodeTrees::LoadFavourites()
{
    FUserFav.clear();
    FFavTree->clear();
    // Favourites are optional: a std::exception here leaves list and tree empty, and LoadCode
    // still completes with the commands.
    try {
        TdataMain &dm = QelRequireDataMain();
        TQelDbCon &con = dm.RequireDefaultCon();
        TQelParamsPtr q = dm.QueryPrepare(
            &con, "command", "select name from sys_userfav where user_user_id = :user_user_id");
        q->ParamAsString("user_user_id", dm.UserGuid());
        TQelDatasetPtr ds = dm.QueryOpen(&con, "command");
        QStringList names;
        // A missing or inactive dataset yields no names rather than an error.
        for (int row = 0; ds && ds->Active() && row < ds->RecordCount(); ++row)
            names << ds->TextAt(row, 0);
        // Drops repeated names, ignoring case; of "Abc" and "abc" the one read first stays.
        for (const QString &name : names)
            if (!IsFavourite(name))
                FUserFav << name;
        std::stable_sort(FUserFav.begin(), FUserFav.end(), [](const QString &A, const QString &B) {
            return GermanCollator().compare(A, B) < 0;
        });
        BuildFavTree();
    } catch (const std::exception &) {
        FUserFav.clear();
        FFavTree->clear();
    }
}

void TQelCodeTrees::BuildFavTree()
{
    FFavTree->clear();
    for (const QString &name : std::as_const(FUserFav)) {
        TCodeItemData *data = FindByName(name);
        // A favourite without a loaded row is not shown but stays in FUserFav. Items from NewItem
        // are not found either, as FindByName looks only in FNameList.
        if (!data)
            continue;
        TQelTreeViewItem *item = ShowItem(FFavTree, nullptr, data);
        // Begins at depth 1 because the favourite itself is the top level.
        BuildChildren(FFavTree, item, data->ID(), 1);
    }
}

bool TQelCodeTrees::IsFavourite(const QString &AName) const
{
    return std::any_of(FUserFav.begin(), FUserFav.end(),
                       [&](const QString &AFav) { return QelSameText(AFav, AName); });
}

void TQelCodeTrees::SetFavourite(const QString &AName, bool AOn)
{
    TdataMain &dm = QelRequireDataMain();
    if (AName.isEmpty() || dm.UserGuid().isEmpty())
        return;
    TQelDbCon &con = dm.RequireDefaultCon();
    TQelParamsPtr q = dm.QueryPrepare(
        &con, "Fav",
        AOn ? QStringLiteral("insert into sys_userfav (name, user_user_id) values (:name, "
                             ":user_user_id)")
            : QStringLiteral("delete from sys_userfav where name = :name and user_user_id = "
                             ":user_user_id"));
    q->ParamAsString("name", AName);
    q->ParamAsString("user_user_id", dm.UserGuid());
    // The table is changed before the list, so a raise here leaves list and tree as they were.
    dm.QueryExecute(&con, "Fav");
    if (AOn) {
        if (!IsFavourite(AName)) {
            // Finds the first favourite sorting after the new one: with Alpha and Gamma in the
            // list, Beta goes in before Gamma. If none sorts after it, the name goes to the end.
            const auto at = std::find_if(FUserFav.begin(), FUserFav.end(), [&](const QString &F) {
                return GermanCollator().compare(F, AName) > 0;
            });
            FUserFav.insert(at, AName);
        }
    } else {
        FUserFav.removeIf([&](const QString &AFav) { return QelSameText(AFav, AName); });
    }
    // Rebuilding deletes the tree items of the favourites tree, so pointers to them must not be
    // kept across this call.
    BuildFavTree();
}

// Makes an item that has no row yet. Loaded sets current and stored values alike, so the stored
// name and parent are cleared again, and mode 'I' marks the row as one to insert. The item is not
// changed yet, so SaveOrRevertAll passes it over until it is edited. The returned pointer is owned
// by FMadeHere and holds until ClearTrees.
TCodeItemData *TQelCodeTrees::NewItem(const QString &AName, const QString &AParent)
{
    auto data = std::make_unique<TCodeItemData>();
    data->Loaded(NewGuidString(), AName, QString(), AParent, QDateTime());
    data->FNameOld.clear();
    data->FParentOld.clear();
    data->SetInserted(u'I');
    FMadeHere.push_back(std::move(data));
    return FMadeHere.back().get();
}

TQelTreeViewItem *TQelCodeTrees::AddRoot()
{
    // Adding twice gives two items of the same name; SaveItem refuses them until one is renamed.
    TQelTreeViewItem *item = ShowItem(FCodeTree, nullptr, NewItem("Neue Routine", QString()));
    FCodeTree->SetQelSelected(item);
    return item;
}

TQelTreeViewItem *TQelCodeTrees::AddSub(TQelTreeView *ATree)
{
    TQelTreeViewItem *selected = ATree->QelSelected();
    if (!selected)
        return nullptr;
    selected->SetIsExpanded(true);
    TCodeItemData *parent = nullptr;
    if (!GetData(selected, parent))
        return nullptr;
    // Below "Calc" the new item is called "Calc_" and takes the parent's id as its parent.
    TCodeItemData *data = NewItem(QelTrim(parent->Name()) + u'_', parent->ID());
    TQelTreeViewItem *item = ShowItem(ATree, selected, data);
    // An item added among the favourites also appears below the first code tree item that shows
    // the same parent. Both tree items share one code item, so an edit renews both captions.
    if (ATree == FFavTree) {
        const std::vector<TQelTreeViewItem *> shown = parent->ItemList();
        for (TQelTreeViewItem *codeItem : shown)
            if (codeItem->Owner() == FCodeTree) {
                ShowItem(FCodeTree, codeItem, data);
                break;
            }
    }
    ATree->SetQelSelected(item);
    return item;
}

// Adds an item whose id and content the caller supplies; AId replaces the id made in NewItem. It
// is marked changed before it is shown, so its caption starts with the star and SaveOrRevertAll
// writes it as a new row.
TQelTreeViewItem *TQelCodeTrees::AddMade(TQelTreeViewItem *AParent, const QString &AId,
                                         const QString &AName, const QString &ACode,
                                         const QString &AParentId)
{
    TCodeItemData *data = NewItem(AName, AParentId);
    data->SetID(AId);
    data->SetCode(ACode);
    data->SetChanged(true);
    return ShowItem(FCodeTree, AParent, data);
}

bool TQelCodeTrees::SaveItem(TCodeItemData &AItem)
{
    // Compares with every item held, shown or not, ignoring case. The raise comes before Save, so
    // nothing is written and the edits stay.
    for (const TCodeItemData *other : AllItems())
        if (other != &AItem && QelSameText(other->Name(), AItem.Name()))
            throw EQelError(QStringLiteral("Name already used by another code item: ") +
                            AItem.Name());
    return AItem.Save();
}

void TQelCodeTrees::RevertItem(TCodeItemData &AItem)
{
    // An item still in mode 'I' has no row to read and goes straight to Revert.
    if (AItem.Inserted() == u'U') {
        TdataMain &dm = QelRequireDataMain();
        TQelDbCon &con = CommandCon(dm);
        TQelParamsPtr q = dm.QueryPrepare(&con, "command",
                                          "select * from " + con.CommandTable + " where " +
                                              con.CommandTableId + " = :k_id");
        q->ParamAsString("k_id", AItem.ID());
        TQelDatasetPtr ds = dm.QueryOpen(&con, "command");
        // The fresh row must become the stored values before Revert copies them into the current
        // ones; this also clears the conflict and takes the row's new change date. If the row is
        // gone, Revert uses the stored values known so far.
        if (ds && ds->Active() && ds->RecordCount() == 1)
            AItem.StoredRowRead(ds->TextAt(0, ds->FieldByName("name")),
                                ds->TextAt(0, ds->FieldByName("code")),
                                ds->TextAt(0, ds->FieldByName("parent")),
                                DateChgOf(ds->ValueAt(0, ds->FieldByName("datechg"))));
    }
    AItem.Revert();
}

void TQelCodeTrees::SaveOrRevertAll(bool ASave, QString &ASaveFailures, QStringList &AErrors)
{
    auto visit = [&](TQelTreeViewItem *AItem) {
        TCodeItemData *data = nullptr;
        // An item shown several times is handled once when it succeeds: after a save or revert it
        // is no longer changed, and later visits pass it over.
        if (!GetData(AItem, data) || !data->Changed())
            return;
        if (!ASave) {
            RevertItem(*data);
            return;
        }
        try {
            // A refused write only adds the name to the list and the walk goes on. An EQelError is
            // collected in AErrors in the same way, so one failing item does not keep the others
            // from being saved. Errors while reverting are not caught here.
            if (!SaveItem(*data))
                ASaveFailures += data->Name() + QLatin1String("\r\n");
        } catch (const EQelError &E) {
            AErrors << E.Message();
        }
    };
    WalkTree(FCodeTree, visit);
    // Also reaches items shown only among the favourites, such as a row whose parent id does not
    // exist in the table.
    WalkTree(FFavTree, visit);
}

TQelTreeViewItem *TQelCodeTrees::FindCommand(const QString &AName) const
{
    TQelTreeViewItem *found = nullptr;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *ATreeItem) {
        TQelTreeViewItem *item = QelTreeViewItemCast(ATreeItem);
        TCodeItemData *data = nullptr;
        if (GetData(item, data) && data->Name() == AName) {
            // A later match overwrites an earlier one, so among equal names the last in tree order
            // is returned. Case matters here, unlike in FindByName.
            found = item; // the walk goes on beside it, not below it
            return;
        }
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < FCodeTree->topLevelItemCount(); ++i)
        walk(FCodeTree->topLevelItem(i));
    return found;
}

// Gathers the loaded items and then those made since, whether shown or not. The pointers are not
// owned by the caller and hold until ClearTrees.
std::vector<TCodeItemData *> TQelCodeTrees::AllItems() const
{
    std::vector<TCodeItemData *> items;
    for (const auto &entry : FNameList)
        items.push_back(entry.second.get());
    for (const auto &item : FMadeHere)
        items.push_back(item.get());
    return items;
}

TCodeItemData *TQelCodeTrees::FindByName(const QString &AName) const
{
    const auto found = FNameList.find(QelLower(AName));
    return found == FNameList.end() ? nullptr : found->second.get();
}

std::vector<TQelCodeHistoryRow> TQelCodeTrees::LoadHistory(const QString &AId) const
{
    std::vector<TQelCodeHistoryRow> rows;
    if (AId.isEmpty())
        return rows;
    TdataMain &dm = QelRequireDataMain();
    TQelDbCon &con = dm.RequireDefaultCon();
    const QString sql =
        TDataHistSql::GetSqlCommandHistStatement("default", dm.Driver(), con.QelGen);
    TQelParamsPtr q = dm.QueryPrepare(&con, "command", sql);
    q->ParamAsString("k_id", AId);
    TQelDatasetPtr ds = dm.QueryOpen(&con, "command");
    // Without a usable dataset the history is empty; only a raise from the calls above tells of an
    // error.
    if (!ds || !ds->Active())
        return rows;
    // Columns are looked up by name, so their order in the history statement does not matter.
    const int date = ds->FieldByName("qel_datechg"), user = ds->FieldByName("qel_shortname");
    const int parent = ds->FieldByName("parent"), name = ds->FieldByName("name");
    const int code = ds->FieldByName("code");
    for (int row = 0; row < ds->RecordCount(); ++row)
        rows.push_back({ds->TextAt(row, date), ds->TextAt(row, user), ds->TextAt(row, parent),
                        ds->TextAt(row, name), ds->TextAt(row, code)});
    return rows;
}

QString TQelCodeTrees::LastChangesSql()
{
    TQelDbCon &con = CommandCon(QelRequireDataMain());
    const QString driver = con.DriverName.toLower();
    // The database itself formats the date as day.month.year with the time, so each driver needs
    // its own function; to_char serves every driver not named below.
    QString date = QStringLiteral("to_char(c.datechg, 'dd.mm.yyyy hh24:mi:ss')");
    if (driver == u"sqlite")
        date = QStringLiteral("strftime('%d.%m.%Y %H:%M:%S', c.datechg)");
    else if (driver == u"mysql" || driver == u"mariadb")
        date = QStringLiteral("date_format(c.datechg, '%d.%m.%Y %H:%i:%s')");
    const QString user = con.QelGen == qg301 ? QStringLiteral("userchg") : QStringLiteral("usrchg");
    // Sorts by c.datechg, the column itself; sorting by the formatted text would order by day of
    // the month first. The outer join keeps changes whose user has no row, with no login.
    return QStringLiteral("select name, ") + date + QStringLiteral(" as datechg  , u.login from ") +
           con.CommandTable +
           QStringLiteral(" c  left outer join user_user u   on u.user_user_id = c.") + user +
           QStringLiteral("  order by c.datechg desc limit 1000");
}

std::vector<TQelLastChangeRow> TQelCodeTrees::LoadLastChanges() const
{
    TdataMain &dm = QelRequireDataMain();
    TQelDbCon &con = dm.RequireDefaultCon();
    dm.QueryPrepare(&con, "command", LastChangesSql());
    TQelDatasetPtr ds = dm.QueryOpen(&con, "command");
    std::vector<TQelLastChangeRow> rows;
    // Read by position, so the select list in LastChangesSql must stay in the order name, date,
    // login.
    for (int row = 0; ds && ds->Active() && row < ds->RecordCount(); ++row)
        rows.push_back({ds->TextAt(row, 0), ds->TextAt(row, 1), ds->TextAt(row, 2)});
    return rows;
}

QString TQelCodeTrees::RefusedMessage(const QString &AName)
{
    return QStringLiteral("Kommando ") + AName +
           QStringLiteral(
               " konnte nicht gespeichert werden, da es zwischenteitlich geändert wurde.");
}

QString TQelCodeTrees::RefusedAllMessage(const QString &AFailures)
{
    // AFailures is appended as it is; SaveOrRevertAll builds it with CR LF after each name, which
    // puts one name on each line.
    return QStringLiteral("Die folgenden Kommandos konnte nicht gespeichert werden, \r\n"
                          "da sie zwischenteitlich geändert wurden:\r\n\r\n") +
           AFailures;
}
