// This file contains TQelSegmentHistory, a page segment as the record
// history window sees it (IQelHistorySegment): its data sources, and the
// columns, cells and selection of its grid.  Rows are display rows; a
// column or row outside the grid answers empty texts, data source 0 and
// group index -1.  A segment without a grid has no columns and no cells.
#pragma once

#include "uQelDataServices.h"

class TQelPageSegment;
class TQelSimpleGrid;
class TQelSgColumn;
class IQelSegmentGrid;

class TQelSegmentHistory : public IQelHistorySegment {
public:
    explicit TQelSegmentHistory(TQelPageSegment &ASegment) : FSegment(ASegment) {} // not owned

    TQelHistSegmentType SegmentType() const override;
    QString DataTable(int AIndex) const override;
    QString DataKey(int AIndex) const override;
    QString QelConName(int AIndex) const override;
    QString DataKeyValue() const override;
    QStringList HistoryNoShowFields() const override;
    bool LinkedCell(IQelHistorySegment *&ASegment, int &ACol, int &ARow) const override;
    int SelectedCol() const override;
    int SelectedRow() const override;
    void SetSelectedCol(int AValue) override;
    void SetSelectedRow(int AValue) override;
    int ColumnCount() const override;
    QString CellFieldName(int ACol) const override;
    QString CellYFieldName(int ACol) const override;
    bool CellVisible(int ACol) const override;
    int CellDataQIndex(int ACol) const override;
    int XGridIndex(int ACol) const override;
    int XXGridIndex(int ACol) const override;
    QString CellText(int ACol, int ARow) const override;
    int DataQIndex(int ACol, int ARow) const override;
    QString DataFieldName(int ACol, int ARow) const override;
    QString GetVlCellIndexFieldName(int AQIndex) const override;
    QString GetVlCellText(const QString &AFieldName) const override;

private:
    TQelSimpleGrid *Grid() const;
    const TQelSgColumn *Column(int ACol) const;

    TQelPageSegment &FSegment;
};
