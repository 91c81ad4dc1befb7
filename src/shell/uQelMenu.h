// This file contains TQelMenu, the owner-drawn menu of the main window's
// menu panel: a vertical scroll box around a drawing surface that paints the
// categories and items of its model (uQelMenuModel.h), tracks the item under
// the mouse and raises OnMenuClick when an item is clicked (Ctrl: in a new
// tab). A click on a category opens or closes it.
//
// The surface paints in design units; the scale of the main window (see
// uQelScale.h) is applied to the painter and taken out of mouse positions.
#pragma once

#include "uQelMenuModel.h"

#include <QColor>
#include <QScrollArea>

class TQelMenuDesk;

class TQelMenu : public QScrollArea {
    Q_OBJECT
    // The text colours of the items; a style sheet sets them with
    // "TQelMenu { qproperty-hoverColor: ...; qproperty-normalColor: ...; }"
    // to match its background.
    Q_PROPERTY(QColor hoverColor READ HoverColor WRITE SetHoverColor)
    Q_PROPERTY(QColor normalColor READ NormalColor WRITE SetNormalColor)
public:
    explicit TQelMenu(QWidget *AParent = nullptr);
    ~TQelMenu() override;

    // A menu in AParent, filling it with margins of 8 on every side.
    static TQelMenu *Place(QWidget *AParent);

    TQelMenuCategories &Categories() { return *FCategories; }
    // The category or item under the mouse; none.
    TQelMenuObject *HoverObject() const { return FHoverObject; }
    TQelMenuClick OnMenuClick;
    // The height the last layout used, in design units.
    double PaintTop() const { return FPaintTop; }
    // Lays the model out again and repaints the surface.
    void Repaint();

    // Mouse handling of the surface in design units (the surface's events
    // call these; so do tests).
    void MenuMouseMove(double AX, double AY);
    void MenuMouseUp(bool ACtrl);
    // Clears the hover object (the mouse left the surface).
    void ClearHover();

    QColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(const QColor &AColor);
    QColor NormalColor() const { return FNormalColor; }
    void SetNormalColor(const QColor &AColor);

    // The drawing surface; owned by the scroll box.
    QWidget *PanelDesk() const;
    // The surface's width in design units.
    double DeskWidth() const;

protected:
    void mouseMoveEvent(QMouseEvent *AEvent) override;

private:
    friend class TQelMenuDesk;
    void GridPaint(class QPainter &APainter);
    void Relayout();
    double MenuScale() const;

    std::unique_ptr<TQelMenuCategories> FCategories;
    TQelMenuDesk *FPanelDesk = nullptr;     // owned by the scroll box
    TQelMenuObject *FHoverObject = nullptr; // not owned; in FCategories
    double FPaintTop = 0;
    QColor FHoverColor{0xDD, 0xDD, 0xFF};  // 0xFFDDDDFF
    QColor FNormalColor{0x77, 0x77, 0x77}; // 0xFF777777
};
