// This file contains the slots of the data layer's services (see
// uQelDataServices.h).
#include "uQelDataServices.h"

// Holds the slots through which upper layers lend their services to the data layer, and the
// fallbacks for when a slot is empty. Slots are read at each call, so a service may come or go
// while the program runs. The default row write wraps a grid and a row handle in a short-lived
// adapter, through which the callback names columns only.
TQelServiceSlot<IQelShellServices> QelShellServicesSlot;
TQelServiceSlot<IQelPageServices> QelPageServicesSlot;
TQelServiceSlot<IQelNoticeService> QelNoticeServiceSlot;
TQelServiceSlot<IQelTreeParseService> QelTreeParseServiceSlot;

IQelShellServices &QelShellServices()
{
    // Made on the first call and kept until the program ends, so login values set on it persist
    // between calls, even while a registered service answers instead.
    static IQelShellServices defaults;
    IQelShellServices *registered = QelShellServicesSlot.Get();
    return registered ? *registered : defaults;
}

void QelShowNotice(const QString &ATitle, const QString &AText)
{
    // The slot is read once, so the test and the call use the same pointer.
    if (IQelNoticeService *notice = QelNoticeServiceSlot.Get())
        notice->ShowNotice(ATitle, AText);
}

// --- a grid's row by handle ----------------------------------------------------

namespace {

// Adds the fixed row to each call: SetText(2, "x") becomes SetCellText(FRow, 2, "x") on the grid.
class TQelRowCellsByHandle : public IQelLoaderRowCells {
public:
    TQelRowCellsByHandle(IQelLoaderGrid &AGrid, TQelLoaderHandle ARow) : FGrid(AGrid), FRow(ARow) {}
    QString Text(int ACol) const override { return FGrid.CellText(FRow, ACol); }
    void SetText(int ACol, const QString &AText) override { FGrid.SetCellText(FRow, ACol, AText); }
    void SetHint(int ACol, const QString &AHint) override { FGrid.SetCellHint(FRow, ACol, AHint); }
    void SetType(int ACol, TQelPageCellType AType) override
    {
        FGrid.SetCellType(FRow, ACol, AType);
    }
    void SetCommand(int ACol, const QString &ACommand) override
    {
        FGrid.SetCellCommand(FRow, ACol, ACommand);
    }
    void SetReadOnly(int ACol, bool AValue) override { FGrid.SetCellReadOnly(FRow, ACol, AValue); }
    void SetHasChanged(int ACol, bool AValue) override
    {
        FGrid.SetCellHasChanged(FRow, ACol, AValue);
    }
    void SetInserted(int ACol, bool AValue) override { FGrid.SetCellInserted(FRow, ACol, AValue); }
    void SetRowInserted(bool AValue) override { FGrid.SetRowInserted(FRow, AValue); }
    void SetRowDataKeyValue(const QString &AValue) override
    {
        FGrid.SetRowDataKeyValue(FRow, AValue);
    }

private:
    // Not owned; the adapter must not outlive the grid.
    IQelLoaderGrid &FGrid;
    TQelLoaderHandle FRow;
};

} // namespace

bool IQelLoaderGrid::WriteRow(TQelLoaderHandle ARow,
                              const std::function<void(IQelLoaderRowCells &)> &AWrite)
{
    // Tested once, before AWrite runs, not again between its writes.
    if (!RowExists(ARow))
        return false;
    // Lives on the stack, so AWrite must not keep the reference it gets.
    TQelRowCellsByHandle cells(*this, ARow);
    AWrite(cells);
    return true;
}
