// This file contains TQelPageBar (see uQelPageBar.h).
#include "uQelPageBar.h"

#include "uQelScale.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int CButtonGap = 2;

} // namespace

TQelPageBar::TQelPageBar(QTabWidget *ATabs, QWidget *AParent) : QWidget(AParent), FTabs(ATabs)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    FTabs->tabBar()->hide();
    connect(FTabs, &QTabWidget::currentChanged, this, [this] { FollowCurrent(); });
    Refresh();
}

void TQelPageBar::Refresh()
{
    // The buttons are deleted at once, not later, so Refresh must not run from the clicked signal
    // of one of them.
    for (QToolButton *button : FButtons)
        delete button;
    FButtons.clear();
    for (int i = 0; i < FTabs->count(); ++i) {
        auto *button = new QToolButton(this);
        button->setText(FTabs->tabText(i));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Its font follows the scale; its place is the bar's (Arrange).
        QelScaleKeepGeometry(button);
        // The index is fixed when the button is made, so added, removed or moved pages need a
        // Refresh. FollowCurrent is called here too because a click on the current page's button
        // unchecks it while the index, and so currentChanged, stays the same.
        connect(button, &QToolButton::clicked, this, [this, i] {
            FTabs->setCurrentIndex(i);
            FollowCurrent();
        });
        button->show();
        FButtons.push_back(button);
    }
    FollowCurrent();
    FitHeight();
}

void TQelPageBar::FitHeight()
{
    Arrange(width(), true);
    const int height = heightForWidth(std::max(width(), 1));
    // A new minimum height can resize the bar and lead back here through resizeEvent. The height
    // depends on the width alone, so the second pass finds it unchanged and stops.
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

QToolButton *TQelPageBar::Button(int AIndex) const
{
    return AIndex >= 0 && AIndex < int(FButtons.size()) ? FButtons[size_t(AIndex)] : nullptr;
}

int TQelPageBar::Arrange(int AWidth, bool APlace) const
{
    int x = 0, y = 0, rowHeight = 0;
    for (QToolButton *button : FButtons) {
        const QSize size = button->sizeHint();
        // Three buttons 60 wide in a width of 130 start at 0 and 62; the third would end at 184
        // and wraps. With x > 0 required, a button wider than the bar does not leave an empty row
        // above it.
        if (x > 0 && x + size.width() > AWidth) {
            x = 0;
            y += rowHeight + CButtonGap;
            rowHeight = 0;
        }
        if (APlace)
            button->setGeometry(x, y, std::min(size.width(), std::max(AWidth, 1)), size.height());
        x += size.width() + CButtonGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The top of the last row plus its height, without a gap below; 0 when there are no buttons.
    return y + rowHeight;
}

int TQelPageBar::heightForWidth(int AWidth) const
{
    return Arrange(AWidth, false);
}

QSize TQelPageBar::sizeHint() const
{
    return QSize(minimumSizeHint().width(), heightForWidth(std::max(width(), 1)));
}

QSize TQelPageBar::minimumSizeHint() const
{
    int widest = 0;
    for (QToolButton *button : FButtons)
        widest = std::max(widest, button->sizeHint().width());
    return QSize(widest, heightForWidth(std::max(width(), widest)));
}

void TQelPageBar::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    FitHeight();
}

void TQelPageBar::changeEvent(QEvent *AEvent)
{
    QWidget::changeEvent(AEvent);
    // A new font (the window's scale) gives the buttons new sizes.
    if (AEvent->type() == QEvent::FontChange)
        FitHeight();
}

void TQelPageBar::FollowCurrent()
{
    for (int i = 0; i < int(FButtons.size()); ++i)
        FButtons[size_t(i)]->setChecked(i == FTabs->currentIndex());
}
