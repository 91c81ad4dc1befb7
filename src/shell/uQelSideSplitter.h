// This file contains TQelSideSplitter, the thin bar beside a side panel of
// the main window: dragging it changes the panel's width (not below the
// minimum size), double-clicking it is reported to the owner, who decides
// what a double click does.
#pragma once

#include <QWidget>

class TQelSideSplitter : public QWidget {
    Q_OBJECT
public:
    // ATarget is the panel left of the bar whose width it changes; not owned.
    TQelSideSplitter(QWidget *ATarget, QWidget *AParent);
    void SetMinSize(int AMinSize) { FMinSize = AMinSize; }

signals:
    // The width in pixels the user dragged the panel to.
    void Resized(int AWidth);
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
    QWidget *FTarget; // not owned
    int FMinSize = 20;
    bool FDragging = false;
    int FStartX = 0;
    int FStartWidth = 0;
};
