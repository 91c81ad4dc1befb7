// This file contains TfrmQelDmCompare, the row compare dialog of the
// migration window ("Migration Compare"): one row of the data grid field
// by field beside the target's row.
#pragma once

#include "uQelToolWindow.h"

#include <QStringList>

class QLabel;
class QPushButton;
class TQelDataset;
class TQelSimpleGrid;
class TQelSimpleGridWidget;

// One row of the dialog's grid.
struct TQelDmCompareRow {
    QString Field, Source, Destination;
};

// The rows for grid row ARow of AGrid against the target's row in ADataset
// (its current record; none or no record: every destination empty).
QList<TQelDmCompareRow> QelDmCompareRows(const TQelSimpleGrid &AGrid, int ARow,
                                         const TQelDataset *ADataset);

class TfrmQelDmCompare : public TfrmQelToolWindow {
    Q_OBJECT
public:
    explicit TfrmQelDmCompare(QWidget *AParent = nullptr);
    ~TfrmQelDmCompare() override;

    // The dialog the main window made, else a new one owned by AOwner.
    static TfrmQelDmCompare &Instance(QWidget *AOwner);

    // Fills the dialog from row ARow of AGrid and ADataset, then shows it
    // modally.
    void ShowDialog(const TQelSimpleGrid &AGrid, int ARow, const TQelDataset *ADataset);
    // Fills without showing.
    void Fill(const TQelSimpleGrid &AGrid, int ARow, const TQelDataset *ADataset);

    QLabel *lblRow;
    TQelSimpleGridWidget *sgCompare;
    QPushButton *btnClose;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void FormResize();
};
