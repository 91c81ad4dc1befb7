// This file contains the selected-row guard of the row saves (see
// uQelFrmSelectedRowHold.h).
#include "uQelFrmSelectedRowHold.h"

#include "uQelSegmentBodies.h"

TQelFrmSelectedRowHold::TQelFrmSelectedRowHold(IQelSegmentGrid &AGrid)
    : FGrid(AGrid), FWidget(AGrid.Widget()), FRow(AGrid.SelectedRow())
{
    FGrid.SetSelectedRow(-1);
}

TQelFrmSelectedRowHold::~TQelFrmSelectedRowHold()
{
    if (!FWidget)
        return;
    try {
        FGrid.SetSelectedRow(FRow);
    } catch (...) {
        // The selection's own handlers report what fails in them.
    }
}
