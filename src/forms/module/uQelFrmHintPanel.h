// This file contains the hint panel of the page layouts: a yellow box with
// the hint of the control under the mouse (dock buttons, grid cells, free
// controls), because the page switches the toolkit's own tool tips off.
//
// Placement (QelHintPanelRect), in the coordinates of the parent panel:
//
//   control (or hovered cell)
//   +-----------+
//   |           |
//   +--------+--+   the box's top left lies 5 left of and 5 above the
//            | hint |   control's bottom right corner; box = text + 4
//            +------+
//
//   beyond the right edge: left := left - w + 10 - box width (at least 0),
//   w the control's (cell's) width; beyond the bottom edge: top := top -
//   control height + 10 - box height (at least 0; a grid's whole height).
//
// The panel is the event filter of the free controls: it drops their tool
// tips and reports the mouse entering and leaving them.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QFontMetrics;

// The hint box for a control whose bottom right corner lies at ACorner
// (parent coordinates), AWidth wide and AHeight high, in a parent of
// AParentSize; the text measured with AMetrics.
QRect QelHintPanelRect(const QPoint &ACorner, int AWidth, int AHeight, const QSize &AParentSize,
                       const QString &AText, const QFontMetrics &AMetrics);

class TQelHintPanel : public QWidget {
public:
    explicit TQelHintPanel(QWidget *AParent);
    QString Text;
    // Free controls: their tool tips are dropped, entering and leaving them
    // calls these.
    void Watch(QWidget *AControl);
    std::function<void(QWidget *)> OnControlEnter;
    std::function<void(QWidget *)> OnControlLeave;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;
};
