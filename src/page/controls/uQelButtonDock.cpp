// This file contains the button dock (see uQelButtonDock.h).
#include "uQelButtonDock.h"

#include "uQelEdit.h"
#include "uQelPageEvents.h"
#include "uQelScale.h"

#include <QResizeEvent>
#include <cmath>

// Flows buttons, edits and check boxes from left to right, wraps them into rows 35 design units
// apart and fits the panel's design height to the rows. A resize that changes the design width or
// the scale factor starts the placing. A changed height then reaches the aligned parent through
// the design height, and the owner through OnHeightChange.
TQelButtonDock::TQelButtonDock(QWidget *AParent) : TQelPanel(AParent)
{
    QelSetDesignHeight(this, 8);
}

TQelButtonDock *TQelButtonDock::Place(QWidget *AOwner, QWidget *AParent)
{
    auto *dock = new TQelButtonDock(AOwner);
    QelPlaceAligned(AParent, dock, TQelAlign::Top);
    return dock;
}

void TQelButtonDock::SetTag(QWidget *AChild, int ATag)
{
    AChild->setProperty("qelTag", ATag);
}

int TQelButtonDock::Tag(const QWidget *AChild)
{
    return AChild->property("qelTag").toInt();
}

namespace {

bool TakesPart(QObject *AChild)
{
    return dynamic_cast<TQelButton *>(AChild) || dynamic_cast<TQelEdit *>(AChild) ||
           dynamic_cast<TQelCheckBox *>(AChild);
}

} // namespace

void TQelButtonDock::PlaceControls()
{
    const double f = QelScaleOf(this);
    const double width = QelDesignWidth(this);
    double x = 8, y = 8;
    for (QObject *o : children()) {
        if (!TakesPart(o))
            continue;
        auto *child = static_cast<QWidget *>(o);
        QelScaleKeepGeometry(child);
        const double w = QelDesignWidth(child);
        const double h = QelDesignHeight(child);
        if (Tag(child) == CNewLineTag && x > 8) {
            y += 35;
            x = 8;
        }
        // In a dock 200 wide with controls of 90, the second would need 102 + 90 + 4 = 196, above
        // 192, and wraps. Testing x > 8 keeps an overwide control from leaving an empty row before
        // it.
        if (x > 8 && x + w + 4 > width - 8) {
            y += 35;
            x = 8;
        }
        child->setGeometry(int(std::lround(x * f)), int(std::lround(y * f)),
                           int(std::lround(w * f)), int(std::lround(h * f)));
        x += w + 4;
    }
    const double height = x > 8 ? y + 35 : y;
    if (height != FOldHeight) {
        FOldHeight = height;
        QelSetDesignHeight(this, height);
        if (OnHeightChange)
            OnHeightChange(this);
    }
}

void TQelButtonDock::resizeEvent(QResizeEvent *AEvent)
{
    TQelPanel::resizeEvent(AEvent);
    QelPageEventEntry([&] {
        // A new scale places the controls anew too (the design width stays).
        const double f = QelScaleOf(this);
        const double w = width() / f;
        // Setting the height in PlaceControls resizes the dock again; as width and factor are then
        // unchanged, the placing does not repeat.
        if (std::abs(w - FOldWidth) > 0.01 || f != FOldFactor) {
            FOldWidth = w;
            FOldFactor = f;
            PlaceControls();
        }
    });
}
