// This file contains the columns of a grid or map: TQelSgColumn, the
// settings all cells of one column share, and TQelSgColumns, the collection
// with its field-name index, its sort stack and the column layout.
//
// The layout (GridHeaderLineBreak) is a function of the grid's width, the
// horizontal scroll bar's value and the bar's height; it writes the columns'
// rectangles and returns what the widget applies to its scroll bar and its
// header panel.
#pragma once

#include "uQelPageParents.h"
#include "uQelTypes.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TQelComboHelper;

class TQelSgColumn {
public:
    explicit TQelSgColumn(TQelSgColumns &ACollection);

    TQelPageParents Parents;
    TQelSgColumns &Collection() const { return FCollection; }
    int Index() const;

    double Stretch() const { return CellVisible ? FStretch : 0; }
    void SetStretch(double AValue) { FStretch = AValue; }
    double Width() const { return CellVisible ? FWidth : 0; }
    double GetWidthValue() const { return FWidth; }
    void SetWidth(double AValue) { FWidth = AValue; }
    const QString &CellFieldName() const { return FCellFieldName; }
    void SetCellFieldName(const QString &AValue);
    QString GetCellYFieldName() const
    {
        return CellYFieldName.isEmpty() ? FCellFieldName : CellYFieldName;
    }
    TQelPageCellType CellType() const { return FCellType; }
    void SetCellType(TQelPageCellType AValue);
    void SetNullValue(TQelNullValueAction AAction, const QString &AValue);
    void ToggleSort();

    QString CellNullValue;
    TQelNullValueAction CellNullValueAction = nvNone;
    int CellMaxLength = 0;
    int CellCharCase = 0;
    QStringList JoinList;     // sorted, without duplicates
    QStringList HintJoinList; // sorted, without duplicates
    QRectF CalcedRect;
    TQelDataQuelle CellDataQuelle = TQelDataQuelle(0);
    int CellDataQIndex = 0;
    bool CellNoData = false;
    QRectF ScrollRect;
    int CalcedRow = 0;
    QString CellYFieldName;
    QString CellHintFieldName;
    QString CellReadOnlyFieldName;
    QString Caption;
    QString LineP;
    bool CellVisible = false;
    // The user's right on the column's cells as its definition set it (its
    // own capped by the segment's); the exports leave a column without
    // right out, whatever width they give it.
    TQelRight CellRight = qrWrite;
    TQelOpenCloseType OpenClose = ocOnlyOpen;
    QString CellCommand;
    QString CellColorCommand;
    int XGridIndex = 0;
    int XXGridIndex = 0;
    TQelAlignment CellAlignment = taLeftJustify;
    TQelComboHelper *CellLookupHelper = nullptr; // not owned
    QString CellLookupCmd;
    bool CellReadOnly = false;
    TQelJoinType JoinType = jtKomma;
    QString ColumnGroups;
    bool IsMapSpecCol = false;
    QString CellChangeCommand;
    float CellArp = 0;
    TQelPageSegment *LinkedSegment = nullptr; // not owned
    TQelSortDirection SortDirection = sdNone;
    QString CellCharsIgnore;
    QString CellCharsAllowed;
    bool JoinReadOnly = false;

private:
    TQelSgColumns &FCollection;
    double FStretch = 0;
    double FWidth = 0;
    QString FCellFieldName;
    TQelPageCellType FCellType = ctText;
};

// What the column layout asks of the widget.
struct TQelGridLayoutResult {
    bool ScrollBarVisible = false;
    double ScrollBarMax = 0;          // when visible
    double ScrollBarViewportSize = 0; // when visible
    bool ResetScrollBarValue = false; // when hidden: the bar's value becomes 0
    int RowCount = 1;                 // lines per record
    double HeaderPanelWidth = 150;
};

class TQelSgColumns {
public:
    explicit TQelSgColumns(const TQelPageParents &AParents);
    TQelSgColumns(const TQelSgColumns &) = delete;
    TQelSgColumns &operator=(const TQelSgColumns &) = delete;

    TQelPageParents Parents;
    TQelGridLineType LineType = ltSingle;
    int RowCount() const { return FRowCount; }
    int FixedColsCount = 0;
    bool HasLinkedColumns = false;

    int Count() const { return int(FItems.size()); }
    TQelSgColumn *Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    int IndexOf(const TQelSgColumn *AColumn) const;
    TQelSgColumn *Add();
    TQelSgColumn *AddColumn(const QString &AFieldName, const QString &ACaption,
                            const QString &AHint, bool AReadOnly, bool AVisible, double AWidth,
                            double AStretch);
    int FieldName2Ix(const QString &AFieldName) const;
    TQelSgColumn *FieldName2Col(const QString &AFieldName) const;
    // Removes the column and its cell of every row of the grid.
    void Delete(int AIndex);
    void ClearJoinLists();
    void ClearSort();
    void AddSortStack(int AIndex, TQelSortDirection ASortDir);
    const QStringList &SortStack() const { return FSortStack; }
    TQelGridLayoutResult GridHeaderLineBreak(double AGridWidth, double AScrollValue,
                                             double AScrollBarHeight);

private:
    friend class TQelSgColumn;
    void RebuildIndex();
    void IndexName(const QString &AOld, const QString &ANew, TQelSgColumn *AColumn);

    std::vector<std::unique_ptr<TQelSgColumn>> FItems;
    int FRowCount = 1;
    QStringList FSortStack;                        // newest first, "index=U|D"
    std::map<QString, TQelSgColumn *> FFieldNames; // lower-cased name
};
