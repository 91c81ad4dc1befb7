// This file contains the object model of the main window's menu: categories
// with their items, the rectangles the last layout gave them, the expanded
// states and the hit test of the mouse. It has no widget; TQelMenu (see
// uQelMenu.h) paints it and feeds it the mouse.
//
// Layout, in design units (the painter scales), for a surface of width W:
//
//     y    0 +--------------------------------+  category: x 2 .. W-2, 25 high
//            | Category A                     |  (FRect; FRectAll also covers
//       25 |   Item 1                         |   its items while expanded)
//       50 |   Item 2                         |  item: x 12 .. W-2, 25 high
//       75 | Category B (collapsed)           |
//      100 +--------------------------------+  PaintTop = 100
//
// The rightmost 30 units of the surface never hover, so a click there does
// nothing (room for the scroll bar).
#pragma once

#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TQelMenu;
class TQelMenuCategories;
class TQelMenuCategory;
class TQelMenuItems;
class TQelMenuItem;

// Copied from each object to the objects it creates, so every object
// reaches the menu; each object sets its own entry.
struct TQelMenuParents {
    TQelMenu *Menu = nullptr;                 // not owned; none for a model without widget
    TQelMenuCategories *Categories = nullptr; // not owned
    TQelMenuCategory *Category = nullptr;     // not owned
    TQelMenuItems *Items = nullptr;           // not owned
    TQelMenuItem *Item = nullptr;             // not owned
};

// The menu's click event: the item, its command and whether Ctrl was held.
using TQelMenuClick =
    std::function<void(TQelMenuItem *ASender, const QString &ACommand, bool AInNewTab)>;

// A category or an item: what the mouse can be over.
class TQelMenuObject {
public:
    virtual ~TQelMenuObject() = default;
    TQelMenuParents Parents;
    QString Text; // the caption as shown
    QRectF FRect; // set by the last layout
};

class TQelMenuItem : public TQelMenuObject {
public:
    explicit TQelMenuItem(const TQelMenuParents &AParents);
    QString Command; // as a rule a code item name with optional parameters
    // Raises the menu's click event, when one is set. The item may be gone
    // when it returns (the command reloaded the menu).
    void MenuItemClick(bool AInNewTab);
};

class TQelMenuItems {
public:
    explicit TQelMenuItems(const TQelMenuParents &AParents);
    TQelMenuParents Parents;
    TQelMenuItem *Add(); // appends an empty item; owned by the list
    int Count() const { return int(FItems.size()); }
    TQelMenuItem *Items(int AIndex) const { return FItems.at(AIndex).get(); }

private:
    std::vector<std::unique_ptr<TQelMenuItem>> FItems;
};

class TQelMenuCategory : public TQelMenuObject {
public:
    explicit TQelMenuCategory(const TQelMenuParents &AParents);
    TQelMenuItems &Items() { return *FItems; }
    const TQelMenuItems &Items() const { return *FItems; }
    bool Expanded() const { return FExpanded; }
    // Stores a changed state and repaints the menu.
    void SetExpanded(bool AValue);
    void ToggleExpanded() { SetExpanded(!FExpanded); }
    QRectF FRectAll; // the caption line and, while expanded, the items

private:
    std::unique_ptr<TQelMenuItems> FItems;
    bool FExpanded = true;
};

class TQelMenuCategories {
public:
    explicit TQelMenuCategories(TQelMenu *AMenu);
    TQelMenuParents Parents;
    TQelMenuCategory *Add(); // appends an expanded, empty category; owned
    int Count() const { return int(FItems.size()); }
    TQelMenuCategory *Items(int AIndex) const { return FItems.at(AIndex).get(); }
    // Removes every category (the menu forgets its hover object first).
    void Clear();

    // Gives every category and item its rectangle for a surface AWidth
    // wide; answers the height used (PaintTop at the end).
    double Layout(double AWidth);
    // What the point (design units) is over on a surface AWidth wide, using
    // the rectangles of the last layout; none in the rightmost 30 units.
    TQelMenuObject *HitTest(double AX, double AY, double AWidth) const;

    static constexpr double LineHeight = 25;
    static constexpr double DeadStrip = 30;

private:
    std::vector<std::unique_ptr<TQelMenuCategory>> FItems;
};
