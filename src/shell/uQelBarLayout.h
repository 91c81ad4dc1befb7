// This file contains the layout of the program's control bars (the "Log"
// page's bar, the main window's bottom bar): controls in a row, from the
// left, each at its design width after its design gap, with one flexible
// gap that takes what is left, so the controls after it stand at the right.
//
//   | 8 [control] gap [control] ... <flexible gap> [control] 8 |
//
// While the design widths fit, nothing moves but the flexible gap. Below
// that, the flexible gap shrinks to its minimum first; then every control
// that may shrink gives up width in proportion to what it can give, down
// to its minimum (a control's minimum is never below what shows its text
// whole). Only a bar narrower than all minimums is cut at the right.
#pragma once

#include <QVector>
#include <QWidget>

// One control of a bar, in pixels at the current scale.
struct TQelBarItem {
    int Width;     // design width
    int MinWidth;  // the width it may shrink to (Width: it does not shrink)
    int GapBefore; // design gap before it (the left margin for the first)
    bool FlexGap;  // the gap before it is the flexible one
};

// One control's place in a bar.
struct TQelBarPlace {
    int X;
    int Width;
    bool operator==(const TQelBarPlace &AOther) const
    {
        return X == AOther.X && Width == AOther.Width;
    }
};

// The places of AItems in a bar AWidth wide with ARightMargin after the last
// control; AMinFlexGap is the least the flexible gap keeps.
QVector<TQelBarPlace> QelBarLayout(const QVector<TQelBarItem> &AItems, int AWidth, int ARightMargin,
                                   int AMinFlexGap);

// A bar that places its controls by QelBarLayout at the scale of its panel
// (uQelScale.h): design x gaps, widths, y and heights times the factor. A
// control's minimum width is its design minimum, raised to its size hint
// for a control with a text.
class TQelBar : public QWidget {
    Q_OBJECT
public:
    explicit TQelBar(QWidget *AParent, int ARightMargin = 8, int AMinFlexGap = 8);

    // Adds AControl (a child of the bar) at design y AY with the design
    // width, height, gap before it and minimum width; AFlexGap marks the
    // flexible gap before it. AMinWidth < 0: it does not shrink.
    void Add(QWidget *AControl, int AGapBefore, int AY, int AWidth, int AHeight, int AMinWidth = -1,
             bool AFlexGap = false);
    // Places the controls for the current width and scale.
    void Arrange();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    bool event(QEvent *AEvent) override;

private:
    struct TControl {
        QWidget *Widget; // a child of the bar
        int Gap, Y, Width, Height, MinWidth;
        bool FlexGap;
    };
    QVector<TControl> FControls;
    int FRightMargin;
    int FMinFlexGap;
};
