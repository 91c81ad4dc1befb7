// This file contains the splitter panels (see uQelSplitter.h).
#include "uQelSplitter.h"

TQelSplitter::TQelSplitter(QWidget *AOwner, bool AVertical)
    : TQelPanel(AOwner), FVertical(AVertical)
{
    // Part 1 and the bar each take an edge, top when vertical and otherwise left; part 2 is placed
    // last and fills what remains.
    FPanel01 = TQelPanel::Place(this, AVertical ? TQelAlign::Top : TQelAlign::Left);
    FSplit = new TQelSplitterBar(this, AVertical);
    if (AVertical) {
        QelSetDesignHeight(FSplit, 5);
        QelPlaceAligned(this, FSplit, TQelAlign::Top);
    } else {
        QelSetDesignWidth(FSplit, 5);
        QelPlaceAligned(this, FSplit, TQelAlign::Left, QMarginsF(1, 1, 1, 1));
    }
    FPanel02 = TQelPanel::Place(this, TQelAlign::Client);
    // Each dock is placed before the inner panel of its part, which then fills the space beside
    // it.
    FDock1 = TQelButtonDock::Place(FPanel01, FPanel01);
    FDock2 = TQelButtonDock::Place(FPanel02, FPanel02);
    FPanel1 = TQelPanel::Place(FPanel01, TQelAlign::Client);
    FPanel2 = TQelPanel::Place(FPanel02, TQelAlign::Client);
}

void TQelSplitter::SetPanel1Size(int AValue)
{
    FPanel1Size = AValue;
    QelSetDesignSize(FPanel01, FVertical ? Qt::Vertical : Qt::Horizontal, AValue);
}

void TQelSplitter::RefreshDocks()
{
    FDock1->PlaceControls();
    FDock2->PlaceControls();
}

void TQelSplitter::ResizePage()
{
    QelActivateLayouts(this);
    // Kept in a local because SetPanel1Size overwrites FPanel1Size. A size of 200 goes to 201 and
    // back to 200; the activation in between makes the layouts really take the middle size.
    const int size = FPanel1Size;
    SetPanel1Size(size + 1);
    QelActivateLayouts(this);
    SetPanel1Size(size);
    QelActivateLayouts(this);
}

TQelSingleSplitter::TQelSingleSplitter(QWidget *AOwner) : TQelPanel(AOwner)
{
    // Built like one part of TQelSplitter: outer panel, dock, then the filling inner panel.
    FPanel01 = TQelPanel::Place(this, TQelAlign::Client);
    FDock1 = TQelButtonDock::Place(FPanel01, FPanel01);
    FPanel1 = TQelPanel::Place(FPanel01, TQelAlign::Client);
}

void TQelSingleSplitter::RefreshDocks()
{
    FDock1->PlaceControls();
}
