// This file contains the rows and cells of a grid: on-demand cells, the
// changed flags and their propagation, the typed change of a cell's text,
// the display text and the toggles of check-like cells.
#include "uQelSgCell.h"

#include "uQelCellNumbers.h"
#include "uQelComboHelper.h"
#include "uQelColors.h"
#include "uQelDateRules.h"
#include "uQelError.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPageSegment.h"
#include "uQelScaledNumbers.h"
#include "uQelSimpleGrid.h"

#include <QRegularExpression>
#include <algorithm>
#include <atomic>

namespace {

// Whether the radio rule holds for the cell: its own type or its column's
// is the radio.
bool IsRadio(const TQelSgCell &ACell)
{
    const TQelSgColumn *column = ACell.Column();
    return ACell.CellType() == ctRadio || (column && column->CellType() == ctRadio);
}

// The number of a typed amount: a unit word before or after it is dropped,
// "." only in front of each group of three digits; empty when it would
// change meaning.
std::optional<QString> NormalisedNumber(const QString &AText, bool AWithDecimals)
{
    // Only letters count as a unit. "EUR 1.234,50" becomes "1234,50", while "5 %" keeps its sign
    // and is refused by the amount pattern.
    static const QRegularExpression unitBefore(R"(^\p{L}+\s*)");
    static const QRegularExpression unitAfter(R"(\s*\p{L}+$)");
    static const QRegularExpression amount(R"(^-?\d{1,3}(\.\d{3})*(,\d+)?$|^-?\d+(,\d+)?$)");
    QString text = AText.trimmed();
    text.remove(unitBefore);
    text.remove(unitAfter);
    // "1.234" passes as 1234, but "1.5" matches neither form of the pattern and gives no number,
    // so a decimal point is not silently read as a group separator. Without decimals a comma is
    // refused as well: "12,5" is no integer.
    if (!amount.match(text).hasMatch() || (!AWithDecimals && text.contains(',')))
        return std::nullopt;
    return text.remove('.');
}

// Walks from the last digit to the first and puts a blank in front of each full group of three
// only when another digit follows, so "1234567" becomes "1 234 567" and "123" stays as it is.
// Expects digits without a sign.
QString GroupedDigits(const QString &ADigits)
{
    QString result;
    int count = 0;
    for (qsizetype i = ADigits.size() - 1; i >= 0; --i) {
        if (count > 0 && count % 3 == 0)
            result.prepend(' ');
        result.prepend(ADigits[i]);
        ++count;
    }
    return result;
}

// The amount with ADecimals decimals and blanks between digit groups, exact
// over the whole range of the cell types; the text itself when it is none.
QString FormattedAmount(const QString &AText, int ADecimals)
{
    return QelGroupedDecimal(AText, ADecimals, u' ').value_or(AText);
}

} // namespace

// ---------------------------------------------------------------------------
// TQelSgCell
// ---------------------------------------------------------------------------

TQelPageParents TQelSgCell::Parents() const
{
    // Extends the row's parents by this cell and its column. The column is null when the cell's
    // index lies outside the columns.
    TQelPageParents parents = FRow->Parents();
    parents.Column = Column();
    parents.Cell = const_cast<TQelSgCell *>(this);
    return parents;
}

TQelSgColumn *TQelSgCell::Column() const
{
    TQelSgColumns *columns = FRow->Columns();
    return columns && FCol < columns->Count() ? columns->Items(FCol) : nullptr;
}

// Makes the rarely used properties on first write, so that a plain cell carries only an empty
// pointer. Const readers must test FExtra instead, as YFieldName does.
TQelSgCell::TExtra &TQelSgCell::Extra()
{
    if (!FExtra)
        FExtra = std::make_unique<TExtra>();
    return *FExtra;
}

TQelPageSegmentType TQelSgCell::SegType() const
{
    // The rows of a map have no grid and therefore answer stNone; type checks built on this are
    // false for them.
    return FRow->Grid() ? FRow->Grid()->SegmentType() : stNone;
}

bool TQelSgCell::IsGridSegment() const
{
    TQelPageSegmentType type = SegType();
    return type == stGrid || type == stXGrid || type == stXXGrid;
}

// Stores the text as it is, without normalising it or setting a changed flag; SetTextChange is the
// path for edits. The radio rule is kept here, so it also holds for texts that are set directly.
void TQelSgCell::SetText(const QString &AValue)
{
    if (IsRadio(*this) && StrToBoolJN(AValue) && IsGridSegment()) {
        TQelSimpleGrid *grid = FRow->Grid();
        // Sets the whole column to "N", this cell's row included, before the new text is stored
        // below. FText is written directly because only "N" is stored and no further radio
        // handling is needed.
        for (int row = 0; row < grid->RowCount(rtData); ++row)
            grid->Cells(rtData, FCol, row)->FText = "N";
    }
    FText = AValue;
}

// Turns a typed text into the form that is stored, or raises EQelError. It changes nothing in the
// cell's text, so a refused input leaves the old text in place.
QString TQelSgCell::Normalised(const QString &AText, bool ALookupAsText) const
{
    TQelPageCellType type = CellType();
    QString text = AText;
    if (QelCellStoresKey(type) && ALookupAsText) {
        // The caption stands for its key in the list the cell shows (a live
        // list is filled first).
        TQelComboHelper *list = nullptr;
        // Passing false fills a live list only when it is not filled yet. Without a list the text
        // is kept as typed.
        if (const_cast<TQelSgCell *>(this)->GetLookupHelper(list, false) && list)
            text = list->GetGuidFromCaption(AText);
    } else if (QelCellIsNumber(type) && !AText.trimmed().isEmpty()) {
        // Only ctInt refuses decimals here; the range check and the canonical form then follow
        // from the cell type.
        std::optional<QString> number = NormalisedNumber(AText, type != ctInt);
        if (!number)
            throw EQelError("Not a number: " + AText);
        QelCheckCellNumber(type, AText, *number);
        text = QelCanonicalCellNumber(type, *number);
    } else if (QelCellIsDate(type) && !AText.trimmed().isEmpty()) {
        // Dates are only checked, as date with time or as date alone; the text itself is stored as
        // typed.
        if (!TryStrToDateTime(AText.trimmed()) && !TryStrToDate(AText.trimmed()))
            throw EQelError("Not a date: " + AText);
    } else if (QelCellIsTick(type)) {
        text = BoolToYN(StrToBoolJN(AText));
    }
    QString ignore;
    // The ignored characters come from the column in a grid and from the cell itself in a value
    // list. They are removed last, after the checks above have seen the full text.
    if (IsGridSegment()) {
        if (TQelSgColumn *column = Column())
            ignore = column->CellCharsIgnore;
    } else if (SegType() == stValueList) {
        ignore = CharsIgnore();
    }
    for (QChar c : ignore)
        text.remove(c);
    return text;
}

void TQelSgCell::SetTextChange(const QString &AText, bool AAlwaysChanged, bool AChangeWhileLoading,
                               bool ALookupAsText)
{
    // Compares with the text as typed, before it is normalised: with "1234" stored, "1.234" counts
    // as a change although the same amount may be stored again.
    bool changed = FText != AText;
    TQelSimpleGrid *grid = FRow->Grid();
    // A row belongs to a grid or to a map, and each has its own loading state.
    bool loading = grid ? grid->IsDataLoading() : FRow->Map && FRow->Map->MapDataLoading();
    if (changed) {
        QString text = Normalised(AText, ALookupAsText);
        // The cells that lose their radio mark are gathered before SetText, which sets them to
        // "N"; afterwards they could not be told from the rows that were never marked. They are
        // flagged as changed only after the new text is in place.
        std::vector<TQelSgCell *> cleared;
        if (IsRadio(*this) && !loading && StrToBoolJN(text) && IsGridSegment())
            for (int row = 0; row < grid->RowCount(rtData); ++row) {
                TQelSgCell *other = grid->Cells(rtData, FCol, row);
                if (other != this && StrToBoolJN(other->FText))
                    cleared.push_back(other);
            }
        SetText(text);
        for (TQelSgCell *other : cleared)
            other->SetHasChanged(true);
    }
    // While data is loading, nothing is flagged unless AChangeWhileLoading is set, not even with
    // AAlwaysChanged. Outside loading, AAlwaysChanged flags the cell even when the text is the
    // same.
    if ((!loading || AChangeWhileLoading) && (AAlwaysChanged || changed))
        SetHasChanged(true);
    if (TQelPage *page = FRow->Parents().Page)
        page->SetStatus();
}

// Setting the flag also flags the row and the grid, while clearing it touches this cell alone, as
// other cells may still be changed. Cells that hold no data ignore both.
void TQelSgCell::SetHasChanged(bool AValue)
{
    TQelSgColumn *column = Column();
    if (FNoData || (column && column->CellNoData))
        return;
    FHasChanged = AValue;
    if (!AValue)
        return;
    if (TQelSimpleGrid *grid = FRow->Grid())
        grid->SetHasChanged(true);
    // A row of a map has no grid; its change reaches the map through the row.
    FRow->SetHasChanged(true);
}

bool TQelSgCell::ReadOnly() const
{
    TQelSgColumn *column = Column();
    TQelSimpleGrid *grid = FRow->Grid();
    return FReadOnly || (column && column->CellReadOnly) || (grid && grid->SegmentReadOnly());
}

QString TQelSgCell::YFieldName() const
{
    QString own = FExtra ? FExtra->YFieldName : QString();
    return own.isEmpty() ? DataFieldName() : own;
}

QString TQelSgCell::GetDisplayText(bool ANumFormat, qsizetype AMaxLength) const
{
    // AMaxLength limits the work and the result for long texts; a negative value means no limit.
    const bool cut = AMaxLength >= 0 && FText.size() > AMaxLength;
    const QString text = cut ? FText.left(AMaxLength) : FText;
    TQelPageCellType type = CellType();
    if (type == ctGuid)
        return QString(3, QChar(0xB0));
    if (type == ctIBAN) {
        QString result;
        result.reserve(text.size() + text.size() / 4 + 1);
        for (qsizetype i = 0; i < text.size(); ++i) {
            result += text[i];
            // A blank follows every fourth character, the last one included: "ABCDEFGH" becomes
            // "ABCD EFGH ".
            if (i % 4 == 3)
                result += ' ';
        }
        return result;
    }
    if (FPassword)
        return QString(text.size(), '*');
    if (QelCellStoresKey(type)) {
        // A cell that stores a key shows its caption. Without a list it shows nothing rather than
        // the raw key. The limit applies to the caption, while the lookup needs the whole FText.
        TQelComboHelper *list = nullptr;
        if (!const_cast<TQelSgCell *>(this)->GetLookupHelper(list, false) || !list)
            return QString();
        const QString caption = list->GetCaptionGuid(FText);
        return AMaxLength >= 0 ? caption.left(AMaxLength) : caption;
    }
    // A cut number is not formatted, since its first digits would read as a different amount.
    if (ANumFormat && !cut && QelCellIsNumber(type) && !FText.isEmpty()) {
        TQelSgColumn *column = Column();
        // In a value list each cell has its own alignment; elsewhere the column decides, if there
        // is one.
        TQelAlignment alignment =
            SegType() == stValueList || !column ? Alignment() : column->CellAlignment;
        if (alignment == taRightJustify) {
            // Right alignment groups whole numbers only: "-1234" becomes "-1 234", and a text with
            // decimals is shown unchanged.
            std::optional<qint64> value = TryStrToInt64(FText);
            if (!value)
                return FText;
            QString digits = QString::number(*value < 0 ? -*value : *value);
            return ((*value < 0 ? "-" : "") + GroupedDigits(digits)).trimmed();
        }
        if (alignment == taDecimal2)
            return FormattedAmount(FText, 2).trimmed();
        if (alignment == taDecimal4)
            return FormattedAmount(FText, 4).trimmed();
    }
    return text;
}

// Picks the list in a fixed order: the cell's own fixed list, the column's shared fixed list for
// data rows, then a live list. False means that no list applies and ALookupHelper is null.
bool TQelSgCell::GetLookupHelper(TQelComboHelper *&ALookupHelper, bool ALive)
{
    TQelSgColumn *column = Column();
    TQelPageCellType own = CellType();
    // Without a column the type falls back to ctText. The second branch reads column without a
    // null check, so ctText must never become a type with a fixed list.
    TQelPageCellType columnType = column ? column->CellType() : ctText;
    bool dataRow = FRow->RowType() == rtData;
    bool live = false;
    ALookupHelper = nullptr;
    if (QelCellHasFixedList(own) && LookupHelper()) {
        ALookupHelper = LookupHelper();
    } else if (QelCellHasFixedList(columnType) && dataRow && column->CellLookupHelper) {
        ALookupHelper = column->CellLookupHelper;
    } else if (((QelCellHasLiveList(columnType) && dataRow) || QelCellHasLiveList(own)) &&
               LookupHelper()) {
        ALookupHelper = LookupHelper();
        live = true;
    } else {
        return false;
    }
    // A live list is filled again on each call with ALive, otherwise only while it is not marked
    // as filled. Fixed lists are returned as they are.
    if (!live || !(ALive || !ALookupHelper->Filled))
        return true;
    TQelPageParents parents = Parents();
    // Without a page or a handler the list is returned unfilled, and the result is still true.
    if (parents.Page && parents.Page->OnFillLookupLiveEvent)
        parents.Page->OnFillLookupLiveEvent(parents.Page, ALookupHelper, this);
    return true;
}

void TQelSgCell::SetCellColorString(const QString &ACellColor)
{
    QString text = ACellColor.trimmed().toUpper();
    TExtra &extra = Extra();
    // Case and outer blanks do not matter: " ix5 " selects DiagramColor(5), and "IX" without a
    // valid number selects DiagramColor(0). A text that matches no branch removes the colour.
    if (text.startsWith("IX")) {
        extra.CellColor = ccIndex;
        extra.CellAlphaColor = DiagramColor(StrToIntDef(text.mid(2), 0));
    } else if (text == "GREEN" || text == "1") {
        extra.CellColor = ccGreen;
    } else if (text == "YELLOW" || text == "2") {
        extra.CellColor = ccYellow;
    } else if (text == "RED" || text == "3") {
        extra.CellColor = ccRed;
    } else if (text == "HEADER") {
        extra.CellColor = ccHeader;
    } else {
        extra.CellColor = ccNone;
    }
}

void TQelSgCell::SetBool(bool AValue)
{
    // The second argument flags the cell even when the value stays the same; read-only cells
    // ignore the call.
    if (!ReadOnly())
        SetTextChange(AValue ? "Y" : "N", true, false, false);
}

void TQelSgCell::SetTodo(QChar AValue)
{
    if (!ReadOnly())
        SetTextChange(QString(AValue), true, false, false);
}

// Runs a change between two edit events of the page. The first may replace the text or abort the
// change; the second is raised in either case and gets the abort state.
void TQelSgCell::ToggleWithEvents(const QString &ANewText, bool ARadio)
{
    if (ReadOnly())
        return;
    QString text = ANewText;
    bool abort = false;
    TQelPageParents parents = Parents();
    if (parents.Page)
        parents.Page->DoEditEvent(parents, false, text, abort, Command(), FHasChanged);
    if (!abort)
        SetTextChange(text, true, false, false);
    if (parents.Page)
        parents.Page->DoEditEvent(parents, true, text, abort, Command(),
                                  ARadio ? true : FHasChanged);
}

void TQelSgCell::ToggleBool()
{
    // The text is read by its truth value, so an empty cell or another false text turns to "Y".
    ToggleWithEvents(StrToBoolJN(FText) ? "N" : "Y", false);
}

void TQelSgCell::ToggleRadio()
{
    // A radio is only ever switched on by a click; the other rows of the column are cleared in
    // SetTextChange.
    ToggleWithEvents("Y", true);
}

void TQelSgCell::ToggleTodo()
{
    if (ReadOnly())
        return;
    QChar first = FText.isEmpty() ? QChar(' ') : FText.toUpper()[0];
    // The cycle is A, C, R, empty and back to A; lower case counts too, and an unknown text starts
    // at A. Unlike ToggleBool, this raises no edit events.
    QString next = first == 'A' ? "C" : first == 'C' ? "R" : first == 'R' ? "" : "A";
    SetTextChange(next, true, false, false);
}

void TQelSgCell::ToggleTriPlus()
{
    if (ReadOnly())
        return;
    QChar first = FText.isEmpty() ? QChar(' ') : FText[0];
    // The cycle is "0", "-", "+" and back to "0"; an empty or unknown text starts at "0".
    SetTextChange(first == '-' ? "+" : first == '0' ? "-" : "0", true, false, false);
}

void TQelSgCell::ToggleTriEx()
{
    if (ReadOnly())
        return;
    QChar first = FText.isEmpty() ? QChar(' ') : FText[0];
    // The cycle is "0", "?", "!" and back to "0"; an empty or unknown text starts at "0".
    SetTextChange(first == '0' ? "?" : first == '?' ? "!" : "0", true, false, false);
}

// ---------------------------------------------------------------------------
// TQelSgRow
// ---------------------------------------------------------------------------

static quint64 NextRowSerial()
{
    // Atomic, so rows made on different threads still get different serials. The first row gets 1.
    static std::atomic<quint64> serial{0};
    return ++serial;
}

TQelSgRow::TQelSgRow(TQelGridRowType ARowType, TQelSimpleGrid *AGrid, TQelSgColumns *AColumns)
    : Serial(NextRowSerial()), FRowType(ARowType), FGrid(AGrid), FColumns(AColumns)
{
}

// The row owns its cells, but those in its own block must only be destroyed and not deleted, which
// FreeCell decides for each cell.
TQelSgRow::~TQelSgRow()
{
    for (int col = 0; col < Count(); ++col)
        FreeCell(CellIfAny(col));
}

// Allocates the row and room for one cell per column as a single block, with the cells directly
// behind the row. With 5 columns the block holds the row and 5 cell slots, which stay raw memory
// until AddCell builds cells in them.
std::unique_ptr<TQelSgRow>
TQelSgRow::NewWithCellRoom(TQelGridRowType ARowType, TQelSimpleGrid *AGrid, TQelSgColumns *AColumns)
{
    // The first slot starts at the end of the row, so the row's size must be a multiple of the
    // cell's alignment.
    static_assert(sizeof(TQelSgRow) % alignof(TQelSgCell) == 0);
    static_assert(alignof(TQelSgRow) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    const uint32_t room = AColumns ? uint32_t(std::max(AColumns->Count(), 0)) : 0;
    void *block = ::operator new(sizeof(TQelSgRow) + room * sizeof(TQelSgCell));
    TQelSgRow *row;
    try {
        row = ::new (block) TQelSgRow(ARowType, AGrid, AColumns);
    } catch (...) {
        ::operator delete(block);
        // No row exists yet whose destructor could run, so the raw block is released by hand.
        throw;
    }
    row->FRoom = room;
    return std::unique_ptr<TQelSgRow>(row);
}

// Tests the address against the whole room, not against FInRoom, because RemoveCell may leave
// cells in the room that are listed in FMore. The addresses are compared as integers, since
// ordering pointers to unrelated objects is unspecified.
bool TQelSgRow::InRoom(const TQelSgCell *ACell) const
{
    const auto at = reinterpret_cast<uintptr_t>(ACell);
    const auto room = reinterpret_cast<uintptr_t>(this) + sizeof(TQelSgRow);
    return at >= room && at < room + FRoom * sizeof(TQelSgCell);
}

void TQelSgRow::FreeCell(TQelSgCell *ACell)
{
    if (InRoom(ACell))
        ACell->~TQelSgCell();
    else
        delete ACell;
}

TQelPageParents TQelSgRow::Parents() const
{
    TQelPageParents parents;
    if (FGrid)
        parents.CreateFrom(FGrid->Parents);
    else if (Map)
        parents.CreateFrom(Map->MapParents());
    parents.Columns = FColumns;
    parents.Row = const_cast<TQelSgRow *>(this);
    return parents;
}

// Makes the cells up to ACol on demand, without gaps. A negative column gives null, while a column
// beyond the last one raises EQelError in AddCell.
TQelSgCell *TQelSgRow::GetCell(int ACol)
{
    if (ACol < 0)
        return nullptr;
    while (Count() <= ACol)
        AddCell();
    return CellIfAny(ACol);
}

TQelSgCell *TQelSgRow::AddCell()
{
    int col = Count();
    if (!FColumns || col >= FColumns->Count())
        throw EQelError(QString("Column %1 does not exist").arg(col));
    TQelSgCell *cell;
    // The row's cells are the first FInRoom slots followed by FMore. A slot may be used only while
    // nothing is listed in FMore and no slot was given up, otherwise the column order would break.
    if (FMore.empty() && FInRoom == FRoomUsed && FRoomUsed < FRoom) {
        cell = ::new (RoomSlot(FRoomUsed)) TQelSgCell(this, col);
        ++FRoomUsed;
        ++FInRoom;
    } else {
        // Reserving before the cell is made keeps it from leaking if memory runs out while the
        // list grows.
        FMore.reserve(size_t(FColumns->Count()) - FInRoom);
        cell = new TQelSgCell(this, col);
        FMore.push_back(cell); // room reserved: cannot throw
    }
    TQelPageSegmentType segment = FGrid ? FGrid->SegmentType() : stNone;
    TQelPageCellType columnType = FColumns->Items(col)->CellType();
    // Only data cells of the three grid types take over the column's type; in a value list just
    // the button is taken over, in rows of any type.
    if (FRowType == rtData && (segment == stGrid || segment == stXGrid || segment == stXXGrid))
        cell->SetCellType(columnType);
    else if (segment == stValueList && columnType == ctButton)
        cell->SetCellType(ctButton);
    return cell;
}

TQelSgCell *TQelSgRow::GetCellByFieldName(const QString &AFieldName)
{
    int col = FColumns ? FColumns->FieldName2Ix(AFieldName) : -1;
    return col < 0 ? nullptr : GetCell(col);
}

// Takes a cell out and moves the later ones up by one column. Built cells are not moved in memory,
// so pointers to the remaining cells stay valid.
void TQelSgRow::RemoveCell(int ACol)
{
    if (ACol < 0 || ACol >= Count())
        return;
    TQelSgCell *gone = CellIfAny(ACol);
    if (uint32_t(ACol) < FInRoom) {
        // The room's cells behind the removed one keep their places and
        // are listed from now on.
        std::vector<TQelSgCell *> more;
        // The new list is complete before any member changes, so a failed allocation leaves the
        // row as it was.
        more.reserve(FInRoom - uint32_t(ACol) - 1 + FMore.size());
        for (uint32_t i = uint32_t(ACol) + 1; i < FInRoom; ++i)
            more.push_back(RoomCell(int(i)));
        more.insert(more.end(), FMore.begin(), FMore.end());
        FMore = std::move(more);
        // FRoomUsed stays, so given up slots are not used again. With 5 cells in the room,
        // removing column 2 leaves FInRoom at 2 and lists the cells of slots 3 and 4 in FMore.
        FInRoom = uint32_t(ACol);
    } else {
        FMore.erase(FMore.begin() + (ACol - qsizetype(FInRoom)));
    }
    FreeCell(gone);
    // Each cell finds its column through FCol, so the cells behind the gap are renumbered.
    for (int i = ACol; i < Count(); ++i)
        CellIfAny(i)->FCol = i;
}

void TQelSgRow::SetHasChanged(bool AValue)
{
    FHasChanged = AValue;
    // A row of a map reports to the map and is done; only a set flag is passed on, never a cleared
    // one.
    if (AValue && Map) {
        Map->SetMapHasChanged();
        return;
    }
    if (!AValue || !FGrid)
        return;
    FGrid->SetHasChanged(true);
    // An additional row flags the row above it, and the call repeats there until a row that is not
    // additional is reached: with rows 5 and 6 additional to row 4, a change in 6 flags 5 and then
    // 4.
    if (IsAdditionalRow && FGrid->SegmentType() == stSGrid && RowIndex > 0)
        FGrid->Rows(rtData, RowIndex - 1)->SetHasChanged(true);
}

// Copies a property of a map row into the cell of the column that the map assigns to the role.
// Rows without a map and roles without a column are skipped; the property itself is set by the
// caller in either case.
void TQelSgRow::WriteRole(TQelMapRowRole ARole, const QString &AText)
{
    if (!Map)
        return;
    QString fieldName = Map->RoleFieldName(ARole);
    TQelSgCell *cell = fieldName.isEmpty() ? nullptr : GetCellByFieldName(fieldName);
    // With AAlwaysChanged off, writing the same value again does not flag the row, and neither
    // does a value written while the map loads.
    if (cell)
        cell->SetTextChange(AText, false, false, false);
}

void TQelSgRow::SetPos(QPoint AValue)
{
    FPos = AValue;
    WriteRole(mrPosX, QString::number(AValue.x()));
    WriteRole(mrPosY, QString::number(AValue.y()));
}

void TQelSgRow::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    WriteRole(mrCaption, AValue);
}

void TQelSgRow::SetHint(const QString &AValue)
{
    FHint = AValue;
    WriteRole(mrHint, AValue);
}

void TQelSgRow::SetFontSize(int AValue)
{
    FFontSize = AValue;
    WriteRole(mrFontSize, QString::number(AValue));
}

void TQelSgRow::SetFontBold(bool AValue)
{
    FFontBold = AValue;
    WriteRole(mrFontBold, BoolToYN(AValue));
}

void TQelSgRow::SetFontColor(uint32_t AValue)
{
    FFontColor = AValue;
    // The colour is stored as an unsigned decimal number: 0xFF000000 becomes "4278190080".
    WriteRole(mrFontColor, QString::number(AValue));
}

void TQelSgRow::SetCanCheck(bool AValue)
{
    FCanCheck = AValue;
    WriteRole(mrCanCheck, BoolToYN(AValue));
}

void TQelSgRow::SetIsChecked(bool AValue)
{
    FIsChecked = AValue;
    WriteRole(mrIsChecked, BoolToYN(AValue));
}
