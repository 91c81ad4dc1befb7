// This file contains TQelComboBox, the combo box of free controls and of
// the grid's inline editor: it draws its selected item's text itself
// (opaque black, 4 right of the left edge, vertically centred) and, while
// TabCloses is set and its list is open, turns Tab into Enter and sets
// WithTabClosed, so that its owner knows that Tab closed the list.
#pragma once

#include <QComboBox>

class TQelComboBox : public QComboBox {
public:
    explicit TQelComboBox(QWidget *AOwner);
    bool TabCloses = false;
    bool WithTabClosed = false;
    bool IsDroppedDown() const { return FDropped; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    bool FDropped = false;
};
