// This file contains TQelMapModel, the data of a map segment without any
// widget: the kind, the scales, the month colours, the field names of the
// special columns, the columns and the rows (grid rows whose map-row
// properties say where and how each item is drawn). The map body
// (TQelMap, uQelMap.h) shows it; the form builder's map lines fill it.
//
//     #map_seg fn=plan.png y=check d=plan1      picture, kind, view key
//     #grd_col f=room y=map_c                   the caption's field
//     #grd_col f=done y=map_z                   the ticked state's field
//     #grd_col f=room_id                        a plain column
//     #map_data q=sql                           one row per record
//
// Special columns ("map_" kinds of a column line) and the field property
// each sets:
//   | kind  | field property   | cell type | kind  | field property   | type |
//   |-------|------------------|-----------|-------|------------------|------|
//   | map_c | Field_Caption    | text      | map_y | Field_PosY       | int  |
//   | map_h | Field_Hint       | text      | map_s | Field_FontSize   | int  |
//   | map_z | Field_IsChecked  | bool      | map_b | Field_FontBold   | bool |
//   | map_e | Field_CanCheck   | bool      | map_q | Field_FontColor  | int  |
//   | map_x | Field_PosX       | int       | map_p | Field_CaptionPos | text |
//
// A map-row setter (TQelSgRow) writes its value into the row's cell of the
// column whose field the role's property names (see uQelSgCell.h).
//
// Rows: the data rows are the display rows (one list); header rows are a
// list of their own. Cells and DataRow make missing rows (and cells);
// DisplayRow makes nothing and raises past the rows.
#pragma once

#include "uQelColors.h"
#include "uQelPageParents.h"
#include "uQelSgCell.h"
#include "uQelSgColumns.h"
#include "uQelTypes.h"
#include "uQelZoomView.h"

#include <QString>
#include <memory>
#include <vector>

class TQelMapModel;

// What a "map_" kind of a column line makes of its column.
struct TQelMapColumnKind {
    QString TQelMapModel::*Field = nullptr; // the field property it sets
    TQelPageCellType CellType = ctText;
};

class TQelMapModel : public IQelSgRowMap {
public:
    // The model of the segment AParents.Segment (its record copied).
    explicit TQelMapModel(const TQelPageParents &AParents);
    TQelMapModel(const TQelMapModel &) = delete;
    TQelMapModel &operator=(const TQelMapModel &) = delete;
    ~TQelMapModel() override;

    // The segment's record with Map set to the map (set by the body).
    TQelPageParents Parents;

    TQelMapType MapType = mtCheck;
    // "check" or "mc"; writing "mc" gives mtMonthCalendar, any other text
    // mtCheck (callers pass the text lower-cased).
    QString MapTypeName() const;
    void SetMapTypeName(const QString &AName);

    // Writing true also flags the segment.
    bool HasChanged() const { return FHasChanged; }
    void SetHasChanged(bool AValue);
    // HasChanged false, and the flags of every data row and its cells.
    void ResetChangedFlags();

    // The field names of the special columns; empty: no such column.
    QString Field_Caption, Field_FontSize, Field_FontBold, Field_FontColor, Field_CanCheck,
        Field_IsChecked, Field_PosX, Field_PosY, Field_CaptionPos, Field_Hint;
    // The special column kind AKind ("map_c" and so on, lower-case); nullptr
    // for any other text.
    static const TQelMapColumnKind *ColumnKind(const QString &AKind);

    // The key the view is stored under; empty: neither stored nor restored.
    QString Definition;
    // The row being ticked while the after-edit event of a click runs.
    int ClickRow = -1;
    TQelMapSaveRectEvent OnSaveRect;
    double FontSizeScale = 1;
    // The width of a month calendar, picture pixels.
    double MonthCalendarSize = 1;

    // The colour of the weekday ACol (Monday 0) in a week of parity ARow;
    // ACol is taken modulo 7 and ARow modulo 2, a negative index raises.
    TAlphaColor MonthColors(int ACol, int ARow) const;
    void SetMonthColors(int ACol, int ARow, TAlphaColor AValue);

    TQelSgColumns &Columns() { return FColumns; }
    const TQelSgColumns &Columns() const { return FColumns; }

    // The cell ACol of row ARow of the data (rtData, rtDisplayData) or
    // header rows (rtHeader), made with the rows and cells before it when
    // missing; nullptr for another row type.
    TQelSgCell *Cells(TQelGridRowType AType, int ACol, int ARow);
    // Data row ARow, made with the rows before it when missing.
    TQelSgRow *DataRow(int ARow);
    // Display row ARow; raises past the rows (makes nothing).
    TQelSgRow *DisplayRow(int ARow) const;
    // Data row ARow when it exists, else nullptr.
    TQelSgRow *DataRowIfAny(int ARow) const;
    int DataRowCount() const { return int(FDataRowList.size()); }
    // The display rows for rtDisplayData, the header rows for rtHeader, the
    // data rows for any other type.
    int RowCount(TQelGridRowType AType) const;
    // As RowCount; 0 for no map.
    static int RowCountOf(const TQelMapModel *AMap, TQelGridRowType AType);
    // The rows a filter lets through (not owned; the data rows own them).
    std::vector<TQelSgRow *> &DataRowFilteredList() { return FDataRowFilteredList; }

    // IQelSgRowMap
    QString RoleFieldName(TQelMapRowRole ARole) const override;
    void SetMapHasChanged() override { SetHasChanged(true); }
    TQelPageParents MapParents() const override { return Parents; }
    bool MapDataLoading() const override;

private:
    using TRowList = std::vector<std::unique_ptr<TQelSgRow>>;
    TQelSgRow *RowAt(TRowList &AList, TQelGridRowType AType, int ARow);

    bool FHasChanged = false;
    TAlphaColor FMonthColors[7][2];
    TQelSgColumns FColumns;
    TRowList FDataRowList;                         // owned; also the display rows
    std::vector<TQelSgRow *> FDataRowFilteredList; // not owned
    TRowList FHeaderRowList;                       // owned
};
