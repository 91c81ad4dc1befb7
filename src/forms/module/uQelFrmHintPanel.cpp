// This file contains the hint panel (see uQelFrmHintPanel.h).
#include "uQelFrmHintPanel.h"

#include "uQelPageEvents.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

// Places, paints and triggers the hint box of a page. The placement measures the text and flips
// the box to the control's other side where it would leave the parent. Controls given to Watch
// pass their events through the filter, which turns entering and leaving into the two callbacks.
QRect QelHintPanelRect(const QPoint &ACorner, int AWidth, int AHeight, const QSize &AParentSize,
                       const QString &AText, const QFontMetrics &AMetrics)
{
    const QSize text = AMetrics.size(Qt::TextSingleLine, AText);
    QRect box(ACorner.x() - 5, ACorner.y() - 5, text.width() + 4, text.height() + 4);
    // With the corner at x 300, a control 80 wide and a box 64 wide, left is 295 and the edge 359;
    // in a parent 320 wide, left becomes 295 - 80 + 10 - 64 = 161.
    if (box.right() + 1 > AParentSize.width())
        box.moveLeft(std::max(0, box.left() - AWidth + 10 - box.width()));
    if (box.bottom() + 1 > AParentSize.height())
        box.moveTop(std::max(0, box.top() - AHeight + 10 - box.height()));
    return box;
}

TQelHintPanel::TQelHintPanel(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("pnlHint"));
    // The box overlaps the control's corner by 5 pixels; if it took the mouse there, the control
    // would get a leave.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TQelHintPanel::Watch(QWidget *AControl)
{
    AControl->installEventFilter(this);
}

void TQelHintPanel::paintEvent(QPaintEvent *)
{
    QelPagePaintEntry([this] {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 0));
        painter.setPen(Qt::black);
        painter.drawText(rect().translated(2, -1),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
    });
}

bool TQelHintPanel::eventFilter(QObject *AObject, QEvent *AEvent)
{
    auto *control = qobject_cast<QWidget *>(AObject);
    switch (AEvent->type()) {
    case QEvent::ToolTip:
        return true;
    case QEvent::Enter:
        if (control && OnControlEnter)
            QelPageEventEntry([&] { OnControlEnter(control); });
        break;
    case QEvent::Leave:
        if (control && OnControlLeave)
            QelPageEventEntry([&] { OnControlLeave(control); });
        break;
    default:
        break;
    }
    return QWidget::eventFilter(AObject, AEvent);
}
