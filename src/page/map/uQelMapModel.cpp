// This file contains the data of a map segment (see uQelMapModel.h).
#include "uQelMapModel.h"

#include "uQelError.h"
#include "uQelPageSegment.h"

#include <QHash>

namespace {

// Monday to Sunday, the same for both parities.
constexpr TAlphaColor CMonthColors[7] = {0xFF00DD00, 0xFF00DDDD, 0xFFFF0000, 0xFF0000FF,
                                         0xFFFF00FF, 0xFF00DD00, 0xFFFF0000};

// C++ gives a remainder the sign of its left operand, so -1 % 7 is -1 and would point outside
// FMonthColors. Both colour accessors therefore call this before they reduce an index.
void RequireIndex(int ACol, int ARow)
{
    if (ACol < 0 || ARow < 0)
        throw EQelError(
            QStringLiteral("Month colour index %1, %2 is negative").arg(ACol).arg(ARow));
}

} // namespace

TQelMapModel::TQelMapModel(const TQelPageParents &AParents) : FColumns(AParents)
{
    Parents.CreateFrom(AParents);
    for (int col = 0; col < 7; ++col)
        for (int row = 0; row < 2; ++row)
            FMonthColors[col][row] = CMonthColors[col];
}

TQelMapModel::~TQelMapModel() = default;

QString TQelMapModel::MapTypeName() const
{
    return MapType == mtMonthCalendar ? QStringLiteral("mc") : QStringLiteral("check");
}

void TQelMapModel::SetMapTypeName(const QString &AName)
{
    MapType = AName == u"mc" ? mtMonthCalendar : mtCheck;
}

void TQelMapModel::SetHasChanged(bool AValue)
{
    FHasChanged = AValue;
    // Only true travels upwards; clearing the map's flag leaves the segment's flag as it is.
    if (AValue && Parents.Segment)
        Parents.Segment->SetHasChanged(true);
}

void TQelMapModel::ResetChangedFlags()
{
    FHasChanged = false;
    // Header rows and the segment's flag keep their state. The inner loop uses the result of
    // CellIfAny untested, so it relies on a cell being there for each index below the row's
    // Count().
    for (const auto &row : FDataRowList) {
        row->StoreHasChanged(false);
        for (int col = 0; col < row->Count(); ++col)
            row->CellIfAny(col)->StoreHasChanged(false);
    }
}

const TQelMapColumnKind *TQelMapModel::ColumnKind(const QString &AKind)
{
    using M = TQelMapModel;
    // An entry holds a pointer to member, so one table serves every model: the caller applies
    // Field to its own object. The table is built on the first call and not changed afterwards, so
    // the pointer returned into it stays valid.
    static const QHash<QString, TQelMapColumnKind> kinds{
        {QStringLiteral("map_c"), {&M::Field_Caption, ctText}},
        {QStringLiteral("map_h"), {&M::Field_Hint, ctText}},
        {QStringLiteral("map_z"), {&M::Field_IsChecked, ctBool}},
        {QStringLiteral("map_e"), {&M::Field_CanCheck, ctBool}},
        {QStringLiteral("map_x"), {&M::Field_PosX, ctInt}},
        {QStringLiteral("map_y"), {&M::Field_PosY, ctInt}},
        {QStringLiteral("map_s"), {&M::Field_FontSize, ctInt}},
        {QStringLiteral("map_b"), {&M::Field_FontBold, ctBool}},
        {QStringLiteral("map_q"), {&M::Field_FontColor, ctInt}},
        {QStringLiteral("map_p"), {&M::Field_CaptionPos, ctText}},
    };
    const auto it = kinds.constFind(AKind);
    return it == kinds.constEnd() ? nullptr : &*it;
}

TAlphaColor TQelMapModel::MonthColors(int ACol, int ARow) const
{
    RequireIndex(ACol, ARow);
    // Column 9 and row 3 read FMonthColors[2][1], Wednesday in an odd week, so callers can count
    // on over weeks without wrapping the index.
    return FMonthColors[ACol % 7][ARow % 2];
}

void TQelMapModel::SetMonthColors(int ACol, int ARow, TAlphaColor AValue)
{
    RequireIndex(ACol, ARow);
    FMonthColors[ACol % 7][ARow % 2] = AValue;
}

// Grows the list until it holds ARow: with 2 rows present, asking for row 4 appends rows 2, 3 and
// 4. The list holds unique_ptrs, so row pointers handed out earlier survive a reallocation of the
// vector.
TQelSgRow *TQelMapModel::RowAt(TRowList &AList, TQelGridRowType AType, int ARow)
{
    if (ARow < 0)
        throw EQelError(QStringLiteral("Map row %1 does not exist").arg(ARow));
    while (int(AList.size()) <= ARow) {
        auto row = std::make_unique<TQelSgRow>(AType, nullptr, &FColumns);
        row->Map = this;
        // The size before the push is the place the new row will take, so RowIndex matches the
        // row's position in its list.
        row->RowIndex = int(AList.size());
        AList.push_back(std::move(row));
    }
    return AList[size_t(ARow)].get();
}

TQelSgCell *TQelMapModel::Cells(TQelGridRowType AType, int ACol, int ARow)
{
    switch (AType) {
    case rtData:
    case rtDisplayData:
        return DataRow(ARow)->GetCell(ACol);
    case rtHeader:
        return RowAt(FHeaderRowList, rtHeader, ARow)->GetCell(ACol);
    default:
        return nullptr;
    }
}

TQelSgRow *TQelMapModel::DataRow(int ARow)
{
    return RowAt(FDataRowList, rtData, ARow);
}

TQelSgRow *TQelMapModel::DisplayRow(int ARow) const
{
    // A negative row and a row past the end both come back as nullptr here, so both raise the same
    // error.
    TQelSgRow *row = DataRowIfAny(ARow);
    if (!row)
        throw EQelError(QStringLiteral("Map row %1 does not exist").arg(ARow));
    return row;
}

TQelSgRow *TQelMapModel::DataRowIfAny(int ARow) const
{
    return ARow >= 0 && ARow < DataRowCount() ? FDataRowList[size_t(ARow)].get() : nullptr;
}

int TQelMapModel::RowCount(TQelGridRowType AType) const
{
    return AType == rtHeader ? int(FHeaderRowList.size()) : DataRowCount();
}

int TQelMapModel::RowCountOf(const TQelMapModel *AMap, TQelGridRowType AType)
{
    return AMap ? AMap->RowCount(AType) : 0;
}

QString TQelMapModel::RoleFieldName(TQelMapRowRole ARole) const
{
    switch (ARole) {
    case mrCaption:
        return Field_Caption;
    case mrHint:
        return Field_Hint;
    case mrFontSize:
        return Field_FontSize;
    case mrFontBold:
        return Field_FontBold;
    case mrFontColor:
        return Field_FontColor;
    case mrCanCheck:
        return Field_CanCheck;
    case mrIsChecked:
        return Field_IsChecked;
    case mrPosX:
        return Field_PosX;
    case mrPosY:
        return Field_PosY;
    }
    // Reached only for a value outside the listed roles. As the switch has no default label,
    // compilers that check enum switches can report a role added later.
    return QString();
}

bool TQelMapModel::MapDataLoading() const
{
    // A map without a segment counts as not loading.
    return Parents.Segment && Parents.Segment->IsDataLoading;
}
