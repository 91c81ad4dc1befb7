// This file contains TQelPage, the scrollable screen area on which the form
// builder lays out a data screen, and TQelCheck, one page check.
//
//   TQelPage (vertical scroll box)
//   +-- TQelPagePrimaryDivs: divisions (bands, or columns on pkDashVert)
//       +-- TQelPageCategories: categories (columns, or bands)
//           +-- TQelPageSegments: segments (header + one body)
//
// The page holds no business logic: it keeps the tree of containers,
// computes the page status, runs a queue of deferred tasks on a 20 ms timer
// and raises the events below (each only when bound). Task names:
//
//   | task       | on its tick                                              |
//   |------------|----------------------------------------------------------|
//   | repaint    | the page repaints                                        |
//   | dia_zoom0  | Zoom0 and a repaint of every diagram of LastCatOpenClose |
//   | link       | OnLinkClick with LinkParents and LinkCommand             |
//   | lookuplive | the live fills asked for while a paint ran, then a       |
//   |            | repaint of the grids whose list became filled            |
//
// A name is queued at most once, at the place of its latest request; one
// task runs per tick; an empty queue stops the timer. Clear drops queued
// "link" and "dia_zoom0" tasks and forgets LinkParents and LastCatOpenClose
// (they point into what Clear frees).
//
// The page drops tool tips of its own widgets (the form builder's hint panel
// shows hints); other windows keep theirs.
#pragma once

#include "uQelControls.h"
#include "uQelPageParents.h"
#include "uQelTypes.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class IQelSegmentGrid;
class TQelComboHelper;
class TQelSgCell;
class TQelSimpleGrid;

enum TQelPageKind { pkPage, pkDashHor, pkDashVert };

class TQelCheck {
public:
    TQelCheckType CheckType = ctNone;
    QString Condition; // as written; functions replaced when the checks run
    QString Caption;
    QString Check;
    bool Failed = false;
};

using TQelPageEvent = std::function<void(const TQelPageParents &Sender)>;
using TQelPageLinkEvent =
    std::function<void(const TQelPageParents &Sender, const QString &ACommand)>;
using TQelPageEditEvent = std::function<void(const TQelPageParents &ASender, QString &AText,
                                             bool &AAbort, const QString &ACommand, bool AChanged)>;
using TQelPageStatusEvent = std::function<void(QObject *ASender, TQelGridStatus AStatus)>;
using TQelPageNotifyEvent = std::function<void(QObject *Sender)>;
using TQelGridFillLookupLiveEvent =
    std::function<void(QObject *ASender, TQelComboHelper *ALookupHelper, TQelSgCell *ACell)>;
using TQelHeaderButtonClickedEvent =
    std::function<void(const TQelPageParents &Sender, QChar AButton)>;
using TQelPageDragDropCellEvent =
    std::function<void(const TQelPageParents &ADrag, const TQelPageParents &ADrop)>;
using TAllSegFunction = std::function<bool(TQelPageSegment *)>;

class TQelPage : public TQelVertScrollBox {
public:
    explicit TQelPage(QWidget *AOwner);
    ~TQelPage() override;
    // A page in AParent filling it (client alignment, margins 8).
    static TQelPage *Place(QWidget *AOwner, QWidget *AParent);

    TQelPageKind PageKind = pkPage;
    TQelPagePrimaryDivs *PrimaryDivs() const { return FPrimaryDivs.get(); }

    // The events, in their order.
    TQelPageEvent OnSegButtonClick;
    TQelPageLinkEvent OnLinkClick;
    TQelPageEditEvent BeforeEdit;
    TQelPageEditEvent AfterEdit;
    TQelPageEditEvent OnCellCalc;
    TQelPageStatusEvent OnStatus;
    TQelPageNotifyEvent OnHintMouseEnter;
    TQelPageNotifyEvent OnHintMouseLeave;
    TQelGridFillLookupLiveEvent OnFillLookupLiveEvent;
    TQelHeaderButtonClickedEvent OnHeaderButtonClickedEvent;
    TQelPageEvent OnCellButton;
    TQelPageDragDropCellEvent OnPageDragDropCell;
    TQelPageEvent OnSelectCell;
    TQelPageEvent OnResizeCell;
    TQelPageEvent OnOpenClose;

    TQelGridStatus GridStatus = gsBrowse;
    // The page checks (owned), the check's name as the key, in order.
    std::vector<std::pair<QString, std::unique_ptr<TQelCheck>>> CheckList;

    const QString &LinkValue() const { return FLinkValue; }
    const TQelPageParents &LinkParents() const { return FLinkParents; }
    const QString &LinkCommand() const { return FLinkCommand; }
    const QStringList &TimerTaskList() const { return FTimerTaskList; }
    bool TimerActive() const;
    TQelPageCategory *LastCatOpenClose = nullptr; // not owned
    // Every dock button added since the last Clear (not owned).
    const QList<TQelButton *> &PageButtonList() const { return FPageButtonList; }
    void AddPageButton(TQelButton *AButton);

    // Frees every division, category, segment and body (later, through
    // deleteLater) after handing the pictures' views over and closing open
    // inline editors without saving and without edit events; empties
    // PageButtonList; drops stale tasks. The check list stays.
    void Clear();
    // Hands the view of every picture and map to its OnSaveRect (each once), while
    // everything still exists; an error of a handler is logged.
    void HandOverViews();
    // Calls AFunc for every segment in page order, also after a false
    // result; true when every call was (true without segments).
    bool AllSegFunction(const TAllSegFunction &AFunc);
    void SetStatus();
    // The status the segments give: editing, changed or browse.
    TQelGridStatus ComputeStatus();
    // Some segment holds a change that no save or reload took (its
    // HasChanged).
    bool HasChanged();
    void SaveGridCache();
    void RecalcCells();
    void RefreshOpenClose();
    void SetAutoSize();
    void HideAllEdits();
    void SegButtonClick(const TQelPageParents &AParents);
    void LinkClick(const TQelPageParents &AParents, const QString &ACommand,
                   const QString &ALinkValue);
    void DoEditEvent(const TQelPageParents &ASender, bool AAfter, QString &AText, bool &AAbort,
                     const QString &ACommand, bool AChanged);
    // A fill request of ACell's live list raised while a paint runs waits
    // for the "lookuplive" task (its command may change or free what is
    // being painted): the task asks for the list again, outside the paint,
    // and repaints the grid when the list became filled.
    void QueueLiveFill(TQelSgCell *ACell);
    int PendingLiveFills() const { return int(FPendingLiveFills.size()); }
    void AddTimerTask(const QString &AName);
    void RunTimerTask();
    QString GetDebugInfos();
    // The layout by page kind (also run after every resize).
    void Resize();
    // Drops the tool tips of AWidget (one of the page's own widgets).
    void DropHints(QWidget *AWidget);
    // The height of the page, design units.
    double PageDesignHeight() const { return ViewDesignHeight(); }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void VertScrollChanged() override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    std::unique_ptr<TQelPagePrimaryDivs> FPrimaryDivs;
    QString FLinkValue;
    TQelPageParents FLinkParents;
    QString FLinkCommand;
    QTimer *FTimer; // owned by the page
    QStringList FTimerTaskList;
    QList<TQelButton *> FPageButtonList;
    bool FInResize = false;
    // A waiting live fill names its cell by grid, row serial and column:
    // the grid counts only while a segment of the page still shows it.
    struct TPendingLiveFill {
        const TQelSimpleGrid *Grid;
        quint64 RowSerial;
        TQelGridRowType RowType;
        int Col;
        bool operator==(const TPendingLiveFill &) const = default;
    };
    std::vector<TPendingLiveFill> FPendingLiveFills;
    void RunPendingLiveFills();
    TQelSgCell *FindPendingCell(const TPendingLiveFill &AFill, IQelSegmentGrid *&ABody);
};

// Formats a number as the layout dump does: "%8.2f" with a decimal comma.
QString QelDebugNumber(double AValue);
