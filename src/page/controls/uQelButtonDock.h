// This file contains TQelButtonDock, a panel that lays out its buttons,
// edits and check boxes in rows that wrap at its width.
//
// PlaceControls, design units (a dock 300 wide, three controls 100 wide):
//
//   x=8        x=112
//   +--------+ +--------+            row y=8
//   +--------+ +--------+
//   +--------+                       row y=43 (216 + 100 + 4 > 300 - 8)
//   +--------+                       height 43 + 35 = 78
//
// Only TQelButton, TQelEdit and TQelCheckBox children take part. A child
// whose tag property ("qelTag") is 1337 starts a new row unless it is the
// first of its row; the first control of a row never wraps. The dock owns
// its children's geometry (they are not scaled on their own).
#pragma once

#include "uQelControls.h"

#include <functional>

class TQelButtonDock : public TQelPanel {
public:
    static constexpr int CNewLineTag = 1337;

    explicit TQelButtonDock(QWidget *AParent);
    // A dock ("pushpanel") shown in AParent aligned to its top.
    static TQelButtonDock *Place(QWidget *AOwner, QWidget *AParent);

    // Lays out the controls and sets the dock's design height; raises
    // OnHeightChange when that changed.
    void PlaceControls();
    std::function<void(TQelButtonDock *)> OnHeightChange;

    // The dock's tag of a child (1337 starts a row).
    static void SetTag(QWidget *AChild, int ATag);
    static int Tag(const QWidget *AChild);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    double FOldWidth = -1; // design width at the last layout
    double FOldHeight = 8; // design height at the last layout (an empty dock)
    double FOldFactor = 1; // scale factor at the last layout
};
