// This file contains the filling of the menu (see uQelMenuLoader.h).
#include "uQelMenuLoader.h"

#include "dmMain.h"
#include "uQelMenu.h"
#include "uQelTranslation.h"
#include "uStringIniFile.h"

namespace {

// Saving and restoring share this section name; if they differed, the expanded states would be
// lost at each reload.
const QString KMenuSection = QStringLiteral("Menu");

} // namespace

QString QelMenuDevtextName(TQelGeneration AGen)
{
    return AGen == qg301 ? QStringLiteral("_system_loadmenu")
                         : QStringLiteral("_system_loadmenu_202");
}

QString QelMenuBuiltinSql(TQelGeneration AGen)
{
    switch (AGen) {
    case qg302:
    case qg303:
        // An item granted to group g1 also reaches the users of each active group whose path
        // starts with g1's path. The order by category first matters, because QelFillMenu groups
        // only neighbouring rows. ReadMenuRows looks the three columns up by name, so a replacing
        // developer text has to deliver catname, name and command too.
        return QStringLiteral(
            "select c.name  as catname, i.name, i.command  from menu_category c inner join "
            "menu_item i on c.menu_category_id = i.menu_category_id and i.status = 1 inner "
            "join menu_item2group g on g.menu_item_id = i.menu_item_id and g.status = 1 inner "
            "join user_group g1 on g1.user_group_id = g.user_group_id and g1.status = 1 inner "
            "join user_group g2 on g2.path like g1.path || '%' and g2.status = 1 inner join "
            "user_user2group t on t.user_group_id = g2.user_group_id and t.status = 1 and "
            "t.user_user_id = :kid      where c.status = 1     order by c.csort, i.csort ");
    case qg301:
        // Differs from the statement above in comparing status with the text '1' and in ordering
        // categories by a column named sort instead of csort.
        return QStringLiteral(
            "select c.name  as catname, i.name, i.command  from menu_category c inner join "
            "menu_item i on c.menu_category_id = i.menu_category_id and i.status = '1' inner "
            "join menu_item2group g on g.menu_item_id = i.menu_item_id and g.status = '1' "
            "inner join user_group g1 on g1.user_group_id = g.user_group_id and g1.status = "
            "'1' inner join user_group g2 on g2.path like g1.path || '%' and g2.status = '1' "
            "inner join user_user2group t on t.user_group_id = g2.user_group_id and t.status = "
            "'1' and t.user_user_id = :kid      where c.status = '1'     order by c.sort, "
            "i.sort ");
    case qg303QM:
        break;
    }
    return QString();
}

void QelFillMenu(TQelMenuCategories &ACategories, const std::vector<TQelMenuRow> &ARows,
                 const TQelMenuTranslate &ATranslate)
{
    QString previous; // the caption before the first row counts as empty
    TQelMenuCategory *last = nullptr;
    for (const TQelMenuRow &row : ARows) {
        QString caption = ATranslate(row.CatName);
        // Translated captions are compared, so two different keys with the same translation share
        // a category. Captions "", A, A, B, "" give three categories: the first row is dropped, A
        // gets two items, B one, and the last row opens a category with an empty caption.
        if (caption != previous) {
            last = ACategories.Add();
            last->Text = caption;
        }
        previous = caption;
        // Still null only while every row so far had an empty caption.
        if (!last)
            continue;
        TQelMenuItem *item = last->Items().Add();
        item->Text = ATranslate(row.Name);
        item->Command = row.Command;
    }
}

void QelSaveMenuExpansion(const TQelMenuCategories &ACategories, TStringIniFile &AIni)
{
    for (int i = 0; i < ACategories.Count(); ++i) {
        const TQelMenuCategory *cat = ACategories.Items(i);
        // The caption is the key, so when two categories share one, the state of the later is what
        // remains.
        AIni.WriteBool(KMenuSection, cat->Text, cat->Expanded());
    }
}

void QelRestoreMenuExpansion(TQelMenuCategories &ACategories, const TStringIniFile &AIni)
{
    for (int i = 0; i < ACategories.Count(); ++i) {
        TQelMenuCategory *cat = ACategories.Items(i);
        // New categories start expanded, so only those saved as collapsed change here, and each
        // change repaints the menu through SetExpanded.
        cat->SetExpanded(AIni.ReadBool(KMenuSection, cat->Text, true));
    }
}

namespace {

// The developer text of the generation; any error of the look-up counts as
// no text.
QString MenuDevtext(TdataMain &AData, TQelGeneration AGen)
{
    try {
        return AData.GetSqlTextFromDevtext(QelMenuDevtextName(AGen), QString());
    } catch (...) {
        return QString();
    }
}

std::vector<TQelMenuRow> ReadMenuRows(const TQelDataset &ADs)
{
    std::vector<TQelMenuRow> rows;
    // The columns are looked up once, ahead of the loop. The braces below fill TQelMenuRow by
    // position, so their order has to match its fields.
    int cat = ADs.FieldByName(QStringLiteral("catname"));
    int name = ADs.FieldByName(QStringLiteral("name"));
    int command = ADs.FieldByName(QStringLiteral("command"));
    for (int r = 0; r < ADs.RecordCount(); ++r)
        rows.push_back({ADs.TextAt(r, cat), ADs.TextAt(r, name), ADs.TextAt(r, command)});
    return rows;
}

// The shown text of a caption key ("$T(word)" becomes the word in the
// current language; other texts stay).
QString MenuTranslate(const QString &AKey)
{
    return QelTranslate(AKey);
}

} // namespace

void QelLoadMenu(TQelMenu &AMenu, TdataMain &AData)
{
    // The states live only in the category objects, so they are saved before Clear destroys them.
    // On the first load there are no categories yet and no state is written.
    if (TStringIniFile *userIni = AData.UserIni()) {
        QelSaveMenuExpansion(AMenu.Categories(), *userIni);
        userIni->UpdateFile();
    }
    AMenu.Categories().Clear();

    TQelDbCon *con = AData.DefaultCon();
    // Without a default connection the qg301 text name and statement are chosen.
    TQelGeneration gen = con ? con->QelGen : qg301;
    QString sql = MenuDevtext(AData, gen);
    if (sql.isEmpty())
        sql = QelMenuBuiltinSql(gen);
    // No statement at all: the old entries are already gone, and the repaint shows the empty menu.
    if (sql.isEmpty()) {
        AMenu.Repaint();
        return;
    }

    TQelParamsPtr params = AData.QueryPrepare(con, QStringLiteral("menu"), sql);
    // The parameter is set between QueryPrepare and QueryOpen, which refer to the same query by
    // the name "menu". It limits the rows to the groups of the right user.
    params->ParamAsString(QStringLiteral("kid"), AData.RightUserId);
    TQelDatasetPtr ds = AData.QueryOpen(con, QStringLiteral("menu"));
    if (ds && ds->Active())
        QelFillMenu(AMenu.Categories(), ReadMenuRows(*ds), MenuTranslate);

    // Runs after the filling, since it sets states on existing categories; a caption without a
    // saved key stays expanded.
    if (TStringIniFile *userIni = AData.UserIni())
        QelRestoreMenuExpansion(AMenu.Categories(), *userIni);
    AMenu.Repaint();
}
