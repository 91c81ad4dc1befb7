// This file contains TQelDiagram, the data of a diagram segment: the
// kind, the legend position and the scroll-bar flags, the columns, the
// rows (one row of doubles per x value, uQelDiaRows.h), the diagram it is
// joined to, and the value and date ranges Prepare works out.  It knows no
// widget: the diagram body draws it.
//
//     #dia_seg y=bar pos=bottom            kind and legend
//     #dia_col f=day y=date                the x column, dates
//     #dia_col f=qty c=Quantity cl=blue    a series
//     #dia_data q=sql                      AddRowSl per record, then Prepare
//
// Keys: a date x column keys its rows by the day as "yyyy-mm-dd" (DayKey),
// so that key order is date order; a text x column by the x text.  Dates
// are whole days: cell 0 of a row holds the day without a time of day.
//
// Prepare, after the rows are loaded:
//   | kind                 | value range                                   |
//   |----------------------|-----------------------------------------------|
//   | line, bar, sbs       | smallest and largest cell of every series      |
//   | stack                | 0 to the largest row sum of the series cells  |
//   | cake, none           | the start values 2147483647 / -2147483647     |
// then, for a date x column, the date range is cell 0 of the first and of
// the last row, and every day between them without a row gets one, all 0.
#pragma once

#include "uQelDiaColumns.h"
#include "uQelDiaRows.h"
#include "uQelPageParents.h"
#include "uQelTypes.h"
#include "uQelValues.h"

#include <QString>
#include <memory>

class TQelDiaGeometry;
class TQelDiagram;

// What a diagram's widget offers a diagram joined to it.
class IQelDiaView {
public:
    virtual ~IQelDiaView() = default;
    virtual TQelDiaGeometry &Geometry() = 0;
    // A joined diagram changed the view: a repaint, and the page's task
    // "repaint" when its date range changed.
    virtual void JoinedChange(bool ADateRangeChanged) = 0;
};

class TQelDiagram {
public:
    // The diagram of the segment AParents.Segment (its record copied, Dia
    // set to the diagram).
    explicit TQelDiagram(const TQelPageParents &AParents);
    TQelDiagram(const TQelDiagram &) = delete;
    TQelDiagram &operator=(const TQelDiagram &) = delete;

    TQelPageParents Parents;
    TQelDiaColumns &Columns() { return FColumns; }
    const TQelDiaColumns &Columns() const { return FColumns; }
    const TQelDiaRowList &Rows() const { return FRows; }

    TQelGridDiaType DiaType = dtNone;
    TQelDiaLegendPos LegendPos = lpNone;
    // The keywords: "none", "line", "bar", "sbs", "stack", "cake" and
    // "none", "left", "bottom", "right", "top".  Setting compares exactly
    // (callers pass the text lower-cased); any other text gives dtNone or
    // lpNone.
    QString DiaTypeName() const;
    void SetDiaTypeName(const QString &AName);
    QString LegendPosName() const;
    void SetLegendPosName(const QString &AName);
    bool ScrollHorzVisible = true;
    bool ScrollVertVisible = true;
    // The diagram that follows this one's horizontal zoom: a weak
    // reference (nullptr once that diagram is freed).
    TQelDiagram *JoinDiagram() const { return FJoinAlive.expired() ? nullptr : FJoinDiagram; }
    void SetJoinDiagram(TQelDiagram *ADiagram);
    // The widget that shows the diagram (none for the bare data); set and
    // cleared by that widget.
    IQelDiaView *View = nullptr; // not owned

    // True when the x column (column 0) is a date column.
    bool HasDateAxis() const;
    // A new row under AKey with one cell per column, all 0, and its index;
    // a key that a row has already is an error ("String list does not
    // allow duplicates").
    int AddRow(const QString &AKey);
    TQelDiaRow *AddRowSl(const QString &AKey);
    // As AddRowSl; nullptr, changing nothing, for a key that a row has.
    TQelDiaRow *AddRowIfNew(const QString &AKey);
    // The same under the key of the day ADay (DayKey), which must lie in
    // the calendar.
    TQelDiaRow *AddDayRowIfNew(TDateTime ADay);
    // Cell ACol of row ARow; a row or cell outside the rows is an error
    // (writing adds no row).
    double Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, double AValue);

    // The value and date ranges (see the file comment); after the rows.
    void Prepare();
    // Grows with every Prepare (the views redraw their data).
    quint64 Generation() const { return FGeneration; }
    double MinValue() const { return FMinValue; }
    double MaxValue() const { return FMaxValue; }
    TDateTime MinDate() const { return FMinDate; }
    TDateTime MaxDate() const { return FMaxDate; }

    // The day of a date-time without its time of day, and its key
    // "yyyy-mm-dd" (empty outside the calendar).
    static TDateTime WholeDay(TDateTime AValue);
    static QString DayKey(TDateTime ADay);

private:
    double &Cell(int ACol, int ARow) const;
    void SeriesRange();
    void StackRange();
    void FillDays();

    TQelDiaColumns FColumns;
    TQelDiagram *FJoinDiagram = nullptr; // not owned; valid while FJoinAlive lives
    std::weak_ptr<char> FJoinAlive;
    std::shared_ptr<char> FAlive = std::make_shared<char>(); // expires with this diagram
    quint64 FGeneration = 0;
    TQelDiaRowList FRows;
    double FMinValue = 0;
    double FMaxValue = 0;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
};
