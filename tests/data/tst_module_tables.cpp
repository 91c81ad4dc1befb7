// Every row of the tables of a root made with the data layer (and the
// interpreter layer below it) has a one-line synopsis.
#include "uModuleTableCheck.h"
#include "uQStringPrint.h"

#include <gtest/gtest.h>

TEST(ModuleTables, EveryRowOfTheDataLayerHasASynopsis)
{
    QStringList faults;
    const QList<qeltest::TTableRows> counted = qeltest::CheckEveryTable(faults);
    EXPECT_EQ(faults, QStringList());
    EXPECT_GE(qeltest::RowsOf(counted, "db").Words, 1); // the data layer's module
    EXPECT_GT(qeltest::RowsOf(counted, "var").Words, 0);
}
