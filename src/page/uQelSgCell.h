// This file contains the rows and cells of a grid: TQelSgRow, a list of
// cells one per column, and TQelSgCell, one stored text with its type.
//
// A cell keeps its text, own type, flags and span in place; the fields
// that few cells set (commands, lookups, hints, field names, colours,
// editor limits) live in a block made on first write.  Rows and cells keep
// no record of back-references: Parents() derives it from the row's grid.
#pragma once

#include "uQelPageParents.h"
#include "uQelTypes.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <cstdint>
#include <memory>
#include <vector>

class TQelComboHelper;
class TQelSgColumns;

enum TQelCellColor { ccNone, ccGreen, ccYellow, ccRed, ccHeader, ccIndex };

class TQelSgCell {
public:
    TQelSgCell(TQelSgRow *ARow, int ACol) : FRow(ARow), FCol(ACol) {}

    TQelPageParents Parents() const;
    TQelSgRow *Row() const { return FRow; }
    int Col() const { return FCol; }
    TQelSgColumn *Column() const;

    const QString &Text() const { return FText; }
    void SetText(const QString &AValue);
    // Stores the text without the radio rule (loaders, the cache).
    void SetPlainText(const QString &AValue) { FText = AValue; }
    void SetTextChange(const QString &AText, bool AAlwaysChanged, bool AChangeWhileLoading,
                       bool ALookupAsText);
    TQelPageCellType CellType() const { return TQelPageCellType(FType); }
    void SetCellType(TQelPageCellType AValue) { FType = uint8_t(AValue); }
    TQelPageCellType GetCellType(bool AHeaderFooter) const;
    bool HasChanged() const { return FHasChanged; }
    void SetHasChanged(bool AValue);
    // Sets the flag without propagating it (the grid cache, resets).
    void StoreHasChanged(bool AValue) { FHasChanged = AValue; }
    bool ReadOnly() const;
    void SetReadOnly(bool AValue) { FReadOnly = AValue; }
    bool OwnReadOnly() const { return FReadOnly; }
    bool NoData() const { return FNoData; }
    void SetNoData(bool AValue) { FNoData = AValue; }
    bool Inserted() const { return FInserted; }
    void SetInserted(bool AValue) { FInserted = AValue; }
    bool Password() const { return FPassword; }
    void SetPassword(bool AValue) { FPassword = AValue; }
    bool IsCalced() const { return FIsCalced; }
    void SetIsCalced(bool AValue) { FIsCalced = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    int ColSpan() const { return FColSpan; }
    void SetColSpan(int AValue) { FColSpan = int16_t(AValue); }

    // The rarely set fields; reading an unset one gives its default.
    QString Hint() const { return FExtra ? FExtra->Hint : QString(); }
    void SetHint(const QString &AValue) { Extra().Hint = AValue; }
    QString Command() const { return FExtra ? FExtra->Command : QString(); }
    void SetCommand(const QString &AValue) { Extra().Command = AValue; }
    QString CellColorCommand() const { return FExtra ? FExtra->CellColorCommand : QString(); }
    void SetCellColorCommand(const QString &AValue) { Extra().CellColorCommand = AValue; }
    TQelComboHelper *LookupHelper() const { return FExtra ? FExtra->LookupHelper : nullptr; }
    void SetLookupHelper(TQelComboHelper *AValue) { Extra().LookupHelper = AValue; }
    QString DataKeyValue() const { return FExtra ? FExtra->DataKeyValue : QString(); }
    void SetDataKeyValue(const QString &AValue) { Extra().DataKeyValue = AValue; }
    QString DataKeyColValue() const { return FExtra ? FExtra->DataKeyColValue : QString(); }
    void SetDataKeyColValue(const QString &AValue) { Extra().DataKeyColValue = AValue; }
    QString DataFieldName() const { return FExtra ? FExtra->DataFieldName : QString(); }
    void SetDataFieldName(const QString &AValue) { Extra().DataFieldName = AValue; }
    // Value lists and structured grids: the field of the cell's hint, the
    // field whose value makes the cell read-only when loaded.
    QString DataHintFieldName() const { return FExtra ? FExtra->DataHintFieldName : QString(); }
    void SetDataHintFieldName(const QString &AValue) { Extra().DataHintFieldName = AValue; }
    QString ReadOnlyFieldName() const { return FExtra ? FExtra->ReadOnlyFieldName : QString(); }
    void SetReadOnlyFieldName(const QString &AValue) { Extra().ReadOnlyFieldName = AValue; }
    QString YFieldName() const;
    void SetYFieldName(const QString &AValue) { Extra().YFieldName = AValue; }
    QString CharsIgnore() const { return FExtra ? FExtra->CharsIgnore : QString(); }
    void SetCharsIgnore(const QString &AValue) { Extra().CharsIgnore = AValue; }
    // Value lists: the memo segment that shows and edits this cell's text.
    TQelPageSegment *LinkedSegment() const { return FExtra ? FExtra->LinkedSegment : nullptr; }
    void SetLinkedSegment(TQelPageSegment *AValue) { Extra().LinkedSegment = AValue; }
    TQelAlignment Alignment() const { return FExtra ? FExtra->Alignment : taLeftJustify; }
    void SetAlignment(TQelAlignment AValue) { Extra().Alignment = AValue; }
    TQelCellColor CellColor() const { return FExtra ? FExtra->CellColor : ccNone; }
    uint32_t CellAlphaColor() const { return FExtra ? FExtra->CellAlphaColor : 0; }
    int MaxLength() const { return FExtra ? FExtra->MaxLength : 0; }
    void SetMaxLength(int AValue) { Extra().MaxLength = AValue; }
    // The data source the cell's value came from and its index (value
    // lists, structured grids).
    TQelDataQuelle DataQuelle() const { return FExtra ? FExtra->DataQuelle : TQelDataQuelle(0); }
    void SetDataQuelle(TQelDataQuelle AValue) { Extra().DataQuelle = AValue; }
    int DataQIndex() const { return FExtra ? FExtra->DataQIndex : 0; }
    void SetDataQIndex(int AValue) { Extra().DataQIndex = AValue; }
    // The right inset of a right-aligned text, design units.
    float CellArp() const { return FExtra ? FExtra->CellArp : 0; }
    void SetCellArp(float AValue) { Extra().CellArp = AValue; }
    // Header cells: the column's sort glyph is drawn.
    bool ShowSort() const { return FShowSort; }
    void SetShowSort(bool AValue) { FShowSort = AValue; }

    // With AMaxLength of 0 or more, at most that many characters of the
    // stored text are looked at (painting a cell of a very long text).
    QString GetDisplayText(bool ANumFormat, qsizetype AMaxLength = -1) const;
    // The caption list translating the cell's key; false without one.
    bool GetLookupHelper(TQelComboHelper *&ALookupHelper, bool ALive);
    void SetCellColorString(const QString &ACellColor);

    void SetBool(bool AValue);
    void SetTodo(QChar AValue);
    void ToggleBool();
    void ToggleRadio();
    void ToggleTodo();
    void ToggleTriPlus();
    void ToggleTriEx();

private:
    struct TExtra {
        QString Hint, Command, CellColorCommand, DataKeyValue, DataKeyColValue;
        QString DataFieldName, YFieldName, CharsIgnore;
        QString DataHintFieldName, ReadOnlyFieldName;
        TQelComboHelper *LookupHelper = nullptr; // not owned
        TQelPageSegment *LinkedSegment = nullptr; // not owned
        TQelAlignment Alignment = taLeftJustify;
        TQelCellColor CellColor = ccNone;
        uint32_t CellAlphaColor = 0;
        int MaxLength = 0;
        TQelDataQuelle DataQuelle = TQelDataQuelle(0);
        int DataQIndex = 0;
        float CellArp = 0;
    };
    TExtra &Extra();
    TQelPageSegmentType SegType() const;
    bool IsGridSegment() const;
    QString Normalised(const QString &AText, bool ALookupAsText) const;
    void ToggleWithEvents(const QString &ANewText, bool ARadio);

    QString FText;
    TQelSgRow *FRow;
    std::unique_ptr<TExtra> FExtra;
    friend class TQelSgRow;
    int FCol;
    int16_t FColSpan = 1;
    uint8_t FType = ctText;
    bool FHasChanged : 1 = false;
    bool FReadOnly : 1 = false;
    bool FNoData : 1 = false;
    bool FInserted : 1 = false;
    bool FPassword : 1 = false;
    bool FIsCalced : 1 = false;
    bool FVisible : 1 = false;
    bool FShowSort : 1 = false;
};

// What a map row needs of its map: the columns named for the item roles
// ("map_" column types) and the map's changed flag.
enum TQelMapRowRole {
    mrCaption,
    mrHint,
    mrFontSize,
    mrFontBold,
    mrFontColor,
    mrCanCheck,
    mrIsChecked
};

class IQelSgRowMap {
public:
    virtual ~IQelSgRowMap() = default;
    // The field name of the column holding the role; empty for none.
    virtual QString RoleFieldName(TQelMapRowRole ARole) const = 0;
    virtual void SetMapHasChanged() = 0;
};

class TQelSgRow {
public:
    TQelSgRow(TQelGridRowType ARowType, TQelSimpleGrid *AGrid, TQelSgColumns *AColumns);
    TQelSgRow(const TQelSgRow &) = delete;
    TQelSgRow &operator=(const TQelSgRow &) = delete;

    TQelPageParents Parents() const;
    TQelSimpleGrid *Grid() const { return FGrid; }
    TQelSgColumns *Columns() const { return FColumns; }
    TQelGridRowType RowType() const { return FRowType; }
    int Count() const { return int(FCells.size()); }
    // Creates cells up to ACol; nil for a negative ACol; raises past the
    // last column.
    TQelSgCell *GetCell(int ACol);
    TQelSgCell *CellIfAny(int ACol) const
    {
        return ACol >= 0 && ACol < Count() ? FCells[ACol].get() : nullptr;
    }
    TQelSgCell *AddCell();
    TQelSgCell *GetCellByFieldName(const QString &AFieldName);
    void RemoveCell(int ACol);
    void ClearCalc();
    bool HasChanged() const { return FHasChanged; }
    void SetHasChanged(bool AValue);
    void StoreHasChanged(bool AValue) { FHasChanged = AValue; }

    // Map rows: set by the map that made the row; not owned.
    IQelSgRowMap *Map = nullptr;
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &AValue);
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &AValue);
    int FontSize() const { return FFontSize; }
    void SetFontSize(int AValue);
    bool FontBold() const { return FFontBold; }
    void SetFontBold(bool AValue);
    uint32_t FontColor() const { return FFontColor; }
    void SetFontColor(uint32_t AValue);
    bool CanCheck() const { return FCanCheck; }
    void SetCanCheck(bool AValue);
    bool IsChecked() const { return FIsChecked; }
    void SetIsChecked(bool AValue);
    TQelDiaLegendPos CaptionPos = lpNone;

    int RowIndex = 0;
    // Unique for the program's run: names the row while it lives, never
    // another row after it is freed (the background loaders' handle).
    const quint64 Serial;
    bool RowInserted = false;
    bool IsAdditionalRow = false;
    QString DataKeyValue;
    QString LineP, Style, SGridZeile, CellCommand;
    QStringList JoinList, JoinList2;
    TQelJoinType JoinType = jtKomma, JoinType2 = jtKomma;

private:
    friend class TQelSimpleGrid; // reads ahead through the cells of a column
    TQelGridRowType FRowType;
    TQelSimpleGrid *FGrid;
    TQelSgColumns *FColumns;
    bool FHasChanged = false;
    void WriteRole(TQelMapRowRole ARole, const QString &AText);
    QString FCaption, FHint;
    int FFontSize = 0;
    bool FFontBold = false, FCanCheck = false, FIsChecked = false;
    uint32_t FFontColor = 0;
    // The cell pointers of a usual row live in the row itself, one load
    // nearer to the cells; last, so that they meet the first cells, made
    // right after the row.
    QVarLengthArray<std::unique_ptr<TQelSgCell>, 12> FCells;
};
