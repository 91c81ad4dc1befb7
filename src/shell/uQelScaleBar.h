// This file contains TQelScaleBar, the main window's scale bar: a track bar
// from 50 to 400 per cent (100 at start) whose double click is reported to
// the owner, who sets the value the settings name for it.
#pragma once

#include <QSlider>

class TQelScaleBar : public QSlider {
    Q_OBJECT
public:
    explicit TQelScaleBar(QWidget *AParent);

signals:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
};
