// This file contains the filling of the main window's menu from the platform
// tables: the query (a developer text or the built-in statement of the
// schema generation), the grouping of its rows into categories and the
// categories' expanded states in the user settings file (section "Menu",
// one key per shown category caption, "1" expanded, "0" collapsed).
//
// Rows become categories and items in the query's order: a row whose
// translated category caption differs from the previous row's (the caption
// before the first row counts as empty) starts a new, expanded category; the
// row's item goes to the last category. So equal captions that follow each
// other form one category, separated ones two (sharing one saved state),
// and rows with an empty caption before any other row add nothing.
#pragma once

#include "uQelTypes.h"

#include <QString>
#include <functional>
#include <vector>

class TdataMain;
class TQelMenu;
class TQelMenuCategories;
class TStringIniFile;

// One row of the menu query.
struct TQelMenuRow {
    QString CatName; // column catname
    QString Name;    // column name
    QString Command; // column command
};

// The caption of a category or an item as shown (the translation of a key).
using TQelMenuTranslate = std::function<QString(const QString &AKey)>;

// The developer text that replaces the built-in statement: "_system_loadmenu"
// for qg301, "_system_loadmenu_202" for every later generation.
QString QelMenuDevtextName(TQelGeneration AGen);
// The built-in statement of the generation (parameter "kid": the right
// user's id); empty for qg303QM, which has none.
QString QelMenuBuiltinSql(TQelGeneration AGen);

// Appends the rows' categories and items to ACategories.
void QelFillMenu(TQelMenuCategories &ACategories, const std::vector<TQelMenuRow> &ARows,
                 const TQelMenuTranslate &ATranslate);

// Menu/<caption> := expanded state for every category (into AIni only).
void QelSaveMenuExpansion(const TQelMenuCategories &ACategories, TStringIniFile &AIni);
// Expanded := Menu/<caption> (default expanded) for every category.
void QelRestoreMenuExpansion(TQelMenuCategories &ACategories, const TStringIniFile &AIni);

// Reloads AMenu for the data module's right user: saves the expanded states
// and writes the user settings file, removes every category, runs the query
// (the "Select" confirmation applies) and fills and repaints the menu. A
// failing developer-text look-up counts as no text; errors of the menu query
// itself reach the caller. With qg303QM and no developer text the menu
// stays empty.
void QelLoadMenu(TQelMenu &AMenu, TdataMain &AData);
