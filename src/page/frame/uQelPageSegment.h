// This file contains the segments of a category: a header line with a title
// and icon buttons over one body chosen by the segment's type.
//
//   segment panel (top-aligned in the category's scroll box)
//   +--header parent panel (TopAdd + 28 high with a title, else TopAdd)--+
//   | header panel [300 wide]: label              [x][a][?] buttons   |
//   +---------------------------------------------------------------------+
//   | body: memo, button dock, grid, diagram, map or picture             |
//   +---------------------------------------------------------------------+
//
// Heights, design units ("open" is the category's state):
//
//   | body              | computed height (CalcedHeight)                  |
//   |-------------------|-------------------------------------------------|
//   | memo              | max(lines, 1) * 16 + 34 + header                |
//   | grid              | r * 22 + 14 (no horizontal bar) or + 34, plus   |
//   |                   | header; r = (header + display + footer rows)    |
//   |                   | * lines per record, at least 1                  |
//   | dia, map          | the fixed height of the open state: its maximum |
//   |                   | (MaxHeightOpened, MaxHeightClosed) when above 0,|
//   |                   | else HeightOpened or HeightClosed               |
//   | pic               | MaxHeightOpened (open) or MaxHeightClosed       |
//   | button dock       | the panel is header + dock height               |
//
// The panel takes ClampHeight of it: the autosize height of the open state
// (the scroll box's height minus the other segment panels, at least 42),
// else the fixed height for dia and map, HeightOpened/HeightClosed for pic,
// else the maximum of the open state when above 0, else the computed
// height.  A category counts its dia and map panels with their fixed height.
//
// "Shown" in these rules means not hidden by the open state (!isHidden()),
// whether or not the window is on the screen yet.
#pragma once

#include "uQelControls.h"
#include "uQelPageParents.h"
#include "uQelTypes.h"

#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class TQelButtonDock;
class IQelSegmentGrid;
class IQelSegmentDia;
class IQelSegmentMap;
class IQelSegmentPic;
class IQelHistorySegment;
class TQelSegmentHistory;
class TQelSimpleGrid;

class TQelPageSegment {
public:
    explicit TQelPageSegment(TQelPageSegments &ACollection);
    ~TQelPageSegment();
    TQelPageSegment(const TQelPageSegment &) = delete;
    TQelPageSegment &operator=(const TQelPageSegment &) = delete;

    TQelPageParents Parents;
    // The segment as an object that lower layers pass on without knowing
    // segments (the exports the interpreter forwards): FromObject gives the
    // segment back, nil for any other object (nil too).
    QObject *Object() const { return FGuard.get(); }
    static TQelPageSegment *FromObject(QObject *AObject);
    TQelPageSegmentType SegmentType() const { return FSegmentType; }
    // Stores the type and creates the body (once).
    void SetSegmentType(TQelPageSegmentType AValue);
    TQelPanel *Panel() const { return FPanel; }
    int TopAdd() const { return FTopAdd; }
    double CalcedHeight() const { return FCalcedHeight; }
    const QString &Header() const { return FHeader; }
    void SetHeader(const QString &AValue);
    double HeaderHeight() const;
    QLabel *HeaderLabel() const { return FHeaderLabel; }
    TQelPanel *HeaderPanel() const { return FHeaderPanel; }
    const QString &Buttons() const { return FButtons; }
    void SetButtons(const QString &AValue);
    const std::vector<QPushButton *> &HeaderButtons() const { return FHeaderButtons; }
    QPlainTextEdit *Memo() const { return FMemo; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    TQelButtonDock *ButtonDock() const { return FButtonDock; }
    IQelSegmentGrid *Grid() const { return FGrid; }
    // The grid a segment holds: its grid body's grid (value list, grid,
    // cross grids, structured grid); nullptr without a grid body or when the
    // body has no grid.
    TQelSimpleGrid *SimpleGrid() const;
    IQelSegmentDia *Dia() const { return FDia; }
    IQelSegmentMap *Map() const { return FMap; }
    IQelSegmentPic *Pic() const { return FPic; }
    QDate MapStartDate;
    QString SegmentName;
    TQelRight SegRight() const { return FSegRight; }
    void SetSegRight(TQelRight AValue);
    QString LineP;
    QString DataLineP;
    TQelOpenCloseType OpenClose() const { return FOpenClose; }
    void SetOpenClose(TQelOpenCloseType AValue);
    double MaxHeightClosed = 0;
    double MaxHeightOpened = 0;
    double HeightClosed = 0;
    double HeightOpened = 0;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);
    bool HasChanged() const { return FHasChanged; }
    void SetHasChanged(bool AValue);
    QString DataKeyValue;
    TQelDataQuelle DataQuelle = dqTable;
    QString DataRef;
    QString DataItem;
    // A file memo's file name as written (DataTable 0 holds it lower-cased).
    QString DataFileName;
    // Reading beyond the end appends empty entries up to the index; writing
    // stores lower-cased.
    QString GetDataTable(int AIndex);
    void SetDataTable(int AIndex, const QString &AValue);
    QString GetDataKey(int AIndex);
    void SetDataKey(int AIndex, const QString &AValue);
    QString GetQelConName(int AIndex);
    void SetQelConName(int AIndex, const QString &AValue);
    int GetDataTableCount() const { return int(FDataTable.size()); }
    const QStringList &DataTables() const { return FDataTable; }
    const QStringList &DataKeys() const { return FDataKey; }
    const QStringList &QelConNames() const { return FQelConName; }
    // The segment as the record history window sees it (made on first use).
    IQelHistorySegment &HistoryView();
    // Header button "H": the history window of the selected record.
    void ShowHistory();
    int DataKeyCount() const { return int(FDataKey.size()); }
    TQelSgCell *LinkedCell = nullptr; // not owned
    bool AutoSizeClosed = false;
    bool AutoSizeOpened = false;
    QString XlsCommand;
    QString PdfCommand;
    bool IsDataLoading = false;
    int CountRow = -1;
    QStringList HistoryNoShowFields;

    // The memo's lines (its text blocks); empty without a memo.
    QStringList Lines() const;
    void AddButton(const QString &ACaption, const QString &AHint, const QString &ALineP,
                   const QString &AStatusEnabled, int AWidth, bool AReadOnly, bool ANewLine,
                   TQelRight ARight);
    void AddLineUnchanged(const QString &AText);
    void SetLinkedText(const QString &AText);
    void SetLinkedPicture(const QString &AFileName);
    double MemoContentHeight() const;
    void LinesRefresh();
    void GridCalcHeight();
    void RefreshHeight();
    void SetCalcedHeight(double AValue);
    double ClampHeight(double AValue) const;
    // The height of a diagram or map segment in the open state AOpened:
    // its maximum of that state when above 0, else its height of it.
    double FixedHeight(bool AOpened) const;
    void SetColumnsOpenClose(bool AOpen);
    void GridSellectAll(bool ASelect);
    void HeaderButtonClick(QChar ALetter);
    void DockButtonClick(TQelButton *AButton);
    // The panel's design height.
    double PanelHeight() const { return FPanelHeight; }
    void SetPanelHeight(double AValue);
    bool HasGridBody() const;
    // The memo change handler and the caret follower (bound to the memo).
    void MemoChanged();
    void FollowCaret(int AKey);

private:
    void CreateMemo();
    void PlaceBody(QWidget *ABody);
    bool ShownIn(bool AOpened) const;
    TQelPageCategory *Category() const { return Parents.Category; }
    TQelPage *Page() const { return Parents.Page; }
    QString ListGet(QStringList &AList, int AIndex);
    void ListSet(QStringList &AList, int AIndex, const QString &AValue);

    TQelPageSegmentType FSegmentType = stNone;
    TQelPanel *FPanel;
    int FTopAdd = 0;
    double FCalcedHeight = 0;
    double FPanelHeight = 0; // design height of FPanel, kept here for speed
    QString FHeader;
    TQelPanel *FHeaderParent;
    TQelPanel *FHeaderPanel;
    QLabel *FHeaderLabel;
    QString FButtons;
    std::vector<QPushButton *> FHeaderButtons; // owned by the header panel
    QPlainTextEdit *FMemo = nullptr;           // the bodies: owned by the panel
    bool FWordWrap = true;
    TQelButtonDock *FButtonDock = nullptr;
    IQelSegmentGrid *FGrid = nullptr;
    IQelSegmentDia *FDia = nullptr;
    IQelSegmentMap *FMap = nullptr;
    IQelSegmentPic *FPic = nullptr;
    TQelRight FSegRight = qrWrite;
    TQelOpenCloseType FOpenClose = ocOnlyOpen;
    bool FReadOnly = false;
    bool FHasChanged = false;
    QStringList FDataTable;
    QStringList FDataKey;
    QStringList FQelConName;
    bool FMemoHandlerAttached = true;
    std::unique_ptr<QObject> FGuard; // context of the body connections; Object()
    std::unique_ptr<TQelSegmentHistory> FHistoryView;
};

class TQelPageSegments {
public:
    explicit TQelPageSegments(const TQelPageParents &AParents);
    ~TQelPageSegments();
    TQelPageParents Parents;
    TQelPageSegment *Add();
    int Count() const { return int(FItems.size()); }
    TQelPageSegment *Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }

private:
    std::vector<std::unique_ptr<TQelPageSegment>> FItems;
};
