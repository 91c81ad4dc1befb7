// Tests of the main window's scale as the record history window reaches it
// through the shell's services: the window opened under a scaled main
// window is scaled with it.
#include "foMain.h"
#include "foQelHistory.h"
#include "uQelScale.h"
#include "uQelScaleBar.h"
#include "uQelDataServices.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A segment of no type the window knows: nothing runs, the panel stays empty.
class TNoSegment : public IQelHistorySegment {
public:
    TQelHistSegmentType SegmentType() const override { return TQelHistSegmentType::hstOther; }
    QString DataTable(int) const override { return {}; }
    QString DataKey(int) const override { return {}; }
    QString QelConName(int) const override { return {}; }
    QString DataKeyValue() const override { return {}; }
    QStringList HistoryNoShowFields() const override { return {}; }
    // Answers that no cell is linked: the segment pointer is cleared, but the two index outputs
    // keep the caller's values.
    bool LinkedCell(IQelHistorySegment *&ASegment, int &, int &) const override
    {
        ASegment = nullptr;
        return false;
    }
    // -1 stands for no selection here, in keeping with the zero columns reported below.
    int SelectedCol() const override { return -1; }
    int SelectedRow() const override { return -1; }
    void SetSelectedCol(int) override {}
    void SetSelectedRow(int) override {}
    int ColumnCount() const override { return 0; }
    QString CellFieldName(int) const override { return {}; }
    QString CellYFieldName(int) const override { return {}; }
    bool CellVisible(int) const override { return true; }
    int CellDataQIndex(int) const override { return 0; }
    int XGridIndex(int) const override { return -1; }
    int XXGridIndex(int) const override { return -1; }
    QString CellText(int, int) const override { return {}; }
    int DataQIndex(int, int) const override { return 0; }
    QString DataFieldName(int, int) const override { return {}; }
    QString GetVlCellIndexFieldName(int) const override { return {}; }
    QString GetVlCellText(const QString &) const override { return {}; }
};

TEST(HistoryScale, TheHistoryWindowFollowsTheMainWindowsScale)
{
    // The window is never passed on: the services find its scale by themselves, so it has to live
    // through the whole test.
    TfrmMain main;
    EXPECT_DOUBLE_EQ(QelShellServices().MainScale(), 1.0);
    // The bar counts in percent, so 150 becomes the factor 1.5.
    main.tbScale->setValue(150);
    EXPECT_DOUBLE_EQ(QelShellServices().MainScale(), 1.5);
    // Declared before the forms and therefore destroyed after them, so a reference to it stays
    // valid for as long as they live.
    TNoSegment segment;
    auto form = TfrmQelHistory::Prepare(segment);
    EXPECT_DOUBLE_EQ(QelScaleOf(form->pnlDesk), 1.5);
    // The button measures 80 x 30 at 100 percent; times 1.5 that is 120 x 45.
    EXPECT_EQ(form->btnClose->size(), QSize(120, 45));

    // Back at 100 percent a newly prepared window has the plain sizes again, so the factor 1.5
    // does not stick from the earlier one.
    main.tbScale->setValue(100);
    auto unscaled = TfrmQelHistory::Prepare(segment);
    EXPECT_EQ(unscaled->btnClose->size(), QSize(80, 30));
}

} // namespace
