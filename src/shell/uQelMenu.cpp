// This file contains the owner-drawn menu (see uQelMenu.h).
#include "uQelMenu.h"

#include <QMouseEvent>
#include <QPainter>

#include "uQelScale.h"

#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// The drawing surface: paints through its menu and hands it the mouse.
class TQelMenuDesk : public QWidget {
public:
    TQelMenuDesk(TQelMenu *AMenu, QWidget *AParent) : QWidget(AParent), FMenu(AMenu)
    {
        setObjectName(QStringLiteral("MenuDesk"));
        // Without tracking, Qt delivers moves only while a button is held, and nothing would light
        // up on plain hovering.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        try {
            QPainter painter(this);
            FMenu->GridPaint(painter);
        } catch (...) {
            // Painting never lets an error into the event loop.
        }
    }
    void mouseMoveEvent(QMouseEvent *AEvent) override
    {
        // Event positions are in widget pixels while the model's rectangles are in design units:
        // at scale 2, a pointer at x = 100 is tested at 50.
        double s = FMenu->MenuScale();
        FMenu->MenuMouseMove(AEvent->position().x() / s, AEvent->position().y() / s);
    }
    void mouseReleaseEvent(QMouseEvent *AEvent) override
    {
        // The position of the release decides, as the hover shows it.
        double s = FMenu->MenuScale();
        // MenuMouseUp takes no position and acts on the hover object, so the hit test has to run
        // first.
        FMenu->MenuMouseMove(AEvent->position().x() / s, AEvent->position().y() / s);
        FMenu->MenuMouseUp(AEvent->modifiers().testFlag(Qt::ControlModifier));
    }
    void leaveEvent(QEvent *) override { FMenu->ClearHover(); }

private:
    TQelMenu *FMenu; // not owned; the desk's scroll box
};

TQelMenu::TQelMenu(QWidget *AParent)
    : QScrollArea(AParent), FCategories(std::make_unique<TQelMenuCategories>(this))
{
    setObjectName(QStringLiteral("Menu"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The desk's width follows the viewport, while the minimum height set by Relayout makes a long
    // menu scroll.
    setWidgetResizable(true);
    setMouseTracking(true);
    FPanelDesk = new TQelMenuDesk(this, this);
    setWidget(FPanelDesk);
    // Comes last because Relayout reads the desk's width and sets its height.
    Relayout();
}

TQelMenu::~TQelMenu()
{
    FHoverObject = nullptr;
}

TQelMenu *TQelMenu::Place(QWidget *AParent)
{
    auto *menu = new TQelMenu(AParent);
    auto *layout = qobject_cast<QBoxLayout *>(AParent->layout());
    if (!layout) {
        // A widget holds one layout at a time, so one that is not a box layout is removed before
        // the new one is installed.
        delete AParent->layout();
        layout = new QVBoxLayout(AParent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    menu->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(menu);
    return menu;
}

QWidget *TQelMenu::PanelDesk() const
{
    return FPanelDesk;
}

double TQelMenu::MenuScale() const
{
    double s = QelScaleOf(this);
    // Callers divide by this value, so a scale of zero or less becomes 1.
    return s > 0 ? s : 1.0;
}

double TQelMenu::DeskWidth() const
{
    return FPanelDesk->width() / MenuScale();
}

void TQelMenu::Relayout()
{
    FPaintTop = FCategories->Layout(DeskWidth());
    // The surface is at least 100 units high; a longer menu scrolls.
    int height = int(std::ceil(std::max(FPaintTop, 100.0) * MenuScale()));
    // GridPaint comes through here at every paint, so the height is only touched when it changed.
    // Five lines take 125 units; at scale 1.5 that is 187.5, rounded up to 188 pixels so the last
    // line is not cut. Two lines take 50 units and get the minimum of 100, thus 150 pixels.
    if (FPanelDesk->minimumHeight() != height)
        FPanelDesk->setMinimumHeight(height);
}

void TQelMenu::Repaint()
{
    // Laying out at once, not just at the next paint, gives HitTest and PaintTop current values in
    // the meantime.
    Relayout();
    FPanelDesk->update();
}

void TQelMenu::GridPaint(QPainter &APainter)
{
    // The desk may have been resized since the last layout, and the rectangles depend on its
    // width.
    Relayout();
    // The painter scales: the texts are drawn in the design font, so the
    // scale reaches them once.
    QelScalePainter(APainter, this);
    QFont normal = FPanelDesk->font();
    // Takes the scale out of the font, as the painter puts it back: 18 points at scale 1.5 become
    // 12 here and are drawn as 18. A font sized in pixels reports no positive point size and is
    // left as it is.
    if (normal.pointSizeF() > 0)
        normal.setPointSizeF(normal.pointSizeF() / MenuScale());
    QFont bold = normal;
    bold.setBold(true);
    auto drawText = [this, &APainter](const TQelMenuObject *AObject, bool AHover) {
        APainter.setPen(AHover ? FHoverColor : FNormalColor);
        APainter.drawText(AObject->FRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          AObject->Text);
    };
    for (int c = 0; c < FCategories->Count(); ++c) {
        TQelMenuCategory *cat = FCategories->Items(c);
        APainter.setFont(bold);
        drawText(cat, cat == FHoverObject);
        APainter.setFont(normal);
        // Layout skips the items of a collapsed category, so their rectangles may be left over
        // from an earlier layout and must not be drawn.
        if (!cat->Expanded())
            continue;
        for (int i = 0; i < cat->Items().Count(); ++i) {
            TQelMenuItem *item = cat->Items().Items(i);
            drawText(item, item == FHoverObject);
        }
    }
}

void TQelMenu::SetHoverColor(const QColor &AColor)
{
    FHoverColor = AColor;
    FPanelDesk->update();
}

void TQelMenu::SetNormalColor(const QColor &AColor)
{
    FNormalColor = AColor;
    FPanelDesk->update();
}

void TQelMenu::MenuMouseMove(double AX, double AY)
{
    TQelMenuObject *previous = FHoverObject;
    FHoverObject = FCategories->HitTest(AX, AY, DeskWidth());
    // Moves within one line cause no repaint.
    if (FHoverObject != previous)
        FPanelDesk->update();
}

void TQelMenu::ClearHover()
{
    if (!FHoverObject)
        return;
    FHoverObject = nullptr;
    FPanelDesk->update();
}

void TQelMenu::MenuMouseUp(bool ACtrl)
{
    // A click may reload the menu and free this object, so nothing below may use it once the
    // handler has run.
    TQelMenuObject *hover = FHoverObject;
    if (!hover)
        return;
    try {
        if (auto *cat = dynamic_cast<TQelMenuCategory *>(hover))
            cat->ToggleExpanded();
        else if (auto *item = dynamic_cast<TQelMenuItem *>(hover))
            item->MenuItemClick(ACtrl);
    } catch (...) {
        // The click handler reports its own errors; none leaves the event.
    }
}

void TQelMenu::mouseMoveEvent(QMouseEvent *AEvent)
{
    // Moves over the desk go to its own handler, so one that arrives here is beside it and no line
    // may stay lit.
    ClearHover();
    QScrollArea::mouseMoveEvent(AEvent);
}
