// This file contains the combo box (see uQelComboBox.h).
#include "uQelComboBox.h"

#include "uQelPageEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

// While the list is open, key presses go to its view and not to the combo box, so eventFilter has
// to sit on the view to catch Tab.
TQelComboBox::TQelComboBox(QWidget *AOwner) : QComboBox(AOwner)
{
    view()->installEventFilter(this);
}

void TQelComboBox::showPopup()
{
    // Set before the base call, so code that runs while the list opens already sees IsDroppedDown
    // as true.
    FDropped = true;
    QComboBox::showPopup();
}

void TQelComboBox::hidePopup()
{
    FDropped = false;
    QComboBox::hidePopup();
}

void TQelComboBox::paintEvent(QPaintEvent *)
{
    QelPagePaintEntry([&] {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The style draws only the control itself; the caption is drawn below in fixed black.
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // Without a selection (index -1) there is no caption to draw.
        if (currentIndex() < 0)
            return;
        const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, this);
        painter.setPen(Qt::black);
        painter.drawText(edit.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         currentText());
    });
}

bool TQelComboBox::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AObject == view() && AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        if (key->key() == Qt::Key_Tab && TabCloses && FDropped) {
            // Set before Enter is sent, because Enter is handled at once and may already run the
            // owner's code. This class never sets it back to false.
            WithTabClosed = true;
            // Enter passes through this same filter, but fails the Tab test and so reaches the
            // view.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, key->modifiers());
            QApplication::sendEvent(view(), &enter);
            return true;
        }
    }
    return QComboBox::eventFilter(AObject, AEvent);
}
