// This file contains the categories of a division: titled boxes with a
// header line (open/close button and caption) over a vertical scroll box
// that holds the segments.
//
//   +---+------------------------------+
//   |[-]| Caption                      |  header, 30 high
//   +---+------------------------------+
//   | segment panels, top-aligned      |  scroll box (bottom margin 8)
//   +----------------------------------+
//
// In a band division the categories are columns side by side, with a
// 5-unit splitter bar before every category but the first; autosize
// categories share what the fixed ones leave, their Size as weight, and the
// last of them fills the rest. In a column division they are bands.
#pragma once

#include "uQelControls.h"
#include "uQelPageParents.h"

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <vector>

class TQelPageSegments;

class TQelPageCategory {
public:
    explicit TQelPageCategory(TQelPageCategories &ACollection);
    ~TQelPageCategory();
    TQelPageCategory(const TQelPageCategory &) = delete;
    TQelPageCategory &operator=(const TQelPageCategory &) = delete;

    TQelPageParents Parents;
    bool IsVertical() const { return FIsVertical; }
    TQelPanel *Panel() const { return FPanel; }
    TQelSplitterBar *SplitterBar() const { return FSplitterBar; } // nullptr for the first
    bool AutoSize = false;
    double Size() const { return FSize; }
    QString LineP;
    const QString &Caption() const { return FCaption; }
    bool Opened() const { return FOpened; }
    QString OpenCloseIni;
    TQelPageSegments *Segments() const { return FSegments.get(); }
    QLabel *HeaderLabel() const { return FHeaderLabel; }
    QPushButton *HeaderButton() const { return FHeaderButton; }
    TQelVertScrollBox *ScrollBox() const { return FScrollBox; }
    double HeaderHeight() const { return 30; }
    // The position in the division, from 0.
    int Index() const { return FIndex; }

    // Header height + 8 + every shown segment panel (diagram and map panels
    // first set to their autosize height, else their fixed height of the
    // open state, TQelPageSegment::FixedHeight).
    double CalcHeight();
    void SetOpened(bool AValue);
    void SetSize(double AValue);
    void SetCaption(const QString &AValue);

private:
    bool FIsVertical;
    int FIndex;
    TQelPanel *FPanel;
    TQelSplitterBar *FSplitterBar = nullptr;
    double FSize = 0;
    QString FCaption;
    bool FOpened = false;
    std::unique_ptr<TQelPageSegments> FSegments;
    TQelPanel *FHeader;
    QLabel *FHeaderLabel;
    QPushButton *FHeaderButton;
    TQelVertScrollBox *FScrollBox;
};

class TQelPageCategories {
public:
    explicit TQelPageCategories(const TQelPageParents &AParents);
    ~TQelPageCategories();
    TQelPageParents Parents;
    // Set by TQelPage::SetAutoSize; until then SetAutoSize does nothing.
    bool AutoSizeArmed = false;

    TQelPageCategory *Add();
    int Count() const { return int(FItems.size()); }
    TQelPageCategory *Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    // The width sharing of autosize categories.
    void SetAutoSize();

private:
    std::vector<std::unique_ptr<TQelPageCategory>> FItems;
};
