// This file contains TFrmQelFilter, the filter dialog of a grid, cross-grid
// or double cross-grid segment (header button "F"): one row per listed
// column of the segment's grid, with its operator and two values.
//
//   +-- pnlDesk (scaled by the main window's scale) ----------------- 640 --+
//   |  pnlGrid ("pushpanel"), margins 8 8 8 50: a page with one grid      |
//   |   | No | Field | Operator        | Wert 1        | Wert 2         | |
//   |   | 2  | Name  | Teilstring CI v | ab            |                | |
//   |                                                                      |
//   |  [Clear all] 14,441              [Ok] 370,442      [Abort] 504,441   |
//   +---------------------------------------------------------------- 480 --+
//
// Sizes are design units: Ok and Abort keep their distance to the right
// and bottom edges, Clear all to the left and bottom.  "Ok" applies the
// rows as the segment grid's filter statement; "Abort", Esc and closing
// leave the statement as it was (also after "Clear all", which only empties
// the rows).  A column is listed unless its width is 1 or less (a hidden
// column reads 0) or it has no section name.
//
// The modal step goes through the dialog service (kind dkFilter): tests
// press the buttons from the service's hook, and a run without a user
// answers "Abort".
#pragma once

#include "uQelComboHelper.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QWidget;
class TQelPage;
class TQelPageSegment;
class TQelSimpleGrid;

class TFrmQelFilter : public QDialog {
public:
    // The dialog for ASegment's grid, built and filled, not shown.
    explicit TFrmQelFilter(TQelPageSegment &ASegment);
    ~TFrmQelFilter() override;

    // Shows the dialog modally for the segment's grid and applies the rows
    // on "Ok".  Segments of other types get nothing.
    static void ShowSegment(TQelPageSegment &ASegment);
    // Whether a segment of that type is offered the dialog.
    static bool Filterable(const TQelPageSegment &ASegment);

    // "Clear all": operator and values of every row become empty.
    void btnClearAllClick();
    // The rows as the segment grid's filter statement (after the filter
    // grid's open editor is committed).  Nothing when the segment's grid
    // has gone meanwhile.
    void ApplyFilter();

    QWidget *pnlDesk = nullptr;
    QWidget *pnlGrid = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAbort = nullptr;
    QPushButton *btnClearAll = nullptr;
    TQelPage *Page() const { return FPage; }
    TQelPageSegment *FilterSegment() const { return FFilterSegment; }
    TQelSimpleGrid *FilterGrid() const;
    const TQelComboHelper &Operators() const { return FOperators; }

private:
    void BuildFilterPage();
    void FillFilterGrid();
    // The segment grid, or nil once its body is gone.
    TQelSimpleGrid *SegmentGrid() const;

    QPointer<QWidget> FSegmentBody; // the filtered segment's grid widget
    TQelComboHelper FOperators;
    TQelPage *FPage = nullptr; // child of pnlGrid
    TQelPageSegment *FFilterSegment = nullptr;
};
