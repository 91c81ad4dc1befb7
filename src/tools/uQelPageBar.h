// This file contains TQelPageBar, the page bar of a tool window with more
// pages than one row of tabs holds (the code editor's fourteen): one button
// per page of a QTabWidget, in rows that wrap to the bar's width, so that
// every page name stays whole and in view at any scale and window size.
// The tab widget keeps its pages and its current index; its own tab bar is
// hidden, and the bar follows the current page.
#pragma once

#include <QWidget>

#include <vector>

class QTabWidget;
class QToolButton;

class TQelPageBar : public QWidget {
public:
    // A bar for the pages of ATabs (its current pages; call Refresh after
    // adding more), owned by AParent.
    TQelPageBar(QTabWidget *ATabs, QWidget *AParent);

    // One button per page again, with the pages' texts.
    void Refresh();
    // The button of page AIndex; nullptr outside the pages.
    QToolButton *Button(int AIndex) const;

    // The height the rows take at AWidth; the bar keeps it as its minimum
    // height, so the layout gives it every row (a window's layout does not
    // ask a child for its height at a width).
    int heightForWidth(int AWidth) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    // Places the buttons in rows of AWidth; answers the height they take.
    int Arrange(int AWidth, bool APlace) const;
    void FollowCurrent();
    // Places the buttons and keeps the height of their rows as the minimum.
    void FitHeight();

    QTabWidget *FTabs;                   // not owned
    std::vector<QToolButton *> FButtons; // children
};
