// This file contains the menu's object model (see uQelMenuModel.h).
#include "uQelMenuModel.h"

#include "uQelMenu.h"

TQelMenuItem::TQelMenuItem(const TQelMenuParents &AParents)
{
    Parents = AParents;
    Parents.Item = this;
}

void TQelMenuItem::MenuItemClick(bool AInNewTab)
{
    if (!Parents.Menu || !Parents.Menu->OnMenuClick)
        return;
    // The command runs with copies: it may reload the menu (a change of
    // language), which frees this item while the handler still works.
    const QString command = Command;
    const TQelMenuClick handler = Parents.Menu->OnMenuClick;
    handler(this, command, AInNewTab);
}

TQelMenuItems::TQelMenuItems(const TQelMenuParents &AParents) : Parents(AParents)
{
    Parents.Items = this;
}

TQelMenuItem *TQelMenuItems::Add()
{
    FItems.push_back(std::make_unique<TQelMenuItem>(Parents));
    return FItems.back().get();
}

TQelMenuCategory::TQelMenuCategory(const TQelMenuParents &AParents)
{
    Parents = AParents;
    Parents.Category = this;
    FItems = std::make_unique<TQelMenuItems>(Parents);
}

void TQelMenuCategory::SetExpanded(bool AValue)
{
    if (FExpanded == AValue)
        return;
    FExpanded = AValue;
    if (Parents.Menu)
        Parents.Menu->Repaint();
}

TQelMenuCategories::TQelMenuCategories(TQelMenu *AMenu)
{
    Parents.Menu = AMenu;
    Parents.Categories = this;
}

TQelMenuCategory *TQelMenuCategories::Add()
{
    FItems.push_back(std::make_unique<TQelMenuCategory>(Parents));
    return FItems.back().get();
}

void TQelMenuCategories::Clear()
{
    if (Parents.Menu)
        Parents.Menu->ClearHover();
    FItems.clear();
}

double TQelMenuCategories::Layout(double AWidth)
{
    double top = 0;
    for (const auto &cat : FItems) {
        cat->FRect = QRectF(QPointF(2, top), QPointF(AWidth - 2, top + LineHeight));
        cat->FRectAll = cat->FRect;
        top += LineHeight;
        if (!cat->Expanded())
            continue;
        TQelMenuItems &items = cat->Items();
        for (int i = 0; i < items.Count(); ++i) {
            items.Items(i)->FRect = QRectF(QPointF(12, top), QPointF(AWidth - 2, top + LineHeight));
            top += LineHeight;
        }
        cat->FRectAll.setBottom(top);
    }
    return top;
}

namespace {

// QRectF::contains counts the right and bottom edges in; the platform's
// rectangles do not, so a point on the border of two lines belongs to the
// lower one only.
bool Inside(const QRectF &ARect, double AX, double AY)
{
    return AX >= ARect.left() && AX < ARect.right() && AY >= ARect.top() && AY < ARect.bottom();
}

} // namespace

TQelMenuObject *TQelMenuCategories::HitTest(double AX, double AY, double AWidth) const
{
    if (AX >= AWidth - DeadStrip)
        return nullptr;
    for (const auto &cat : FItems) {
        if (!Inside(cat->FRectAll, AX, AY))
            continue;
        if (!cat->Expanded() || Inside(cat->FRect, AX, AY))
            return cat.get();
        const TQelMenuItems &items = cat->Items();
        for (int i = 0; i < items.Count(); ++i)
            if (Inside(items.Items(i)->FRect, AX, AY))
                return items.Items(i);
    }
    return nullptr;
}
