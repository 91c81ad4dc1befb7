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

#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <new>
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
    // A live fill of the cell's list failed: the cell asks no more.
    bool LLException() const { return FLLException; }
    void SetLLException(bool AValue) { FLLException = AValue; }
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
    // The lookup command a wizard wrote for the cell ("ld2=KEY"); the
    // definition lines set none.
    QString LookupCmd() const { return FExtra ? FExtra->LookupCmd : QString(); }
    void SetLookupCmd(const QString &AValue) { Extra().LookupCmd = AValue; }
    // The null value a wizard chose for the cell; "#vl_data" reads the
    // line's own.
    TQelNullValueAction NullValueAction() const
    {
        return FExtra ? FExtra->NullValueAction : nvNone;
    }
    void SetNullValueAction(TQelNullValueAction AValue) { Extra().NullValueAction = AValue; }
    QString NullValue() const { return FExtra ? FExtra->NullValue : QString(); }
    void SetNullValue(const QString &AValue) { Extra().NullValue = AValue; }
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
    // Value lists: the characters the editor accepts (empty: any), the
    // editor's character case (a TQelCharCase value) and the command run
    // after the user changed the cell.
    QString CharsAllowed() const { return FExtra ? FExtra->CharsAllowed : QString(); }
    void SetCharsAllowed(const QString &AValue) { Extra().CharsAllowed = AValue; }
    int CharCase() const { return FExtra ? FExtra->CharCase : 0; }
    void SetCharCase(int AValue) { Extra().CharCase = AValue; }
    QString ChangeCommand() const { return FExtra ? FExtra->ChangeCommand : QString(); }
    void SetChangeCommand(const QString &AValue) { Extra().ChangeCommand = AValue; }
    // Value lists: the cell is read-only by its definition (a caption, or
    // its own right is below write); a read-only field never makes such a
    // cell editable.
    bool RightReadOnly() const { return FExtra && FExtra->RightReadOnly; }
    void SetRightReadOnly(bool AValue) { Extra().RightReadOnly = AValue; }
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
        QString CharsAllowed, ChangeCommand, LookupCmd, NullValue;
        TQelNullValueAction NullValueAction = nvNone;
        TQelComboHelper *LookupHelper = nullptr;  // not owned
        TQelPageSegment *LinkedSegment = nullptr; // not owned
        TQelAlignment Alignment = taLeftJustify;
        TQelCellColor CellColor = ccNone;
        uint32_t CellAlphaColor = 0;
        int MaxLength = 0;
        TQelDataQuelle DataQuelle = TQelDataQuelle(0);
        int DataQIndex = 0;
        float CellArp = 0;
        int CharCase = 0;
        bool RightReadOnly = false;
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
    bool FLLException : 1 = false;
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
    mrIsChecked,
    mrPosX,
    mrPosY
};

class IQelSgRowMap {
public:
    virtual ~IQelSgRowMap() = default;
    // The field name of the column holding the role; empty for none.
    virtual QString RoleFieldName(TQelMapRowRole ARole) const = 0;
    virtual void SetMapHasChanged() = 0;
    // The map's record (the rows' and cells' records start from it).
    virtual TQelPageParents MapParents() const = 0;
    // The map's segment loads its data: changes raise no flags.
    virtual bool MapDataLoading() const = 0;
};

class TQelSgRow {
public:
    TQelSgRow(TQelGridRowType ARowType, TQelSimpleGrid *AGrid, TQelSgColumns *AColumns);
    TQelSgRow(const TQelSgRow &) = delete;
    TQelSgRow &operator=(const TQelSgRow &) = delete;
    ~TQelSgRow();
    // A row the grid made may sit in one block with room for its cells.
    static void operator delete(void *APtr) { ::operator delete(APtr); }

    TQelPageParents Parents() const;
    TQelSimpleGrid *Grid() const { return FGrid; }
    TQelSgColumns *Columns() const { return FColumns; }
    TQelGridRowType RowType() const { return FRowType; }
    int Count() const { return int(FInRoom + FMore.size()); }
    // Creates cells up to ACol; nil for a negative ACol; raises past the
    // last column.
    TQelSgCell *GetCell(int ACol);
    TQelSgCell *CellIfAny(int ACol) const
    {
        if (unsigned(ACol) < FInRoom)
            return RoomCell(ACol);
        return ACol >= 0 && ACol < Count() ? FMore[size_t(ACol) - FInRoom] : nullptr;
    }
    TQelSgCell *AddCell();
    TQelSgCell *GetCellByFieldName(const QString &AFieldName);
    void RemoveCell(int ACol);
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
    // The position in picture pixels; writes "map_x" and "map_y".
    QPoint Pos() const { return FPos; }
    void SetPos(QPoint AValue);
    TQelDiaLegendPos CaptionPos = lpNone;
    // The painted area of the item's check box, picture pixels: set when
    // the row is drawn, read by the hit test.
    QRectF CheckboxRect;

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
    friend class TQelSimpleGrid; // makes rows with room, reads ahead through cells
    // A row followed in its block by room for ACellRoom cells, so that a
    // row and its cells are one allocation and neighbours in memory.
    static std::unique_ptr<TQelSgRow>
    NewWithCellRoom(TQelGridRowType ARowType, TQelSimpleGrid *AGrid, TQelSgColumns *AColumns);
    void *RoomSlot(uint32_t AIndex) const;
    TQelSgCell *RoomCell(int AIndex) const;
    bool InRoom(const TQelSgCell *ACell) const;
    void FreeCell(TQelSgCell *ACell);
    TQelGridRowType FRowType;
    TQelSimpleGrid *FGrid;
    TQelSgColumns *FColumns;
    bool FHasChanged = false;
    void WriteRole(TQelMapRowRole ARole, const QString &AText);
    QString FCaption, FHint;
    int FFontSize = 0;
    bool FFontBold = false, FCanCheck = false, FIsChecked = false;
    uint32_t FFontColor = 0;
    QPoint FPos;
    // The cells: the first FInRoom are the room's first slots in column
    // order, found without a pointer; the rest are listed in FMore (owned:
    // one in the room is destroyed in place, any other deleted).  Last, so
    // that they meet the room.
    std::vector<TQelSgCell *> FMore;
    uint32_t FRoom = 0;     // cells the room behind the row can hold
    uint32_t FRoomUsed = 0; // room slots handed out (a removed one stays used)
    uint32_t FInRoom = 0;
};

inline void *TQelSgRow::RoomSlot(uint32_t AIndex) const
{
    // The room starts right behind the row (its size is a multiple of the
    // cells' alignment, checked where rows are made).
    auto *room = reinterpret_cast<char *>(const_cast<TQelSgRow *>(this)) + sizeof(TQelSgRow);
    return room + size_t(AIndex) * sizeof(TQelSgCell);
}

inline TQelSgCell *TQelSgRow::RoomCell(int AIndex) const
{
    return std::launder(static_cast<TQelSgCell *>(RoomSlot(uint32_t(AIndex))));
}
